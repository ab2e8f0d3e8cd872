// The processor against a model written the plain way: every formula evaluated per sample as it
// reads, nothing hoisted, nothing cached. Any reordering, hoisting or shortcut in the engine that
// changes a single bit shows up here.
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__clang__)
 #pragma clang fp contract(off)
#elif defined(__GNUC__)
 #pragma GCC optimize("fp-contract=off")
#endif

using namespace engine_test;

namespace
{
// Keeps one echo, repeat and modulated delay line for each of two channels, with positions and
// counters shared by both. Call prepare once on a new object, then process for each block, and
// restart just before the block in which the transport starts. Prepare clears the lines and the
// reverb only; positions and counters rely on their initial values.
struct ReferenceChain
{
    void prepare (double rate, int blockSize)
    {
        sampleRate = rate;
        echoLength = repeatLength = blockSize + (int) (rate * 4.0);
        vibratoLength = blockSize + (int) (rate * 0.08);
        for (int ch = 0; ch < 2; ++ch)
        {
            echo[ch].assign ((size_t) echoLength, 0.0f);
            repeat[ch].assign ((size_t) repeatLength, 0.0f);
            vibrato[ch].assign ((size_t) vibratoLength, 0.0f);
        }
        reverb.prepare ({ rate, (juce::uint32) blockSize, 2 });
        reverb.reset();
    }

