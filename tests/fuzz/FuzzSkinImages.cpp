// Arbitrary bytes as a skin's "brain.png" and "icons/help.png", applied with loadSkin and drawn once.
// Input layout: two bytes (little endian) give the brain's share, the rest goes to the help icon.
#include "FuzzSupport.h"

#include "canvas/PluginEditor.h"
#include "tests/support/EditorStateProbe.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::prepareSandbox();
    fuzzing::writeSmallSkin (fuzzing::sandbox().getChildFile ("fuzzed-skin"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    const auto payloadSize = size - 2;
    const auto brainSize = std::min<size_t> ((size_t) (data[0] | (data[1] << 8)), payloadSize);
    const auto* brain = data + 2;

    const auto skinFolder = fuzzing::sandbox().getChildFile ("fuzzed-skin");
    fuzzing::writeBytes (skinFolder.getChildFile ("brain.png"), brain, brainSize);
    fuzzing::writeBytes (skinFolder.getChildFile ("icons/help.png"), brain + brainSize, payloadSize - brainSize);

    VexmoraAudioProcessor processor;
    VexmoraAudioProcessorEditor editor (processor);
    EditorStateProbe::loadSkin (editor, skinFolder);
    EditorStateProbe::timerCallback (editor);

    // A small frame keeps the framework's scaled image fills cheap while every drawing step still runs.
    juce::Image frame (juce::Image::ARGB, 48, 48, true);
    juce::Graphics g (frame);
    g.addTransform (juce::AffineTransform::scale (48.0f / (float) editor.getWidth()));
    editor.paint (g);
    return 0;
}
