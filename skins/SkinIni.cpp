#include "skins/SkinIni.h"

#include "input/InputLimits.h"
#include "input/NumberReading.h"
#include "input/TextDecoding.h"

namespace vexmora
{
namespace
{
constexpr juce::uint32 opaqueBlack = 0xFF000000;

bool isKey (const juce::String& keyText, const juce::String& wantedKey)
{
    return keyText.trim().equalsIgnoreCase (wantedKey);
}

/** The lines of the text that may hold a value: longer ones are skipped like any line without the
    wanted key, so no later step works on megabytes of one line. */
juce::StringArray linesWithinLimit (const juce::String& iniText)
{
    auto lines = juce::StringArray::fromLines (iniText);
    lines.strings.removeIf ([] (const juce::String& line) { return line.length() > limits::longestSkinIniLine; });
    return lines;
}
} // namespace

juce::String loadSkinIniText (const juce::File& skinFolder)
{
    return loadTextFile (skinFolder.getChildFile ("skin.ini"), limits::largestSkinIniBytes);
}

juce::String readSkinStringFromText (const juce::String& iniText, const juce::String& key, const juce::String& fallback)
{
    for (const auto& line : linesWithinLimit (iniText))
    {
        const auto equalsIndex = line.indexOfChar ('=');

        if (equalsIndex < 0 || ! isKey (line.substring (0, equalsIndex), key))
            continue;

        // Texts are shown in boxes a few words wide; a longer one is cut, not refused.
        const auto value = line.substring (equalsIndex + 1).trim().substring (0, limits::longestSkinText).trimEnd();
        return value.isNotEmpty() ? value : fallback;
    }

    return fallback;
}

juce::Colour readSkinColourFromText (const juce::String& iniText, const juce::String& key, juce::Colour fallback)
{
    for (const auto& line : linesWithinLimit (iniText))
    {
        const auto fields = juce::StringArray::fromTokens (line, "=", "");

        if (fields.size() != 2 || ! isKey (fields[0], key))
            continue;

        const auto valueText = fields[1].trim();

        if (valueText.equalsIgnoreCase ("black"))
            return juce::Colour (opaqueBlack);

        const auto colour = juce::Colour (readHexArgb (valueText));

        // A lone "#FF000000" or "FF000000" is taken as no value; only the spelled-out form counts.
        if (colour.getARGB() != opaqueBlack || valueText.equalsIgnoreCase ("0xff000000"))
            return colour;
    }

    return fallback;
}

juce::String readSkinString (const juce::File& skinFolder, const juce::String& key, const juce::String& fallback)
{
    return readSkinStringFromText (loadSkinIniText (skinFolder), key, fallback);
}

juce::Colour readSkinColour (const juce::File& skinFolder, const juce::String& key, juce::Colour fallback)
{
    return readSkinColourFromText (loadSkinIniText (skinFolder), key, fallback);
}

SkinSettings readSkinSettingsFromText (const juce::String& iniText)
{
    const SkinSettings defaults;
    SkinSettings settings;
    settings.backgroundColour = readSkinColourFromText (iniText, "background", defaults.backgroundColour);
    settings.bloodColour = readSkinColourFromText (iniText, "blood", defaults.bloodColour);
    settings.patientFileTextColour = readSkinColourFromText (iniText, "patient_file_text_color", defaults.patientFileTextColour);
    settings.patientFileTitle = readSkinStringFromText (iniText, "patient_file_title", defaults.patientFileTitle);

    for (size_t i = 0; i < settings.zoneNames.size(); ++i)
        settings.zoneNames[i] = readSkinStringFromText (iniText, "zone_" + juce::String ((int) i + 1) + "_name",
                                                        defaults.zoneNames[i]);

    return settings;
}
} // namespace vexmora
