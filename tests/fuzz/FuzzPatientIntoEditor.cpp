// A patient file loaded with loadPreset into an editor whose brain has a size of the input's
// choosing, mostly another than the one the patient was saved on: marks rescaled, moved onto their
// zones, fitted and drawn. The first two bytes give the brain's width and height, the rest is the file.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    constexpr size_t sizeBytes = 2;
    if (size < sizeBytes)
        return 0;

    // From one pixel to a little more than the patients' usual 120 x 100; a new size only when it changes.
    static int brainWidth = 0, brainHeight = 0;
    const auto width = 1 + data[0] % 160, height = 1 + data[1] % 160;
    if (width != brainWidth || height != brainHeight)
    {
        fuzzing::writeSmallSkin (fuzzing::selectedSkinFolder(), width, height);
        brainWidth = width;
        brainHeight = height;
    }

    fuzzing::loadPatientIntoEditor (data + sizeBytes, size - sizeBytes);
    return 0;
}