    /** What a transport start clears: everything but the oscillator. */
    void restart()
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            std::fill (echo[ch].begin(), echo[ch].end(), 0.0f);
            std::fill (repeat[ch].begin(), repeat[ch].end(), 0.0f);
            std::fill (vibrato[ch].begin(), vibrato[ch].end(), 0.0f);
            last[ch] = fadeFrom[ch] = held[ch] = 0.0f;
        }
        echoWritePos = repeatWritePos = vibratoWritePos = 0;
        readPos = 0.0f;
        repeatStart = windowLength = sliceLength = recorded = 0;
        mix = 0.0f;
        fadeLength = fadeRemaining = holdRemaining = 0;
        active = false;
        reverb.reset();
    }

    // Starts a new pass over the last slice samples recorded. Adding the line length before
    // subtracting keeps the index from going negative. The fade starts from the last repeat
    // output, so the jump to the new slice makes no click. Its length is 5 ms, at most half a
    // window and at least 2 samples.
    void capture (int slice, int window)
    {
        repeatStart = (repeatWritePos + repeatLength - slice) % repeatLength;
        readPos = 0.0f;
        sliceLength = slice;
        fadeFrom[0] = last[0];
        fadeFrom[1] = last[1];
        fadeLength = fadeRemaining = std::max (2, std::min (window / 2, (int) (sampleRate * 0.005)));
    }

    void process (juce::AudioBuffer<float>& buffer, const Values& v, double bpm)
    {
        juce::ScopedNoDenormals noDenormals;
        static const float sliceBeats[] { 1.0f, 0.75f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f };
        static const float windowBeats[] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.125f };

        const auto p = v.personality, e = v.emotion, c = v.comprehension, s = v.space, m = v.memory, t = v.time;
        const int nch = std::min (buffer.getNumChannels(), 2);
        // Truncated to whole samples, and the echo, slice and window lengths build on this
        // truncated value. Only the mix ramp below uses the exact beat.
        const int samplesPerBeat = (int) (sampleRate * 60.0 / bpm);

        int echoDelay = (int) (((double) t * 15.0 + 0.25) * (double) samplesPerBeat);
        // The range is 1 to the line length minus one. At 196 Hz and 3000 BPM a beat is 3 samples,
        // so time 0.02 gives 0.55 * 3 = 1.65, a delay of one sample.
        echoDelay = echoDelay < 1 ? 1 : std::min (echoDelay, echoLength - 1);

        // Memory 1 would give index 8, one past the tables, and is held at 7.
        int index = (int) (m * 8.0f);
        index = index < 0 ? 0 : (index > 7 ? 7 : index);
        const int sliceRaw = (int) ((float) samplesPerBeat * sliceBeats[index]);
        const int slice = sliceRaw < 32 ? 32 : std::min (sliceRaw, repeatLength - 1);
        const int windowRaw = (int) ((float) samplesPerBeat * windowBeats[index]);
        // A slice that was raised to 32 samples gets a window of at least 64. Otherwise the window
        // is at least as long as the slice, so the read position never advances by more than one
        // sample at a time.
        int window = std::max (windowRaw, sliceRaw < 32 ? 2 * slice : slice);
        window = window < 1 ? 1 : std::min (window, repeatLength - 1);
        const bool enabled = m >= 0.01f;
        // An eighth of a beat, but no less than one sample, which keeps the step from exceeding 1.
        const float mixStep = (float) (1.0 / std::max (sampleRate * 60.0 / bpm * 0.125, 1.0));
        // 0.35 Hz in radians per sample. The quotient is narrowed to float before the
        // multiplication, and moving that cast could change the last bit.
        const float lfoStep = (float) (sampleRate > 0 ? 0.35 / sampleRate : 0.0) * 6.2831855f;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const int echoRead = (echoWritePos + echoLength - echoDelay) % echoLength;

            // Only a changed window stops a running repeat; a changed slice alone waits for the
            // next capture. Clearing the recorded count also prevents a restart in the same
            // sample, since a slice is at least 32.
            if ((active && windowLength != window) || ! enabled)
            {
                active = false;
                recorded = 0;
                mix = 0.0f;
            }
            if (! active && recorded >= slice)
            {
                capture (slice, window);
                windowLength = window;
                active = true;
            }
            // The two neighbouring entries to interpolate between. With a half-beat slice over a
            // one-beat window the position moves by 0.5, so every second sample lies midway
            // between a and b.
            const int a = ((int) readPos + repeatStart) % repeatLength;
            const int b = (a + 1) % repeatLength;
            const float frac = readPos - std::floor (readPos);

            for (int ch = 0; ch < nch; ++ch)
            {
                const float x = buffer.getSample (ch, i);

                // The second channel runs 0.7 radians ahead of the first. The sweep maps to 8 to
                // 20 ms, and personality stretches that by up to 1.8.
                const float sweep = std::sin ((float) ch * 0.7f + lfoPhase);
                const float seconds = (sweep * 0.5f + 0.5f) * 0.012f + 0.008f;
                int d = (int) ((double) seconds * sampleRate * (double) (p * 0.8f + 1.0f));
                d = std::min (d, vibratoLength - 1);
                // All three lines are read before this sample is written to them further down, so
                // a delay of 1 means the previous sample.
                const float vib = vibrato[ch][(size_t) ((vibratoWritePos + vibratoLength - d) % vibratoLength)];
                const float echoSample = echo[ch][(size_t) echoRead];

                const float drive = std::pow (e, 0.65f) * 79.0f + 1.0f;
                const float sat = e > 0.0f ? std::tanh (drive * x) : x;
                const float em = std::pow (e, 0.72f);
                const float pm = p * 0.62f;
                const float tg = std::pow (t, 0.55f);
                // The dry and driven signals are crossfaded, the modulated delay is blended in at
                // up to 0.62, and the echo is added on top. Floating point sums depend on their
                // grouping, so the terms must keep this order for the bits to match.
                const float V = ((1.0f - em) * x + em * sat) * (1.0f - pm) + pm * vib + (tg * echoSample) * 1.35f;

                // While the repeat is off this follows V, so the first capture has a current value
                // to fade from.
                const float rep = active ? repeat[ch][(size_t) a] + (repeat[ch][(size_t) b] - repeat[ch][(size_t) a]) * frac : V;
                const float g = fadeLength > 0 ? 1.0f - (float) fadeRemaining / (float) fadeLength : 1.0f;
                last[ch] = (1.0f - g) * fadeFrom[ch] + g * rep;
                const float y = (1.0f - mix) * V + last[ch] * mix;

                float bits = 16.0f - std::pow (c, 0.65f) * 14.0f;
                bits = bits < 2.0f ? 2.0f : std::min (bits, 16.0f);
                const float levels = std::pow (2.0f, bits);
                // The output changes only when the hold has run out. Both channels share the
                // counter, so it may be changed only after the channel loop.
                if (holdRemaining <= 0)
                    held[ch] = std::round (levels * y) / levels;

                // The feedback is quantised at every sample, even while the output is being held.
                echo[ch][(size_t) echoWritePos] = std::round (((1.0f - t * 0.82f) * x + (tg * echoSample) * 0.72f) * levels) / levels;
                // Records V and not the mixed output, so the repeat never records itself.
                repeat[ch][(size_t) repeatWritePos] = V;
                vibrato[ch][(size_t) vibratoWritePos] = x;
                buffer.setSample (ch, i, held[ch]);
            }

            // Both are zero until the first capture, which would make the division below invalid.
            if (windowLength > 0 && sliceLength > 0)
            {
                readPos += (float) sliceLength / (float) windowLength;
                // The recorded count keeps a stopped repeat from capturing: while it is off, the
                // count is below the slice.
                if (readPos >= (float) sliceLength && recorded >= slice)
                    capture (slice, windowLength);
            }
            // Runs in the same sample as a recapture, so a new fade of 220 enters the next sample
            // at 219.
            if (fadeRemaining > 0)
                fadeRemaining -= 1;
            // Raised after the output is computed, so the first sample of a repeat still has a mix
            // of 0.
            if (active && mix < 1.0f)
                mix = std::min (1.0f, mix + mixStep);

            lfoPhase += lfoStep;
            // One subtraction is enough because a step is a tiny part of a turn, about 0.011 even
            // at 196 Hz.
            if (lfoPhase > 6.2831855f)
                lfoPhase -= 6.2831855f;

            // Loaded and then lowered within the same sample: a hold of 32 leaves 31, and the next
            // value is taken 32 samples later.
            if (holdRemaining <= 0)
                holdRemaining = std::max (1, (int) (std::pow (c, 0.7f) * 31.0f + 1.0f));
            holdRemaining -= 1;

            echoWritePos = (echoWritePos + 1) % echoLength;
            repeatWritePos = (repeatWritePos + 1) % repeatLength;
            // Stops at the line length; the recorded count says how much is usable, not where it
            // lies.
            recorded = std::min (repeatLength, recorded + 1);
            vibratoWritePos = (vibratoWritePos + 1) % vibratoLength;
        }

        juce::Reverb::Parameters parameters;
        parameters.roomSize = s * 0.85f + 0.15f;
        parameters.damping = s * 0.84f + 0.15f;
        parameters.wetLevel = s * 1.2f;
        parameters.dryLevel = 1.0f - s * 0.8f;
        parameters.width = 1.0f;
        parameters.freezeMode = 0.0f;
        reverb.setParameters (parameters);
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    double sampleRate = 44100.0;
    int echoLength = 0, repeatLength = 0, vibratoLength = 0;
    std::vector<float> echo[2], repeat[2], vibrato[2];
    int echoWritePos = 0, repeatWritePos = 0, vibratoWritePos = 0;
    // Counts from repeatStart and is fractional whenever the slice is shorter than the window.
    float readPos = 0.0f;
    int repeatStart = 0, windowLength = 0, sliceLength = 0, recorded = 0;
    float mix = 0.0f;
    float last[2] {}, fadeFrom[2] {};
    int fadeLength = 0, fadeRemaining = 0;
    bool active = false;
    float lfoPhase = 0.0f;
    float held[2] {};
    // Zero makes the very first sample take a fresh value.
    int holdRemaining = 0;
    juce::dsp::Reverb reverb;
};

