#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Reading a skin's skin.ini: plain "key = value" lines, no sections, comments, escapes or quotes.
    Keys match ignoring case; each value is looked up on its own. */
namespace vexmora
{
/** The colours and texts a skin.ini sets, with the values a skin without one gets. */
struct SkinSettings
{
    juce::Colour backgroundColour { 0xFFFFFFFF };
    juce::Colour bloodColour { 0xFF9D101B };
    juce::Colour patientFileTextColour { 0xFF20272B };
    juce::String patientFileTitle { "Patient file" };
    std::array<juce::String, 6> zoneNames { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                            "Auditory Processing", "Comprehension", "Personality Regulation" };
};

/** The whole text of the folder's skin.ini; empty when it is not a regular file of at most
    limits::largestSkinIniBytes. */
juce::String loadSkinIniText (const juce::File& skinFolder);

/** The value after the first "=" of the first line whose key matches, cut to
    limits::longestSkinText characters; the fallback when that value is empty or no line matches.
    Lines longer than limits::longestSkinIniLine characters are skipped here and by every reader. */
juce::String readSkinStringFromText (const juce::String& iniText, const juce::String& key, const juce::String& fallback);

/** The first accepted colour line of the key: exactly one "=", value "black" or hex digits as
    readHexArgb reads them. Opaque black written any way but "black" or "0xff000000" is passed
    over, so a later line of the key can still decide. */
juce::Colour readSkinColourFromText (const juce::String& iniText, const juce::String& key, juce::Colour fallback);

juce::String readSkinString (const juce::File& skinFolder, const juce::String& key, const juce::String& fallback);
juce::Colour readSkinColour (const juce::File& skinFolder, const juce::String& key, juce::Colour fallback);

/** Every value of the SkinSettings table read from one skin.ini text; missing keys keep their defaults. */
SkinSettings readSkinSettingsFromText (const juce::String& iniText);
} // namespace vexmora
