#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** IDs and host names of the six parameters; index i is also brain zone i. */
namespace vexmora::parameters
{
inline constexpr int count = 6;

inline const std::array<const char*, count> ids { "emotion", "memory", "space", "time", "comprehension", "personality" };

/** Each parameter's index into `ids` and `names`. */
enum Index : size_t
{
    emotion, memory, space, time, comprehension, personality
};

inline const std::array<const char*, count> names { "Emotion Regulation", "Attention Regulation", "Spatial Perception",
                                                    "Auditory Processing", "Comprehension", "Personality Regulation" };

/** Every parameter runs from 0 to 1 and starts at 0. */
inline constexpr float defaultValue = 0.0f;

/** True for a value from 0 to 1; false for NaN, infinities and everything outside the range. */
inline bool isUsableValue (float value) noexcept
{
    return value >= 0.0f && value <= 1.0f;
}

/** The value, or the default when it is not usable. */
inline float usableOrDefault (float value) noexcept
{
    return isUsableValue (value) ? value : defaultValue;
}

/** The range of every parameter: 0 to 1 in steps of 0.001, linear. It snaps values with the
    framework's own arithmetic, except NaN, which that arithmetic passes through and which becomes
    the default here: a host may automate NaN, and a NaN reaching a Slider never settles. */
juce::NormalisableRange<float> valueRange();

/** Replaces the value of each parameter child of a state tree (a child whose `id` names a parameter,
    the way the value tree state connects them) by the number it holds, read with readDouble
    (input/NumberReading.h), or by the default where that number is not usable; so the value tree
    state never parses text itself. Missing values and all other children are left exactly as they
    are. The tree is changed in place (a ValueTree is shared) and returned. */
juce::ValueTree withUsableValues (juce::ValueTree state);

/** The undamaged brain: every parameter at 0, told to the host. */
inline void resetToZero (juce::AudioProcessorValueTreeState& valueTreeState)
{
    for (auto* id : ids)
        if (auto* parameter = valueTreeState.getParameter (id))
            parameter->setValueNotifyingHost (0.0f);
}
} // namespace vexmora::parameters
