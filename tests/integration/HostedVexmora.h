#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** Helpers for driving the built Vexmora.vst3 through JUCE's own VST3 hosting, as a host does. */
namespace hosted
{
/** What the plug-in must publish, in host order. Kept apart from the product's own lists on purpose. */
inline constexpr std::array<const char*, 6> parameterIds { "emotion", "memory", "space", "time", "comprehension", "personality" };
inline constexpr std::array<const char*, 6> parameterNames { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                                             "Auditory Processing", "Comprehension", "Personality Regulation" };

/** The Vexmora.vst3 bundle folder under test: VEXMORA_VST3_BUNDLE when it is set, else the built one. */
juce::File bundle();

/** The plug-in descriptions the VST3 format finds in the built bundle. */
juce::OwnedArray<juce::PluginDescription> describeBundle();

/** A new hosted instance of the built bundle, or null when it cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate = 48000.0, int blockSize = 512);

/** The processor's own state XML inside a hosted instance's state blob, or null. */
std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& instance);

/** The VST3 parameter ID that JUCE's VST3 client derives from a processor parameter ID. */
juce::String vst3ParameterIdFor (const juce::String& processorParameterId);

/** Counts samples that are NaN, infinite or subnormal. */
int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

/** Fills the first numChannels channels with a deterministic test signal starting at sample index start. */
void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start);
} // namespace hosted