/** One run: the parameters of each stretch of blocks and the host tempo. */
struct Scenario
{
    const char* name;
    int numChannels;
    double sampleRate;
    double bpm;
    std::vector<Values> stretches;
    int blocksPerStretch = 40;
};

// The block counts are chosen by length in samples. 360 blocks of 512 are 184320, more than the
// longest echo of 176911. 1040 blocks are 532480, just over three times the 176911 samples of the
// clamped slice.
const std::vector<Scenario> scenarios {
    { "all zero", 2, 44100.0, 120.0, { {} } },
    { "all one, long enough to hear the longest echo", 2, 44100.0, 120.0, { { 1, 1, 1, 1, 1, 1 } }, 360 },
    { "typical mix", 2, 48000.0, 128.0, { { 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f } } },
    { "drive only", 2, 44100.0, 120.0, { { 0, 0.6f, 0, 0, 0, 0 } } },
    { "modulated delay only", 2, 44100.0, 120.0, { { 0.8f, 0, 0, 0, 0, 0 } } },
    { "echo with fractional crusher", 2, 44100.0, 240.0, { { 0, 0, 0.5f, 0, 0, 0.05f } } },
    // Sixteen bits keep the output fine enough that a one-ulp slip in V shows.
    { "everything but the crusher, at sixteen bits", 2, 44100.0, 240.0, { { 0.3f, 0.3f, 0, 0.3f, 0.3f, 0.05f } }, 80 },
    { "echo feeding the repeat", 2, 48000.0, 200.0, { { 0.1f, 0.1f, 0.2f, 0.3f, 0.2f, 0.02f } }, 80 },
    { "repeat at one beat", 2, 44100.0, 120.0, { { 0, 0, 0, 0, 0.05f, 0 } } },
    { "repeat at an eighth window", 2, 44100.0, 120.0, { { 0, 0, 0, 0, 1, 0 } } },
    { "repeat moved within and across windows", 2, 44100.0, 120.0,
      { { 0.2f, 0.1f, 0.1f, 0.2f, 0.05f, 0.1f }, { 0.2f, 0.1f, 0.1f, 0.2f, 0.45f, 0.1f },
        { 0.2f, 0.1f, 0.1f, 0.2f, 0.7f, 0.1f }, { 0.2f, 0.1f, 0.1f, 0.2f, 0.004f, 0.1f } } },
    { "mono", 1, 44100.0, 100.0, { { 0.7f, 0.4f, 0.6f, 0.5f, 0.3f, 0.4f } } },
    { "four channels skip the reverb", 4, 44100.0, 120.0, { { 0.5f, 0.5f, 0.5f, 0.9f, 0.2f, 0.5f } } },
    // Below about 15 BPM slice and window are the line's length minus one: after each capture at
    // the end of a window the repeat reads the very index that this sample's V is about to be
    // written to, in every sample of the window. Three captures.
    { "repeat at one beat below 15 BPM, slice and window the whole line", 2, 44100.0, 10.0,
      { { 0, 0, 0, 0, 0.05f, 0 } }, 1040 },
    // Shorter slices stretched over the clamped window: near a window's end both read points, a
    // and then b, meet the write index.
    { "half-beat slice stretched over the whole line at 14 BPM", 2, 44100.0, 14.0,
      { { 0.2f, 0.1f, 0, 0.2f, 0.3f, 0.1f } }, 800 },
    { "eighth-beat slice stretched over the whole line at 14 BPM, mono", 1, 44100.0, 14.0,
      { { 0, 0, 0, 0, 0.55f, 0 } }, 800 },
    // The lowest usable rate: the modulated delay reads one to seven samples back and a beat of
    // three samples shortens the echo to a single sample.
    { "lowest usable rate, one-sample echo", 2, 196.0, 3000.0, { { 1, 0.3f, 0.2f, 0, 0.5f, 0.02f } } },
};

