/*
 * Drives the audio processor through its public calls and checks it in two ways: output samples
 * bit for bit against short formulas, and internal counters read through EngineStateProbe. A
 * typical test attaches a play head if it needs one, calls prepareToPlay, sets the six values and
 * then sends a generated signal through in blocks. Delay line positions carry over from block to
 * block until the next prepare or transport start. Other tests skip the audio path and call
 * helpers such as makeChainSettings, tempoFrom, truncateClamped and Quantiser directly. Many
 * expected numbers rest on 44100 Hz and 120 BPM, a beat of 22050 samples.
 */
#include "engine/ChainSettings.h"
#include "engine/Parameters.h"
#include "engine/Quantiser.h"
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace engine_test;

namespace
{
// Halves round away from zero, so with 4 levels 0.125 becomes round (0.5) / 4 = 0.25. The tests
// compare bits, so this has to stay a multiplication, a rounding and a division, in that order.
float quantised (float x, float levels)
{
    return std::round (levels * x) / levels;
}

/** A processor prepared at 44100 Hz; three channels keep the reverb out of the way, so channels 0
    and 1 show the sample loop's own output. */
struct EngineLoop : ::testing::Test
{
    void SetUp() override
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (44100.0, 512);
    }

    // The processor is a fixture member, so a second call in the same test continues with the
    // delay lines, repeat and hold counter the first one left. Tests rebuild the input by calling
    // makeSignal with the same arguments, which works only as long as that function returns the
    // same signal each time.
    juce::AudioBuffer<float> run (const Values& values, int numSamples, int numChannels = 3)
    {
        setValues (processor, values);
        auto signal = makeSignal (numChannels, numSamples);
        processInBlocks (processor, signal, 512);
        return signal;
    }

    VexmoraAudioProcessor processor;
    TestPlayHead playHead;
};

// 44100 * 60 / 120 = 22050. Tests that use it as an expected length rely on the tempo being 120
// BPM, either from the play head or as the fallback.
constexpr int beat = 22050; // 120 BPM at 44100 Hz
} // namespace

TEST (EngineChain, DelayLinesAreSizedFromRateAndBlockAndPrepareClearsAgain)
{
    VexmoraAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // Four seconds plus one block: 44100 * 4 + 512 = 176912. The modulated delay line below gets
    // 0.08 seconds plus one block: 3528 + 512 = 4040.
    EXPECT_EQ (EngineStateProbe::echoLength (processor), 176912);
    EXPECT_EQ (EngineStateProbe::repeatLength (processor), 176912);
    EXPECT_EQ (EngineStateProbe::vibratoLength (processor), 4040);

    // The order is personality, emotion, comprehension, space, memory, time. Time and memory are
    // above zero here so that the echo and the repeat are at work before the second prepare.
    setValues (processor, { 0.5f, 0, 0, 0, 0.5f, 0.5f });
    auto signal = makeSignal (2, 2048);
    processInBlocks (processor, signal, 512);
    const auto* lineBefore = EngineStateProbe::echoData (processor);
    // 2048 samples are far fewer than the line holds, so the write position has not wrapped and
    // equals the number of samples processed.
    ASSERT_EQ (EngineStateProbe::echoWritePos (processor), 2048);

    processor.prepareToPlay (44100.0, 512);
    // An unchanged address shows that a second prepare with the same rate and block size keeps the
    // memory it has. The old pointer is therefore still valid for the loop below, which looks at
    // exactly the 2048 entries the signal had written.
    EXPECT_EQ (EngineStateProbe::echoData (processor), lineBefore);
    EXPECT_EQ (EngineStateProbe::echoWritePos (processor), 0);
    EXPECT_EQ (EngineStateProbe::repeatRecorded (processor), 0);
    EXPECT_EQ (EngineStateProbe::lfoPhase (processor), 0.0f);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (lineBefore[i], 0.0f) << i;
}

