#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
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

/** Counts samples that are NaN, infinite or subnormal. */
int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

/** Fills the first numChannels channels with a deterministic test signal starting at sample index start. */
void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start);
} // namespace hosted
