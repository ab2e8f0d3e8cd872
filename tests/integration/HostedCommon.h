#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

/** What the hosted tests of every format share: what the plug-in must publish and the audio fed to it. */
namespace hosted
{
/** What the plug-in must publish, in host order. Kept apart from the product's own lists on purpose. */
inline constexpr std::array<const char*, 6> parameterIds { "emotion", "memory", "space", "time", "comprehension", "personality" };
inline constexpr std::array<const char*, 6> parameterNames { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                                             "Auditory Processing", "Comprehension", "Personality Regulation" };

/** What the plug-in's own functions' symbol names contain (its classes and its namespace), to tell
    its code from the framework's plug-in wrapper in the same module. */
inline const std::vector<std::string> ownCodeNames { "VexmoraAudioProcessor", "N7vexmora" };

/** Checks what a fresh instance saves: PARAMETERS with six PARAM children at 0 and nothing else. */
void expectFreshProcessorState (const juce::XmlElement& state);

/** The processor's state blob of this XML, as the plug-in writes it: "VC2!", the text's length
    (32 bits, little-endian), the XML text and a zero. */
juce::MemoryBlock processorBlobOf (const juce::XmlElement& xml);

/** The same of XML text; an empty blob when the text is no XML. */
juce::MemoryBlock processorBlobOf (const juce::String& xmlText);

/** The XML in a processor's state blob, or null. */
std::unique_ptr<juce::XmlElement> xmlOfProcessorBlob (const void* data, size_t size);

/** Counts samples that are NaN, infinite or subnormal. */
int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

/** Fills the first numChannels channels with a deterministic test signal starting at sample index start. */
void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start);
} // namespace hosted