TEST (EngineChain, TempoComesFromTheHostOnlyAboveOneBpm)
{
    using Position = juce::AudioPlayHead::PositionInfo;
    auto withBpm = [] (double bpm) { Position position; position.setBpm (bpm); return juce::Optional<Position> (position); };
    const auto inf = std::numeric_limits<double>::infinity();

    // The limit is exclusive: 1.0 still gives the fallback of 120, while 1.0001 is taken as it is.
    // NaN fails the comparison and falls back too. Infinity passes it and comes out unchanged, so
    // code that uses the tempo must cope with a beat of no length.
    const std::pair<juce::Optional<Position>, double> cases[] {
        { {}, 120.0 },             { Position {}, 120.0 },     { withBpm (1.0), 120.0 },  { withBpm (0.0), 120.0 },
        { withBpm (-90.0), 120.0 }, { withBpm (std::nan ("")), 120.0 }, { withBpm (1.0001), 1.0001 }, { withBpm (174.0), 174.0 },
        { withBpm (inf), inf },
    };
    for (const auto& [position, bpm] : cases)
        EXPECT_EQ (vexmora::engine::tempoFrom (position), bpm);
}

TEST (EngineChain, BeatLengthFollowsTheTempoRule)
{
    // The expected slice is one beat. Without a play head it is 48000 * 60 / 120 = 24000, and at
    // 60 BPM and 8000 Hz it is 8000. A tempo of exactly 1.0 and a position without a tempo both
    // lead to 120 BPM, hence 22050 at 44100 Hz.
    struct Case { bool withPlayHead; std::optional<double> bpm; double rate; int expectedSlice; };
    const Case cases[] { { false, {}, 48000.0, 24000 }, { true, 1.0, 44100.0, beat }, { true, 60.0, 8000.0, 8000 },
                         { true, std::nullopt, 44100.0, beat } };

    for (const auto& c : cases)
    {
        VexmoraAudioProcessor p;
        TestPlayHead head;
        head.bpm = c.bpm;
        p.setPlayHead (c.withPlayHead ? &head : nullptr);
        p.prepareToPlay (c.rate, 512);
        // Memory 0.05 is above the 0.01 that switches the repeat on, and 0.05 * 8 truncates to
        // table index 0, a slice of a whole beat.
        setValues (p, { 0, 0, 0, 0, 0.05f, 0 });

        // Exactly one slice is recorded here. The repeat tests its recorded count at the start of
        // a sample and raises it at the end, so a full slice is first noticed by the sample after
        // it. The single extra sample below is what switches the repeat on, which pins the beat
        // length to the sample.
        auto signal = makeSignal (2, c.expectedSlice);
        processInBlocks (p, signal, 512);
        EXPECT_FALSE (EngineStateProbe::repeatActive (p)) << c.rate;

        auto one = makeSignal (2, 1);
        processInBlocks (p, one, 1);
        EXPECT_TRUE (EngineStateProbe::repeatActive (p)) << c.rate;
        EXPECT_EQ (EngineStateProbe::repeatSliceLength (p), c.expectedSlice);
    }
}

