/*
 * Feeds a processor repeatable input and exposes its internal state, so engine tests can compare
 * runs sample by sample. A test typically sets the parameters, fills a buffer from a fixed seed
 * and pushes it through processBlock in chunks. It then inspects the buffer, which now holds the
 * output, or looks at the chain through the probe. The play head stands in for a host, and its
 * fields may be changed between blocks.
 */
#pragma once

#include "engine/ChainSettings.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <optional>

/** Reads the processor's private chain state for the engine tests. */
struct EngineStateProbe
{
    static int echoLength (const VexmoraAudioProcessor& p) { return p.echoBuffer.getNumSamples(); }
    static int repeatLength (const VexmoraAudioProcessor& p) { return p.repeatBuffer.getNumSamples(); }
    static int vibratoLength (const VexmoraAudioProcessor& p) { return p.vibratoBuffer.getNumSamples(); }
    // Channel 0 only. The pointer borrows the processor's own storage, so fetch it again after
    // anything that may resize the echo buffer.
    static const float* echoData (const VexmoraAudioProcessor& p) { return p.echoBuffer.getReadPointer (0); }
    static int echoWritePos (const VexmoraAudioProcessor& p) { return p.echoWritePos; }
    static int repeatRecorded (const VexmoraAudioProcessor& p) { return p.repeatRecorded; }
    static bool repeatActive (const VexmoraAudioProcessor& p) { return p.repeatActive; }
    static float repeatMix (const VexmoraAudioProcessor& p) { return p.repeatMix; }
    static int repeatSliceLength (const VexmoraAudioProcessor& p) { return p.repeatSliceLength; }
    static int repeatWindowLength (const VexmoraAudioProcessor& p) { return p.repeatWindowLength; }
    static int fadeLength (const VexmoraAudioProcessor& p) { return p.fadeLength; }
    static float lfoPhase (const VexmoraAudioProcessor& p) { return p.lfoPhase; }
    static bool wasPlaying (const VexmoraAudioProcessor& p) { return p.wasPlaying; }
    static juce::Reverb::Parameters reverbParameters (const VexmoraAudioProcessor& p) { return p.reverb.getParameters(); }
};

namespace engine_test
{
/** A host transport the tests set by hand; no position at all when `hasPosition` is false. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result means the host reports nothing, which differs from a position that lacks
        // a tempo.
        if (! hasPosition)
            return {};

        PositionInfo info;
        // With `bpm` unset the position carries no tempo, so the code reading it must cope with
        // that case.
        if (bpm.has_value())
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true;
    std::optional<double> bpm;
    bool playing = false;
};

using Values = vexmora::engine::ChainParameters;

inline void setValues (VexmoraAudioProcessor& processor, const Values& v)
{
    // The call below takes a normalised value, so the fields of `v` must lie between 0 and 1.
    const std::pair<const char*, float> all[] { { "personality", v.personality }, { "emotion", v.emotion },
                                                { "comprehension", v.comprehension }, { "space", v.space },
                                                { "memory", v.memory }, { "time", v.time } };
    for (const auto& [id, value] : all)
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value);
}

/** Reads back what the parameters hold, which is the input snapped to their 0.001 grid. */
inline Values heldValues (VexmoraAudioProcessor& processor)
{
    auto raw = [&processor] (const char* id) { return processor.valueTreeState.getRawParameterValue (id)->load(); };
    // Filled by position: the order must match the member order of ChainParameters, or values
    // would swap silently.
    return { raw ("personality"), raw ("emotion"), raw ("comprehension"), raw ("space"), raw ("memory"), raw ("time") };
}

/** A deterministic test signal: two sines plus noise, different per channel, within +-0.95. */
inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, int seed = 7)
{
    // Noise is drawn channel by channel, so changing `numSamples` keeps the common start of
    // channel 0 but changes the noise in later channels.
    juce::Random random (seed);
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (ch, i, 0.45f * std::sin (0.0131f * (float) i * (float) (ch + 1))
                                         + 0.3f * std::sin (0.173f * (float) i + (float) ch)
                                         + 0.2f * (random.nextFloat() * 2.0f - 1.0f));
    return signal;
}

/** Runs `signal` through the processor in blocks of `blockSize`, in place. */
inline void processInBlocks (VexmoraAudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    // `blockSize` must be positive, since 0 would never advance. The last block may be shorter:
    // 1000 samples in blocks of 256 give 256, 256, 256 and 232.
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto count = juce::jmin (blockSize, signal.getNumSamples() - start);
        // This buffer refers to the memory of `signal` from `start` on, without copying, which is
        // how the output lands in place.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, count);
        processor.processBlock (block, midi);
    }
}

inline bool sameBits (float a, float b)
{
    // Unlike ==, this tells 0.0f from -0.0f and treats a NaN as equal to one with the same bits.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Index of the first sample whose bits differ, or -1. */
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    // Only the length of `a` is looked at, so `b` must be at least as long and both must have
    // `channel`.
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (! sameBits (a.getSample (channel, i), b.getSample (channel, i)))
            return i;
    return -1;
}
} // namespace engine_test
