// Arbitrary bytes as a patient file in the user presets folder, loaded with loadPreset, the damaged brain drawn.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzing::loadPatientIntoEditor (data, size);
    return 0;
}