TEST (EngineChain, BlocksWithoutPositionKeepTheTempoOfTheLastPosition)
{
    // LV2 hosts send the position only when it changes, so most blocks there come without one.
    struct Step { bool hasPosition; std::optional<double> bpm; };
    struct Case { std::vector<Step> firstBlocks; int expectedSlice; };
    // 90 BPM gives 44100 * 60 / 90 = 29400. In the second and third case a position does arrive
    // but has no usable tempo, and that replaces the 90 with the fallback. Only a block with no
    // position at all keeps the earlier tempo.
    const Case cases[] { { { { true, 90.0 } }, 29400 },
                         { { { true, 90.0 }, { true, std::nullopt } }, beat },
                         { { { true, 90.0 }, { true, 1.0 } }, beat },
                         { { { false, std::nullopt } }, beat } };

    for (const auto& c : cases)
    {
        VexmoraAudioProcessor p;
        TestPlayHead head;
        p.setPlayHead (&head);
        p.prepareToPlay (44100.0, 512);
        setValues (p, { 0, 0, 0, 0, 0.05f, 0 });

        for (const auto& step : c.firstBlocks)
        {
            head.hasPosition = step.hasPosition;
            head.bpm = step.bpm;
            auto block = makeSignal (2, 512);
            processInBlocks (p, block, 512);
        }

        head.hasPosition = false;
        // Together with the first blocks this is at least 30512 samples, enough to fill even the
        // 29400 sample slice and start the repeat.
        auto rest = makeSignal (2, 30000);
        processInBlocks (p, rest, 512);
        EXPECT_TRUE (EngineStateProbe::repeatActive (p)) << c.expectedSlice;
        EXPECT_EQ (EngineStateProbe::repeatSliceLength (p), c.expectedSlice);
    }
}

TEST (EngineChain, PrepareForgetsTheHostTempo)
{
    VexmoraAudioProcessor p;
    TestPlayHead head;
    head.bpm = 90.0;
    p.setPlayHead (&head);
    p.prepareToPlay (44100.0, 512);
    setValues (p, { 0, 0, 0, 0, 0.05f, 0 });
    auto block = makeSignal (2, 512);
    processInBlocks (p, block, 512);

    p.prepareToPlay (44100.0, 512);
    head.hasPosition = false;
    // One beat at 120 BPM plus the sample that starts the repeat. Had the 90 BPM survived the
    // second prepare, the slice would need 29400 samples and the repeat would still be off here.
    auto rest = makeSignal (2, beat + 1);
    processInBlocks (p, rest, 512);
    EXPECT_TRUE (EngineStateProbe::repeatActive (p));
    EXPECT_EQ (EngineStateProbe::repeatSliceLength (p), beat);
}

TEST_F (EngineLoop, TransportStartResetsOnceAndAgainAfterAStop)
{
    setValues (processor, { 0, 0, 0, 0, 0.05f, 0.2f });
    auto block = makeSignal (2, 512);
    juce::MidiBuffer midi;
    // Works on a copy of the block, so each step gets the same input although processBlock writes
    // its output in place.
    auto process = [&] (bool playing) { playHead.playing = playing; auto b = block; processor.processBlock (b, midi); };

    // Each pair holds the playing flag and the write position after that block. Stopped blocks
    // still advance it, 512 then 1024. The change to playing clears the position before the block
    // is processed, so it ends at 512 again. Stopping clears nothing, hence 2048, and the next
    // start resets once more.
    const std::pair<bool, int> steps[] { { false, 512 }, { false, 1024 }, { true, 512 }, { true, 1024 }, { true, 1536 },
                                         { false, 2048 }, { true, 512 } };
    for (const auto& [playing, writePos] : steps)
    {
        process (playing);
        EXPECT_EQ (EngineStateProbe::echoWritePos (processor), writePos);
        EXPECT_EQ (EngineStateProbe::repeatRecorded (processor), writePos);
        EXPECT_EQ (EngineStateProbe::wasPlaying (processor), playing);
    }

    const auto phase = EngineStateProbe::lfoPhase (processor);
    EXPECT_GT (phase, 0.0f) << "the oscillator keeps running through a transport start";
}

TEST_F (EngineLoop, WithoutPositionInformationNothingResets)
{
    playHead.hasPosition = false;
    for (int block = 1; block <= 4; ++block)
    {
        run ({}, 512, 2);
        EXPECT_EQ (EngineStateProbe::echoWritePos (processor), 512 * block);
    }

    // The flag is set but the play head still delivers no position, so the processor cannot see
    // it. The write position simply reaches 5 * 512 = 2560 and wasPlaying stays false.
    playHead.playing = true;
    run ({}, 512, 2);
    EXPECT_EQ (EngineStateProbe::echoWritePos (processor), 2560);
    EXPECT_FALSE (EngineStateProbe::wasPlaying (processor));
}

