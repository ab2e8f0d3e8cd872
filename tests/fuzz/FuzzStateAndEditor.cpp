// Host state blobs: restored, then shown in an editor for one timer tick, with the damaged brain drawn.
#include "FuzzSupport.h"

#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "tests/support/EditorStateProbe.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    VexmoraAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    // Whatever the blob held, every parameter is a number from 0 to 1.
    for (auto* id : vexmora::parameters::ids)
        if (! vexmora::parameters::isUsableValue (processor.valueTreeState.getRawParameterValue (id)->load()))
            std::abort();

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        if (auto* vexmoraEditor = dynamic_cast<VexmoraAudioProcessorEditor*> (editor.get()))
        {
            EditorStateProbe::timerCallback (*vexmoraEditor);
            EditorStateProbe::rebuildDamagedBrainCache (*vexmoraEditor);
        }
    }

    // What was accepted must save again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
