// Arbitrary skin.ini bytes, read through the file readers and through the whole settings table.
#include "FuzzSupport.h"

#include "skins/SkinIni.h"

namespace
{
// Each key goes through both the text and the colour reader, so colour parsing also meets values
// meant as text.
const char* const keys[] { "background", "blood", "patient_file_text_color", "patient_file_title", "zone_1_name", "" };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto skinFolder = fuzzing::sandbox().getChildFile ("ini-skin");
    // Replaced on every run, so nothing of an earlier input is left in the file.
    fuzzing::writeBytes (skinFolder.getChildFile ("skin.ini"), data, size);

    for (auto* key : keys)
    {
        vexmora::readSkinString (skinFolder, key, "fallback");
        vexmora::readSkinColour (skinFolder, key, juce::Colour (0x12345678));
    }

    // Results are dropped: a run fails only by crashing or tripping a sanitizer.
    vexmora::readSkinSettingsFromText (vexmora::loadSkinIniText (skinFolder));
    return 0;
}