TEST_F (EngineLoop, AllZeroQuantisesToSixteenBitsEverySampleAndLeavesExtraChannels)
{
    // With every value at zero the drive, modulated delay, echo and repeat drop out of the mix.
    // The crusher remains at 16 bits, which is 65536 levels, with a hold of one sample.
    const auto input = makeSignal (3, 4096);
    const auto output = run ({}, 4096);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE (sameBits (output.getSample (ch, i), quantised (input.getSample (ch, i), 65536.0f))) << ch << " " << i;

    // A result of -1 from firstDifference means that the channel is identical throughout. Channel
    // 2 must come back unquantised.
    EXPECT_EQ (firstDifference (output, input, 2), -1);
}

TEST_F (EngineLoop, FullComprehensionHoldsQuarterStepsForThirtyTwoSamples)
{
    const auto input = makeSignal (3, 2048);
    // Comprehension 1 gives 16 - 14 = 2 bits, so 4 levels and steps of a quarter. The hold is 31 +
    // 1 = 32 samples.
    const auto output = run ({ 0, 0, 1, 0, 0, 0 }, 2048);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
        {
            // The sample at which the current hold began: for i = 70 it is 70 - 6 = 64. This works
            // because the processor is freshly prepared, so the first hold starts at sample 0.
            const auto heldFrom = i - i % 32;
            ASSERT_TRUE (sameBits (output.getSample (ch, i), quantised (input.getSample (ch, heldFrom), 4.0f))) << ch << " " << i;
        }
}

TEST (EngineChain, HalfComprehensionHoldsTwentySamples)
{
    // For 0.5 the hold is 0.5^0.7 * 31 + 1 = 20.08, truncated to 20. The depth is 16 - 0.5^0.65 *
    // 14, about 7.08 bits, and it is not rounded to a whole number of bits.
    const auto settings = vexmora::engine::makeChainSettings ({ 0, 0, 0.5f, 0, 0, 0 }, 44100.0, 120.0, 176912, 176912);
    EXPECT_EQ (settings.holdLength, 20);
    EXPECT_NEAR (std::log2 (settings.levels), 7.08, 0.01);
}

TEST_F (EngineLoop, RepeatReplaysTheLastBeatOneBeatLate)
{
    const auto input = makeSignal (3, 3 * beat);
    setValues (processor, { 0, 0, 0, 0, 0.05f, 0 });
    auto signal = input;
    juce::MidiBuffer midi;

    // The buffer refers to the signal's own channels, so processing it overwrites the signal in
    // place. One full beat goes through first, which is just not enough to start the repeat.
    juce::AudioBuffer<float> first (signal.getArrayOfWritePointers(), 3, 0, beat);
    processor.processBlock (first, midi);
    EXPECT_FALSE (EngineStateProbe::repeatActive (processor));

    // One sample per call, so that the repeat's state can be read after each single sample.
    for (int i = beat; i < 3 * beat; ++i)
    {
        juce::AudioBuffer<float> one (signal.getArrayOfWritePointers(), 3, i, 1);
        processor.processBlock (one, midi);

        if (i == beat)
        {
            EXPECT_TRUE (EngineStateProbe::repeatActive (processor));
            // The crossfade takes 5 ms, 44100 * 0.005 = 220.5 truncated to 220, as half the window
            // is much longer.
            EXPECT_EQ (EngineStateProbe::fadeLength (processor), 220);
        }
        // Number of samples processed since the repeat came on. The mix grows by 1 / 2756.25 with
        // each, so after 2756 it is just under 1 and the 2757th step is cut off at exactly 1.
        const auto rampSamples = i - beat + 1;
        if (rampSamples == 2756)
        {
            EXPECT_LT (EngineStateProbe::repeatMix (processor), 1.0f);
        }
        if (rampSamples == 2757)
        {
            EXPECT_EQ (EngineStateProbe::repeatMix (processor), 1.0f);
        }
    }

    // Once the ramp and the crossfade are over, the output is V one beat earlier. A recapture runs
    // at the end of a sample, after that sample's V is written, so later slices lag one more sample.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = beat + 2757; i < 2 * beat; ++i)
            ASSERT_TRUE (sameBits (signal.getSample (ch, i), quantised (input.getSample (ch, i - beat), 65536.0f))) << i;
        // The recapture at the end of sample 2 * beat - 1 sets the fade to 220, and the same
        // sample already counts it down to 219. It reaches zero at sample 2 * beat + 219, the
        // first one that is pure repeat again.
        for (int i = 2 * beat + 219; i < 3 * beat; ++i)
            ASSERT_TRUE (sameBits (signal.getSample (ch, i), quantised (input.getSample (ch, i - beat - 1), 65536.0f))) << i;
    }
}

