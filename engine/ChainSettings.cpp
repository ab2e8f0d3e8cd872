/*
 * Translates the user-facing parameters, the sample rate and the tempo into the numbers an audio
 * chain runs on: gains, delay lengths in samples, crusher levels, repeat windows and reverb
 * values. makeChainSettings computes the beat length first, because the echo and repeat steps read
 * it from the settings being filled. Conversions to whole samples go through truncateClamped, and
 * the echo and repeat lengths are also held against the buffer lengths passed in. The functions
 * keep no state between calls.
 */
#include "engine/ChainSettings.h"

#include <cmath>
#include <limits>

namespace vexmora::engine
{
namespace
{
// juce::Reverb sizes its shortest all-pass as (int) rate * 225 / 44100 samples, which is empty below
// this rate, and its longest comb as (int) rate * 1640 / 44100, whose product overflows int above
// the upper bound.
constexpr double lowestUsableRate = 196.0;
constexpr double highestUsableRate = 1309441.0;
} // namespace

int delayLineLength (double sampleRate, double seconds, int samplesPerBlock) noexcept
{
    const auto span = (juce::int64) truncateClamped (sampleRate * seconds, 0, std::numeric_limits<int>::max());
    // The sum is made in 64 bits because the span alone may already be the largest int. At 48000
    // Hz, 2 seconds and blocks of 512 give 96512.
    const auto total = span + (juce::int64) juce::jmax (0, samplesPerBlock);
    return (int) juce::jmin (total, (juce::int64) std::numeric_limits<int>::max());
}

bool isUsableSampleRate (double sampleRate) noexcept
{
    // At 196 the all-pass product is exactly 44100, which leaves one sample. A NaN rate fails both
    // comparisons.
    return sampleRate >= lowestUsableRate && sampleRate < highestUsableRate;
}

double tempoFrom (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    // Zero, negative and NaN tempos fail the comparison with 1 and fall back to the default, so
    // the later divisions by bpm get a usable value.
    if (position.hasValue())
        if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && *hostBpm > 1.0)
            return *hostBpm;

    return defaultBpm;
}

int repeatIndexFor (float memory) noexcept
{
    // Eight equal steps: 0.5 gives 4, while 1.0 gives 8 and is clamped to the last index, 7.
    return truncateClamped ((double) (memory * 8.0f), 0, 7);
}

juce::Reverb::Parameters reverbParametersFor (float space) noexcept
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = space * 0.85f + 0.15f;
    parameters.damping = space * 0.84f + 0.15f;
    parameters.wetLevel = space * 1.2f;
    parameters.dryLevel = 1.0f - space * 0.8f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

int captureFadeLength (int window, int fadeCap) noexcept
{
    // The floor of 2 wins over the half window, so a window of 3 still gets a fade of 2.
    return juce::jmax (2, juce::jmin (window / 2, fadeCap));
}

namespace
{
void setDriveAndDelay (ChainSettings& settings, const ChainParameters& parameters)
{
    const auto e = parameters.emotion;
    const auto p = parameters.personality;

    settings.emotion = e;
    // Drive runs from 1 to 80, and the exponent below one makes it climb fastest at low settings.
    settings.drive = std::pow (e, 0.65f) * 79.0f + 1.0f;
    settings.emotionMix = std::pow (e, 0.72f);
    settings.dryMix = 1.0f - settings.emotionMix;

    settings.personalityMix = p * 0.62f;
    settings.undelayedMix = 1.0f - settings.personalityMix;
    settings.delayStretch = (double) (p * 0.8f + 1.0f);
}

void setEchoAndCrusher (ChainSettings& settings, const ChainParameters& parameters, int echoLength)
{
    const auto t = parameters.time;
    const auto c = parameters.comprehension;

    // The delay covers 0.25 to 15.25 beats: with 24000 samples per beat, 6000 to 366000, before
    // the buffer length limits it.
    const auto echoSamples = ((double) t * 15.0 + 0.25) * (double) settings.samplesPerBeat;
    settings.echoDelay = truncateClamped (echoSamples, 1, juce::jmax (1, echoLength - 1));
    settings.echoLevel = std::pow (t, 0.55f);
    settings.echoInputGain = 1.0f - t * 0.82f;

    // At 0 this stays at 16 bits, or 65536 levels; at 1 it falls to 2 bits, or 4 levels.
    auto bits = 16.0f - std::pow (c, 0.65f) * 14.0f;
    bits = bits < 2.0f ? 2.0f : juce::jmin (bits, 16.0f);
    settings.levels = std::pow (2.0f, bits);
    settings.holdLength = truncateClamped ((double) (std::pow (c, 0.7f) * 31.0f + 1.0f), 1, std::numeric_limits<int>::max());
}

void setRepeat (ChainSettings& settings, const ChainParameters& parameters, double sampleRate, double bpm, int repeatLength)
{
    const auto index = repeatIndexFor (parameters.memory);
    const auto longest = juce::jmax (1, repeatLength - 1);
    const auto intMax = std::numeric_limits<int>::max();
    const auto intMin = std::numeric_limits<int>::min();

    const auto sliceRaw = truncateClamped ((double) ((float) settings.samplesPerBeat * repeatSliceBeats[(size_t) index]), intMin, intMax);
    const auto windowRaw = truncateClamped ((double) ((float) settings.samplesPerBeat * repeatWindowBeats[(size_t) index]), intMin, intMax);

    settings.repeatIndex = index;
    settings.slice = sliceRaw < 32 ? 32 : juce::jmin (sliceRaw, longest);

    // A slice raised to the 32-sample floor needs a window of at least two slices: a raw slice of
    // 20 gives 32 and a window of 64 or more, before the buffer limit.
    const auto minimumWindow = sliceRaw < 32 ? 2 * settings.slice : settings.slice;
    const auto window = juce::jmax (windowRaw, minimumWindow);
    settings.window = window < 1 ? 1 : juce::jmin (window, longest);

    settings.repeatEnabled = parameters.memory >= 0.01f;

    // Written as a comparison rather than max() so that a NaN beat length falls back to 1.
    const auto eighthBeat = sampleRate * 60.0 / bpm * 0.125;
    // At 48000 Hz and 120 bpm the eighth of a beat is 3000 samples, so the step is 1/3000.
    settings.mixStep = (float) (1.0 / (eighthBeat > 1.0 ? eighthBeat : 1.0));
    settings.fadeCap = truncateClamped (sampleRate * 0.005, 2, intMax);
}
} // namespace

ChainSettings makeChainSettings (const ChainParameters& parameters, double sampleRate, double bpm,
                                 int echoLength, int repeatLength) noexcept
{
    ChainSettings settings;
    settings.samplesPerBeat = truncateClamped (sampleRate * 60.0 / bpm, 0, std::numeric_limits<int>::max());
    // A rate of zero gives a standing oscillator instead of a division by zero.
    settings.lfoIncrement = (float) (sampleRate > 0 ? 0.35 / sampleRate : 0.0) * twoPi;

    setDriveAndDelay (settings, parameters);
    setEchoAndCrusher (settings, parameters, echoLength);
    setRepeat (settings, parameters, sampleRate, bpm, repeatLength);
    settings.reverb = reverbParametersFor (parameters.space);
    return settings;
}
} // namespace vexmora::engine
