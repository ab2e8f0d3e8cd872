// Arbitrary bytes as a patient file in the user presets folder, loaded with loadPreset, the damaged brain drawn.
#include "FuzzSupport.h"

#include "canvas/PluginEditor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto presetFile = fuzzing::sandbox().getChildFile (".config/Vexmora/presets/fuzzed.vxp");
    fuzzing::writeBytes (presetFile, data, size);

    VexmoraAudioProcessor processor;
    VexmoraAudioProcessorEditor editor (processor);
    editor.loadPreset ("fuzzed");
    editor.timerCallback();
    editor.rebuildDamagedBrainCache();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