TEST_F (EngineLoop, MovingMemoryAcrossAWindowChangeStopsAndRestartsTheRepeat)
{
    // The repeat comes on after one beat, and the second beat is long enough for the mix to reach
    // 1.
    run ({ 0, 0, 0, 0, 0.05f, 0 }, 2 * beat);
    ASSERT_TRUE (EngineStateProbe::repeatActive (processor));
    ASSERT_EQ (EngineStateProbe::repeatMix (processor), 1.0f);

    // Index 0 to 4 keeps the one-beat window: the repeat keeps running.
    run ({ 0, 0, 0, 0, 0.55f, 0 }, 512);
    EXPECT_TRUE (EngineStateProbe::repeatActive (processor));
    EXPECT_EQ (EngineStateProbe::repeatMix (processor), 1.0f);

    // Index 5 halves the window: off at once, V returns unchanged until the new slice is recorded.
    const auto input = makeSignal (3, 1024);
    // 0.7 * 8 truncates to 5, a sixteenth of a beat: 22050 / 16 = 1378. Switching off sets the
    // recorded count to zero, and 1024 samples do not fill the new slice, so this whole run is
    // without repeat.
    const auto output = run ({ 0, 0, 0, 0, 0.7f, 0 }, 1024);
    EXPECT_FALSE (EngineStateProbe::repeatActive (processor));
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE (sameBits (output.getSample (0, i), quantised (input.getSample (0, i), 65536.0f))) << i;

    // 1024 + 512 = 1536 samples pass the 1378 needed, which leaves 158 samples of ramp, so the mix
    // is still far below 1.
    run ({ 0, 0, 0, 0, 0.7f, 0 }, 512);
    EXPECT_TRUE (EngineStateProbe::repeatActive (processor));
    EXPECT_EQ (EngineStateProbe::repeatSliceLength (processor), 1378);
    EXPECT_EQ (EngineStateProbe::repeatWindowLength (processor), 11025);
    EXPECT_LT (EngineStateProbe::repeatMix (processor), 1.0f);
}

