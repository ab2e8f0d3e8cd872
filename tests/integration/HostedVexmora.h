#pragma once

#include "HostedCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Helpers for driving the built Vexmora.vst3 through JUCE's own VST3 hosting, as a host does. */
namespace hosted
{
/** The Vexmora.vst3 bundle folder under test: VEXMORA_VST3_BUNDLE when it is set, else the built one. */
juce::File bundle();

/** The bundle's shared library for this platform, which the host loads. */
juce::File moduleFile();

/** The plug-in descriptions the VST3 format finds in the built bundle. */
juce::OwnedArray<juce::PluginDescription> describeBundle();

/** A new hosted instance of the built bundle, or null when it cannot be loaded. What the real-time
    guard sees is attributed to the bundle's module from then on. */
std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate = 48000.0, int blockSize = 512);

/** The processor's own state XML inside a hosted instance's state blob, or null. */
std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance);

/** A host blob whose component part is the given bytes, as a host hands over a damaged project. */
juce::MemoryBlock hostBlobWithComponentState (const juce::MemoryBlock& componentState);

/** The VST3 parameter ID that JUCE's VST3 client derives from a processor parameter ID. */
juce::String vst3ParameterIdFor (const juce::String& processorParameterId);
} // namespace hosted
