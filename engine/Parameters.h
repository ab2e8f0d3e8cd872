#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** IDs and host names of the six parameters; index i is also brain zone i. */
namespace vexmora::parameters
{
inline constexpr int count = 6;

inline const std::array<const char*, count> ids { "emotion", "memory", "space", "time", "comprehension", "personality" };

inline const std::array<const char*, count> names { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                                    "Auditory Processing", "Comprehension", "Personality Regulation" };

/** The undamaged brain: every parameter at 0, told to the host. */
inline void resetToZero (juce::AudioProcessorValueTreeState& valueTreeState)
{
    for (auto* id : ids)
        if (auto* parameter = valueTreeState.getParameter (id))
            parameter->setValueNotifyingHost (0.0f);
}
} // namespace vexmora::parameters