TEST (EngineChain, RepeatTablesGiveSliceAndWindow)
{
    struct Case { float memory; double rate; double bpm; int slice; int window; bool enabled; };
    // Memory picks one of eight table rows. For 1.0 it is the last: 22050 / 64 = 344 for the slice
    // and 22050 / 8 = 2756 for the window. At 8000 Hz and 300 BPM a beat is 1600 samples and the
    // slice would be 25, which is raised to the minimum of 32. Memory 0.005 is below the 0.01
    // threshold: the lengths are still computed, but the repeat is disabled.
    const Case cases[] { { 0.05f, 44100.0, 120.0, 22050, 22050, true }, { 1.0f, 44100.0, 120.0, 344, 2756, true },
                         { 1.0f, 8000.0, 300.0, 32, 200, true },       { 0.005f, 44100.0, 120.0, 22050, 22050, false },
                         { 0.3f, 44100.0, 120.0, 11025, 22050, true },  { 0.7f, 44100.0, 120.0, 1378, 11025, true } };

    for (const auto& c : cases)
    {
        const auto settings = vexmora::engine::makeChainSettings ({ 0, 0, 0, 0, c.memory, 0 }, c.rate, c.bpm, 176912, 176912);
        EXPECT_EQ (settings.slice, c.slice) << c.memory;
        EXPECT_EQ (settings.window, c.window) << c.memory;
        EXPECT_EQ (settings.repeatEnabled, c.enabled) << c.memory;
    }

    // The ramp lasts an eighth of a beat, taken from the untruncated length. It is divided in
    // double and only then narrowed, which the exact comparison depends on.
    EXPECT_EQ (vexmora::engine::makeChainSettings ({}, 44100.0, 120.0, 176912, 176912).mixStep, (float) (1.0 / 2756.25));
}

TEST (EngineChain, EchoDelayIsLimitedToTheLine)
{
    // The delay is (time * 15 + 0.25) beats. Zero gives 5512.5, truncated to 5512, and 0.1 gives
    // 1.75 beats or 38587. Full time would need 336262 samples and is cut to the line length minus
    // one.
    const std::pair<float, int> cases[] { { 0.0f, 5512 }, { 0.1f, 38587 }, { 1.0f, 176911 } };
    for (const auto& [time, delay] : cases)
        EXPECT_EQ (vexmora::engine::makeChainSettings ({ 0, 0, 0, 0, 0, time }, 44100.0, 120.0, 176912, 176912).echoDelay, delay) << time;
}

TEST (EngineChain, ReverbParametersFollowSpace)
{
    struct Case { float space; float room; float damping; float wet; float dry; };
    const Case cases[] { { 0.0f, 0.15f, 0.15f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.99f, 1.2f, 0.2f } };

    for (const auto& c : cases)
    {
        VexmoraAudioProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        setValues (processor, { 0, 0, 0, c.space, 0, 0 });
        // A block without samples is enough, because the reverb parameters are set per block and
        // not per sample.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);

        const auto parameters = EngineStateProbe::reverbParameters (processor);
        EXPECT_FLOAT_EQ (parameters.roomSize, c.room);
        EXPECT_FLOAT_EQ (parameters.damping, c.damping);
        EXPECT_FLOAT_EQ (parameters.wetLevel, c.wet);
        EXPECT_FLOAT_EQ (parameters.dryLevel, c.dry);
        EXPECT_EQ (parameters.width, 1.0f);
        EXPECT_EQ (parameters.freezeMode, 0.0f);
    }
}

TEST (EngineChain, BlockSizeDoesNotChangeTheOutput)
{
    // Memory 0.2 gives a slice of three quarters of a beat, 16537 samples, so the repeat starts
    // within the 30000 samples.
    const Values values { 0.4f, 0.3f, 0.35f, 0.5f, 0.2f, 0.3f };
    const auto input = makeSignal (2, 30000);

    auto outputFor = [&] (int blockSize)
    {
        VexmoraAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setValues (processor, values);
        auto signal = input;
        processInBlocks (processor, signal, blockSize);
        return signal;
    };

    const auto reference = outputFor (512);
    // 1 and 37 make state changes fall at other places in a block than 512 does, and 1000 is
    // larger than the size given to prepareToPlay.
    for (const auto blockSize : { 1, 37, 1000 })
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (firstDifference (outputFor (blockSize), reference, ch), -1) << blockSize;
}

