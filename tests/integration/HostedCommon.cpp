/*
 * Provides the checks and the input signal that the hosted tests share. The signal is computed
 * from sample index, channel and rate alone, with no stored state, so consecutive blocks join
 * seamlessly and a test can start anywhere. Tones and noise together stay within about 0.4 of
 * zero.
 */
#include "HostedCommon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hosted
{
// A failed ASSERT here leaves only this function; the calling test carries on.
void expectFreshProcessorState (const juce::XmlElement& state)
{
    EXPECT_EQ (state.getTagName(), "PARAMETERS");
    EXPECT_EQ (state.getNumChildElements(), 6);
    EXPECT_FALSE (state.hasAttribute ("activeSkin"));
    EXPECT_FALSE (state.hasAttribute ("activePreset"));

    for (const auto* id : parameterIds)
    {
        const auto* param = state.getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        // The fallback of -1 keeps a missing attribute from passing as a value of 0.
        EXPECT_EQ (param->getDoubleAttribute ("value", -1.0), 0.0) << id;
    }
}

int countUncleanSamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    int unclean = 0;

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            // Zero has a class of its own, so pure silence counts as clean.
            const auto kind = std::fpclassify (buffer.getSample (channel, i));
            unclean += (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL) ? 1 : 0;
        }

    return unclean;
}

static float noiseAt (juce::int64 index, int channel)
{
    // A stateless hash, so that any block of the signal can be made again from its position.
    auto h = (juce::uint64) index * 0x9E3779B97F4A7C15ull + (juce::uint64) channel * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1. Index 0 on channel 0
    // hashes to 0 and gives -1.
    return (float) (h >> 40) / (float) (1 << 24) * 2.0f - 1.0f;
}

void fillWithTestSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate, juce::int64 start)
{
    // Tones plus noise: nothing a delay or a repeat does to it can look like a plain gain.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) (start + i) / sampleRate;
            const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * channel) * t);
            buffer.setSample (channel, i, (float) tone + 0.1f * noiseAt (start + i, channel));
        }
}
} // namespace hosted