TEST (EngineReference, MatchesThePlainModelBitForBit)
{
    constexpr int blockSize = 512;

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.name);

        VexmoraAudioProcessor processor;
        TestPlayHead playHead;
        playHead.bpm = scenario.bpm;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (scenario.sampleRate, blockSize);

        ReferenceChain reference;
        reference.prepare (scenario.sampleRate, blockSize);

        const auto blocksPerStretch = scenario.blocksPerStretch;
        const auto total = blockSize * blocksPerStretch * (int) scenario.stretches.size();
        auto signal = makeSignal (scenario.numChannels, total);
        // Both sides start from identical copies and work in place, so any difference left at the
        // end comes from the processing.
        auto expected = signal;
        juce::MidiBuffer midi;

        for (int block = 0; block * blockSize < total; ++block)
        {
            setValues (processor, scenario.stretches[(size_t) (block / blocksPerStretch)]);
            juce::AudioBuffer<float> ours (signal.getArrayOfWritePointers(), scenario.numChannels, block * blockSize, blockSize);
            juce::AudioBuffer<float> theirs (expected.getArrayOfWritePointers(), scenario.numChannels, block * blockSize, blockSize);
            processor.processBlock (ours, midi);
            // The model gets the values read back from the processor instead of the scenario's
            // own, so both calculate with the same floats.
            reference.process (theirs, heldValues (processor), scenario.bpm);
        }

        for (int ch = 0; ch < scenario.numChannels; ++ch)
            EXPECT_EQ (firstDifference (signal, expected, ch), -1) << "channel " << ch;
    }
}

TEST (EngineReference, MatchesThePlainModelAcrossTempoChangesAndRestarts)
{
    // Differs from the 512 used above, so line lengths and block boundaries fall elsewhere.
    constexpr int blockSize = 300;
    VexmoraAudioProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, blockSize);
    setValues (processor, { 0.4f, 0.2f, 0.3f, 0.2f, 0.1f, 0.35f });

    ReferenceChain reference;
    reference.prepare (44100.0, blockSize);

    const double tempos[] { 120.0, 90.0, 174.0, 120.0 };
    auto signal = makeSignal (2, blockSize * 400);
    auto expected = signal;
    juce::MidiBuffer midi;

    for (int block = 0; block < 400; ++block)
    {
        // The tempo changes every 60 blocks, or 18000 samples. Going from 90 to 174 BPM shrinks
        // the window from 29400 to 15206 samples, which stops a repeat that is running.
        playHead.bpm = tempos[(block / 60) % 4];
        const auto restart = block == 250;
        // Stopped from block 240 to 249, so block 250 is a transport start in the middle of the
        // run. Block 0 is one too, but there is nothing to clear yet.
        playHead.playing = block < 240 || block >= 250;

        juce::AudioBuffer<float> ours (signal.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        juce::AudioBuffer<float> theirs (expected.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        processor.processBlock (ours, midi);

        // Has to come before the model processes the block, because the processor clears its state
        // ahead of that block's first sample.
        if (restart)
            reference.restart();
        reference.process (theirs, heldValues (processor), *playHead.bpm);
    }

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (firstDifference (signal, expected, ch), -1) << "channel " << ch;
}
} // namespace