TEST (EngineChain, UnpreparedOrChannelLessBlocksPassThrough)
{
    // No prepareToPlay yet. All values are at 1, so any stage that ran would change the signal.
    VexmoraAudioProcessor processor;
    setValues (processor, { 1, 1, 1, 1, 1, 1 });
    const auto input = makeSignal (2, 256);
    auto signal = input;
    processInBlocks (processor, signal, 256);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (firstDifference (signal, input, ch), -1);

    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> noChannels (0, 256);
    juce::MidiBuffer midi;
    processor.processBlock (noChannels, midi);
    EXPECT_EQ (EngineStateProbe::echoWritePos (processor), 0);
}

TEST (EngineChain, BrokenSampleRatesLeaveTheProcessorPassingAudioThrough)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Not only zero, negative and non-finite rates are refused, but also finite ones too high or
    // too low to work with.
    for (const auto rate : { 0.0, -44100.0, std::nan (""), inf, 1.0e12, 100.0 })
    {
        VexmoraAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        setValues (processor, { 1, 1, 1, 1, 1, 1 });
        const auto input = makeSignal (2, 1024);
        auto signal = input;
        processInBlocks (processor, signal, 512);
        EXPECT_EQ (firstDifference (signal, input, 0), -1) << rate;
    }
}

TEST (EngineChain, OddHostInputNeitherCrashesNorProducesNonFiniteOutput)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Infinity and 1e300 are above the 1 BPM limit and are really used, which makes a beat zero
    // samples long. The others fall back to 120 BPM.
    const std::optional<double> tempos[] { 0.0, -120.0, std::nan (""), inf, -inf, 1.0e300, std::nullopt };

    for (const auto& tempo : tempos)
    {
        VexmoraAudioProcessor processor;
        TestPlayHead playHead;
        playHead.bpm = tempo;
        playHead.playing = true;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (44100.0, 64);
        setValues (processor, { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f });

        auto signal = makeSignal (2, 8192);
        processInBlocks (processor, signal, 4096); // larger than prepared
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);

        processor.prepareToPlay (96000.0, 32); // a rate change between blocks
        // Processes the output of the first pass again, so the check below covers both passes.
        processInBlocks (processor, signal, 1500);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << ch << " " << i;
    }
}

// A host may automate anything into the parameters' atomics. Each unusable value must sound
// exactly like the parameter at its default, 0, with the other five at work.
TEST (EngineChain, UnusableParameterValuesSoundLikeTheDefault)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float unusable[] { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), inf, -inf,
                             5.0f, -3.0f, 1.0001f, -1.0e-6f, std::numeric_limits<float>::max() };
    const Values working { 0.4f, 0.3f, 0.35f, 0.5f, 0.2f, 0.3f };
    const auto input = makeSignal (2, 12000);

    auto outputFor = [&] (int parameter, float value)
    {
        VexmoraAudioProcessor processor;
        TestPlayHead playHead;
        playHead.bpm = 600.0; // a beat of 4410 samples, so the repeat captures a few times
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (44100.0, 512);
        setValues (processor, working);
        // Stores straight into the parameter's atomic. It has to come after setValues, which would
        // otherwise overwrite it.
        processor.valueTreeState.getRawParameterValue (vexmora::parameters::ids[(size_t) parameter])->store (value);
        auto signal = input;
        processInBlocks (processor, signal, 512);
        return signal;
    };

    for (int parameter = 0; parameter < vexmora::parameters::count; ++parameter)
    {
        const auto atDefault = outputFor (parameter, 0.0f);
        for (const auto value : unusable)
        {
            const auto output = outputFor (parameter, value);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (firstDifference (output, atDefault, ch), -1) << vexmora::parameters::ids[(size_t) parameter] << " = " << value;
        }
    }
}

