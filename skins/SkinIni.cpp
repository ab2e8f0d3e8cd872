#include "skins/SkinIni.h"

#include "engine/TextDecoding.h"

namespace vexmora
{
namespace
{
constexpr juce::uint32 opaqueBlack = 0xFF000000;

bool isKey (const juce::String& keyText, const juce::String& wantedKey)
{
    return keyText.trim().equalsIgnoreCase (wantedKey);
}
} // namespace

juce::String loadSkinIniText (const juce::File& skinFolder)
{
    const auto iniFile = skinFolder.getChildFile ("skin.ini");
    return iniFile.existsAsFile() ? loadTextFile (iniFile) : juce::String();
}

juce::String readSkinStringFromText (const juce::String& iniText, const juce::String& key, const juce::String& fallback)
{
    for (const auto& line : juce::StringArray::fromLines (iniText))
    {
        const auto equalsIndex = line.indexOfChar ('=');

        if (equalsIndex < 0 || ! isKey (line.substring (0, equalsIndex), key))
            continue;

        const auto value = line.substring (equalsIndex + 1).trim();
        return value.isNotEmpty() ? value : fallback;
    }

    return fallback;
}

juce::Colour readSkinColourFromText (const juce::String& iniText, const juce::String& key, juce::Colour fallback)
{
    for (const auto& line : juce::StringArray::fromLines (iniText))
    {
        const auto fields = juce::StringArray::fromTokens (line, "=", "");

        if (fields.size() != 2 || ! isKey (fields[0], key))
            continue;

        const auto valueText = fields[1].trim();

        if (valueText.equalsIgnoreCase ("black"))
            return juce::Colour (opaqueBlack);

        const auto colour = juce::Colour::fromString (valueText);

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
