#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** IDs and host names of the six parameters; index i is also brain zone i. */
namespace vexmora::parameters
{
inline constexpr int count = 6;

inline const std::array<const char*, count> ids { "emotion", "memory", "space", "time", "comprehension", "personality" };

inline const std::array<const char*, count> names { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                                    "Auditory Processing", "Comprehension", "Personality Regulation" };
} // namespace vexmora::parameters
