#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "input/NumberReading.h"

#include <array>

namespace vexmora::engine
{
inline constexpr double defaultBpm = 120.0;
inline constexpr float twoPi = 6.2831855f;
inline constexpr double longLineSeconds = 4.0;
inline constexpr double vibratoLineSeconds = 0.08;

/** Slice length and playback window of the repeat, in beats, for each repeat index. */
inline constexpr std::array<float, 8> repeatSliceBeats { 1.0f, 0.75f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f };
inline constexpr std::array<float, 8> repeatWindowBeats { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.125f };

/** Length of a delay line: the block size plus the given span of seconds, never negative. */
int delayLineLength (double sampleRate, double seconds, int samplesPerBlock) noexcept;

/** Whether a sample rate can drive the chain and the reverb without broken sizes. */
bool isUsableSampleRate (double sampleRate) noexcept;

/** The host tempo if it reports one above 1 BPM, otherwise 120. */
double tempoFrom (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

/** The block's raw parameter values. */
struct ChainParameters
{
    float personality = 0.0f;
    float emotion = 0.0f;
    float comprehension = 0.0f;
    float space = 0.0f;
    float memory = 0.0f;
    float time = 0.0f;
};

/** Everything of the chain that stays fixed for one block. */
struct ChainSettings
{
    int samplesPerBeat = 0;
    float lfoIncrement = 0.0f;

    float emotion = 0.0f;
    float drive = 1.0f;
    float emotionMix = 0.0f;
    float dryMix = 1.0f;

    float personalityMix = 0.0f;
    float undelayedMix = 1.0f;
    double delayStretch = 1.0;

    int echoDelay = 1;
    float echoLevel = 0.0f;
    float echoInputGain = 1.0f;

    float levels = 65536.0f;
    int holdLength = 1;

    int repeatIndex = 0;
    int slice = 32;
    int window = 64;
    bool repeatEnabled = false;
    float mixStep = 1.0f;
    int fadeCap = 2;

    juce::Reverb::Parameters reverb;
};

int repeatIndexFor (float memory) noexcept;
juce::Reverb::Parameters reverbParametersFor (float space) noexcept;

ChainSettings makeChainSettings (const ChainParameters& parameters, double sampleRate, double bpm,
                                 int echoLength, int repeatLength) noexcept;

/** Crossfade length of a capture into a window of the given length. */
int captureFadeLength (int window, int fadeCap) noexcept;
} // namespace vexmora::engine