TEST (EngineChain, SafeConversionsMatchTruncateThenClampForFiniteValues)
{
    using vexmora::truncateClamped;
    const double values[] { -3.7, -1.0, -0.5, 0.0, 0.5, 0.999, 1.0, 1.5, 31.99, 32.0, 176911.2, 176912.0, 1.0e9 };

    for (const auto value : values)
    {
        // Truncation goes towards zero before the limits apply: -0.5 becomes 0 and then 1 with a
        // lower limit of 1, while 176911.2 becomes 176911 and stays. All values listed fit a long
        // long, so the cast is defined.
        const auto truncated = (long long) value;
        EXPECT_EQ (truncateClamped (value, 1, 176911), (int) std::clamp (truncated, 1LL, 176911LL)) << value;
        EXPECT_EQ (truncateClamped (value, -2, 40), (int) std::clamp (truncated, -2LL, 40LL)) << value;
    }

    // A plain cast of NaN or infinity to an integer is undefined, so these have stated results
    // instead: NaN gives the lower limit, and the infinities give the limit on their side.
    EXPECT_EQ (truncateClamped (std::nan (""), 1, 9), 1);
    EXPECT_EQ (truncateClamped (std::numeric_limits<double>::infinity(), 1, 9), 9);
    EXPECT_EQ (truncateClamped (-std::numeric_limits<double>::infinity(), 1, 9), 1);
}

namespace
{
/** The C library's rounding of a float. MinGW's roundf adds one half and truncates, so it rounds
    0.49999997f to 1 (and GCC turns a rounding of the float as a double back into roundf); there
    the reference adds one half in double precision, where that is exact, and truncates. */
float libraryRound (float value)
{
   #ifdef __MINGW32__
    // In double, 0.49999997 + 0.5 stays below 1 and truncates to 0. The copied sign sends negative
    // halves away from zero and keeps negative zero negative.
    return (float) std::trunc ((double) value + std::copysign (0.5, (double) value));
   #else
    return std::round (value);
   #endif
}
} // namespace

TEST (EngineChain, InlineRoundingMatchesTheLibrary)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Includes values around 2^23 = 8388608, from where on a float has no fraction left, and
    // negative ones whose result must be -0.0, which only a comparison of bits can tell from 0.0.
    const float edges[] { 0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f, 0.50000006f,
                          1.4999999f, 0.24999999f, 4194304.5f, -4194305.5f, 4194305.0f, 8388607.5f, -8388607.0f,
                          8388608.0f, -8388609.0f, 1.0e20f, -1.0e-30f, 1.0e-45f, inf, -inf };
    for (const auto value : edges)
        EXPECT_TRUE (sameBits (vexmora::engine::roundHalfAwayFromZero (value), libraryRound (value))) << value;

    // Tested apart from the table because a NaN can have many bit patterns.
    EXPECT_TRUE (std::isnan (vexmora::engine::roundHalfAwayFromZero (std::nanf (""))));

    juce::Random random (3);
    for (int i = 0; i < 200000; ++i)
    {
        // The exponent runs from -4 to 25, so the values range from fractions below 1/16 to whole
        // numbers beyond 2^23. The fixed seed repeats the same values in each run.
        const auto value = (random.nextFloat() * 2.0f - 1.0f) * std::ldexp (1.0f, random.nextInt (30) - 4);
        ASSERT_TRUE (sameBits (vexmora::engine::roundHalfAwayFromZero (value), libraryRound (value))) << value;
    }
}

TEST (EngineChain, QuantiserDividesExactlyAsWritten)
{
    juce::Random random (5);
    // For 4 and 65536, multiplying by the reciprocal would give the same bits as dividing. For 3
    // and the fractional powers of two the reciprocal is rounded, so such a shortcut could show
    // there.
    for (const auto levels : { 4.0f, 65536.0f, std::pow (2.0f, 7.08f), std::pow (2.0f, 15.3f), 3.0f })
    {
        const vexmora::engine::Quantiser quantise { levels };
        for (int i = 0; i < 20000; ++i)
        {
            const auto value = random.nextFloat() * 4.0f - 2.0f;
            ASSERT_TRUE (sameBits (quantise (value), std::round (levels * value) / levels)) << levels << " " << value;
        }
    }
}
