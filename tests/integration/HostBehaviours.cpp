// The behaviours every host must find, written once and run against each format's host: each row of
// the table below becomes a test of that format's suite (HostedVexmora, HostedLv2).
#include "HostHarness.h"
#include "HostedCommon.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace harness
{
namespace
{
/** Runs blocks of the hosted test signal through an instance, keeping each block's input and output.
    When guarded, the plug-in's processing of each block runs inside the real-time guard. */
struct SignalBlocks
{
    SignalBlocks (HostedInstance& instanceToUse, double rate, int maxBlockSize)
        : instance (instanceToUse), sampleRate (rate), input (2, maxBlockSize), output (2, maxBlockSize)
    {
    }

    /** Processes the next n samples (at most the largest block) and returns how many are unclean. */
    int process (int n)
    {
        input.setSize (2, n, false, false, true);
        output.setSize (2, n, false, false, true);
        hosted::fillWithTestSignal (input, 2, n, sampleRate, position);
        output.makeCopyOf (input, true);

        if (guarded)
        {
            const realtime::GuardedSection guard;
            instance.process (output);
        }
        else
        {
            instance.process (output);
        }

        position += n;
        return hosted::countUncleanSamples (output, 2, n);
    }

    HostedInstance& instance;
    double sampleRate;
    juce::AudioBuffer<float> input, output;
    juce::int64 position = 0;
    bool guarded = false;
};

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int channel = 0; channel < std::min (a.getNumChannels(), b.getNumChannels()); ++channel)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

/** What two seconds of the test signal became: the last block's output, its best gain over the
    input and its largest deviation from gain · input. */
struct Settled
{
    juce::AudioBuffer<float> lastOutput;
    float gain = 0.0f, deviation = 0.0f;
};

Settled settleWith (Format& format, const std::function<void (HostedInstance&)>& setUp)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    const auto instance = format.load (rate, blockSize);
    Settled settled;

    if (instance == nullptr)
    {
        ADD_FAILURE() << "the plug-in did not load";
        return settled;
    }

    setUp (*instance);
    SignalBlocks blocks (*instance, rate, blockSize);

    for (int block = 0; block < 200; ++block)
        EXPECT_EQ (blocks.process (blockSize), 0);

    double crossEnergy = 0.0, inputEnergy = 0.0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
        {
            crossEnergy += (double) blocks.output.getSample (channel, i) * blocks.input.getSample (channel, i);
            inputEnergy += (double) blocks.input.getSample (channel, i) * blocks.input.getSample (channel, i);
        }

    settled.gain = (float) (crossEnergy / inputEnergy);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            settled.deviation = std::max (settled.deviation,
                                          std::abs (blocks.output.getSample (channel, i) - settled.gain * blocks.input.getSample (channel, i)));

    settled.lastOutput = blocks.output;
    return settled;
}

void setAll (HostedInstance& instance, float value)
{
    for (size_t i = 0; i < hosted::parameterIds.size(); ++i)
        instance.setParameter (i, value);
}

/** Expects the processor's saved state to hold these values. */
void expectStateHolds (HostedInstance& instance, const scenario::Values& expected, const char* when)
{
    const auto state = instance.processorState();
    ASSERT_NE (state, nullptr) << when;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* param = state->getChildByAttribute ("id", hosted::parameterIds[i]);
        ASSERT_NE (param, nullptr) << when << ": " << hosted::parameterIds[i];
        EXPECT_NEAR (param->getDoubleAttribute ("value", -1.0), expected[i], 1.0e-6) << when << ": " << hosted::parameterIds[i];
    }
}

void expectHostKnows (HostedInstance& instance, const scenario::Values& expected, const char* when)
{
    const auto known = instance.valuesTheHostKnows();

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (known[i], expected[i], 1.0e-6f) << when << ": " << hosted::parameterIds[i];
}

//==============================================================================
void freshInstanceSavesSixParametersAtZeroAndNothingElse (Format& format)
{
    const auto instance = format.load (48000.0, 512);
    ASSERT_NE (instance, nullptr);

    const auto state = instance->processorState();
    ASSERT_NE (state, nullptr);
    hosted::expectFreshProcessorState (*state);
}

void stateMovesToAnotherInstanceAndSavesAgainToTheSameBytes (Format& format)
{
    const auto source = format.load (48000.0, 512);
    const auto target = format.load (48000.0, 512);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    const scenario::Values values { 0.25f, 0.0f, 0.5f, 0.75f, 0.125f, 1.0f };
    source->setValues (values);
    SignalBlocks (*source, 48000.0, 512).process (64);

    const auto saved = source->save();
    target->restore (saved);
    expectStateHolds (*target, values, "restored");

    // The restored instance tells its host the restored values.
    SignalBlocks (*target, 48000.0, 512).process (64);
    expectHostKnows (*target, values, "restored");

    EXPECT_EQ (target->save(), saved);

    // A third round proves the bytes are stable, not merely equal once.
    source->restore (target->save());
    EXPECT_EQ (source->save(), saved);
}

void damagedStateLeavesTheInstanceAsItWas (Format& format)
{
    const auto instance = format.load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->setParameter (2, 0.5f);
    SignalBlocks (*instance, 48000.0, 512).process (64);
    const auto before = instance->save();

    const char notXml[] { 'V', 'C', '2', '!', 5, 0, 0, 0, '<', '<', '<', '<', '<' };
    const char tooLong[] { 'V', 'C', '2', '!', 127, 127, 0, 0, '<', 'P', 'A' };
    const char noText[] { 'V', 'C', '2', '!', 0, 0, 0, 0, '<', 'P', 'A' };
    const char zeros[16] {};
    const auto otherRoot = hosted::processorBlobOf (juce::String ("<OTHER><PARAM id=\"space\" value=\"1\"/></OTHER>"));
    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
    } damaged[] { { "another root element", otherRoot },
                  { "no XML after the header", juce::MemoryBlock (notXml, sizeof (notXml)) },
                  { "a length past the end", juce::MemoryBlock (tooLong, sizeof (tooLong)) },
                  { "a length of zero", juce::MemoryBlock (noText, sizeof (noText)) },
                  { "zeros", juce::MemoryBlock (zeros, sizeof (zeros)) },
                  { "the header alone", juce::MemoryBlock (notXml, 8) },
                  { "a cut-off state", juce::MemoryBlock (otherRoot.getData(), 12) },
                  { "nothing", {} } };

    for (const auto& d : damaged)
    {
        instance->restore (format.projectWithProcessorState (d.blob));
        EXPECT_EQ (instance->save(), before) << d.what;
    }
}

void lowerCaseRootInTheStateIsAccepted (Format& format)
{
    const auto instance = format.load (48000.0, 512);
    ASSERT_NE (instance, nullptr);

    instance->restore (format.projectWithProcessorState (
        hosted::processorBlobOf (juce::String ("<parameters><PARAM id=\"space\" value=\"0.5\"/></parameters>"))));
    SignalBlocks (*instance, 48000.0, 512).process (64);

    EXPECT_NEAR (instance->valuesTheHostKnows()[2], 0.5f, 1.0e-6f);
}

// A project from elsewhere may hold values no host would automate. Each one restores as the
// parameter's default, 0, and the sound stays clean.
void unusableParameterValuesInTheStateRestoreAsZeroAndSoundClean (Format& format)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    for (const auto* text : { "nan", "inf", "-inf", "1e309", "5", "-3" })
    {
        SCOPED_TRACE (text);
        const auto instance = format.load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        setAll (*instance, 0.5f);
        SignalBlocks blocks (*instance, rate, blockSize);
        blocks.process (64);

        juce::String params;
        for (const auto* id : hosted::parameterIds)
            params << "<PARAM id=\"" << id << "\" value=\"" << text << "\"/>";
        instance->restore (format.projectWithProcessorState (hosted::processorBlobOf ("<PARAMETERS>" + params + "</PARAMETERS>")));

        int unclean = 0;
        for (int block = 0; block < 100; ++block)
            unclean += blocks.process (blockSize);

        EXPECT_EQ (unclean, 0);
        expectHostKnows (*instance, {}, "restored");
        expectStateHolds (*instance, {}, "restored");
    }
}

void atRestTheOutputIsACleanScaledCopyOfTheInput (Format& format)
{
    const auto settled = settleWith (format, [] (HostedInstance&) {});

    // At rest the chain only quantises finely and passes the reverb's dry path, whose level is fixed.
    EXPECT_GT (settled.gain, 0.5f);
    EXPECT_LT (settled.gain, 2.5f);
    EXPECT_LT (settled.deviation, 1.0e-3f);
}

void eachParameterAudiblyChangesTheSound (Format& format)
{
    const auto atRest = settleWith (format, [] (HostedInstance&) {});

    // The echo's delay grows with its value: a small one is heard within the measured two seconds.
    constexpr float settings[] { 1.0f, 1.0f, 1.0f, 0.05f, 1.0f, 1.0f };

    for (size_t i = 0; i < hosted::parameterIds.size(); ++i)
    {
        SCOPED_TRACE (hosted::parameterIds[i]);
        const auto settled = settleWith (format, [&] (HostedInstance& instance) { instance.setParameter (i, settings[i]); });

        EXPECT_GT (settled.deviation, 0.02f);
        EXPECT_GT (largestDifference (settled.lastOutput, atRest.lastOutput), 0.02f);
    }

    // What the host set is what the processor saves.
    const auto instance = format.load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    scenario::Values values {};
    std::copy (std::begin (settings), std::end (settings), values.begin());
    instance->setValues (values);
    SignalBlocks (*instance, 48000.0, 512).process (64);
    expectStateHolds (*instance, values, "set by the host");
}

void everyRateAndBlockSizeGivesCleanOutputAlsoForShorterBlocks (Format& format)
{
    for (const auto rate : { 100.0, 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1.5e6 })
        for (const auto maxBlock : { 1, 13, 64, 128, 256, 512, 1024, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, at most " + juce::String (maxBlock) + " samples");
            const auto instance = format.load (rate, maxBlock);
            ASSERT_NE (instance, nullptr);
            setAll (*instance, 0.7f);
            instance->setTransport (133.0, true);
            SignalBlocks blocks (*instance, rate, maxBlock);

            // An empty first block, a tenth of a second in full blocks (at least three, at most
            // 2000), then the shorter blocks hosts also send.
            ASSERT_EQ (blocks.process (0), 0);
            const auto fullBlocks = std::clamp ((int) std::ceil (rate / 10.0 / maxBlock), 3, 2000);

            for (int block = 0; block < fullBlocks; ++block)
                ASSERT_EQ (blocks.process (maxBlock), 0);

            for (const auto shorter : { maxBlock / 2, 1, 17, 0, maxBlock - 1 })
            {
                if (shorter > maxBlock)
                    continue;

                for (int block = 0; block < 3; ++block)
                    ASSERT_EQ (blocks.process (shorter), 0) << shorter << " samples";
            }

            EXPECT_EQ (instance->latencySamples(), 0.0);
        }
}

void bypassPassesTheInputThroughUntouchedAndProcessingResumes (Format& format)
{
    const auto instance = format.load (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    setAll (*instance, 1.0f);
    SignalBlocks blocks (*instance, 44100.0, 256);

    auto expectUntouchedFor = [&blocks] (int numBlocks, const char* when)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            blocks.process (256);
            ASSERT_EQ (largestDifference (blocks.output, blocks.input), 0.0f) << when << ", block " << block;
        }
    };

    // Bypassed from the first block, then processing, then bypassed in the middle of the sound.
    instance->setBypassed (true);
    expectUntouchedFor (20, "bypassed from the start");

    instance->setBypassed (false);
    for (int block = 0; block < 20; ++block)
        blocks.process (256);
    EXPECT_GT (largestDifference (blocks.output, blocks.input), 0.01f);

    instance->setBypassed (true);
    expectUntouchedFor (20, "bypassed while sounding");

    instance->setBypassed (false);
    blocks.process (256);
    EXPECT_GT (largestDifference (blocks.output, blocks.input), 0.01f);
}

void silenceAfterSoundDecaysWithoutSubnormals (Format& format)
{
    constexpr int blockSize = 512;
    const auto instance = format.load (44100.0, blockSize);
    ASSERT_NE (instance, nullptr);
    setAll (*instance, 1.0f);
    SignalBlocks blocks (*instance, 44100.0, blockSize);

    for (int block = 0; block < 40; ++block)
        ASSERT_EQ (blocks.process (blockSize), 0);

    // Ten seconds of silence: long tails are where subnormals would appear.
    juce::AudioBuffer<float> silence (2, blockSize);

    for (int block = 0; block < 44100 * 10 / blockSize; ++block)
    {
        silence.clear();
        instance->process (silence);
        ASSERT_EQ (hosted::countUncleanSamples (silence, 2, blockSize), 0) << "block " << block;
    }
}

// The host's own code may allocate around the plug-in (JUCE 7's VST3 host grows its list of channel
// pointers in its first block; the LV2 host collects the plug-in's messages in a list), and the
// framework's plug-in wrapper in the module takes the processor's callback lock each block. Each
// finding is attributed by its call stack, and only those with the plug-in's own code on it count.
void thePlugInAllocatesNothingAndTakesNoLockFromAFreshInstancesFirstBlock (Format& format)
{
    if (! realtime::attributesToModules())
        GTEST_SKIP() << realtime::whatIsNotSeen();

    const auto donor = format.load (48000.0, 512);
    ASSERT_NE (donor, nullptr);
    setAll (*donor, 0.25f);
    SignalBlocks (*donor, 48000.0, 512).process (64);
    const auto project = donor->save();

    const auto total = [] (const realtime::Counts& c) { return c.allocations + c.releases + c.locks; };
    int hostFindings = 0, wrapperFindings = 0;

    for (const auto rate : { 100.0, 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1.5e6 })
        for (const auto maxBlock : { 1, 13, 64, 128, 256, 512, 1024, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, at most " + juce::String (maxBlock) + " samples");
            const auto instance = format.load (rate, maxBlock);
            ASSERT_NE (instance, nullptr);

            const auto ownFunctions = realtime::watchModule (format.moduleFile().getFullPathName().toStdString(), hosted::ownCodeNames);
            ASSERT_GE (ownFunctions, 0) << "the module is not loaded";

            if (ownFunctions == 0)
                GTEST_SKIP() << "the module has no symbol table, so the plug-in's code cannot be told from its wrapper's";

            instance->setTransport (133.0, true);
            SignalBlocks blocks (*instance, rate, maxBlock);
            blocks.guarded = true;
            realtime::takeFindings();

            // Automation between blocks reaches the plug-in inside them, shorter blocks too.
            for (int block = 0; block < 30; ++block)
            {
                if (block % 10 == 0)
                    setAll (*instance, (float) block / 30.0f);

                blocks.process (maxBlock);
            }

            for (const auto shorter : { maxBlock / 2, 1, 0, maxBlock - 1 })
                blocks.process (shorter);

            // A project restored between blocks, then bypassed blocks and processed ones again.
            instance->restore (project);

            for (int block = 0; block < 20; ++block)
            {
                if (block % 10 == 0)
                    instance->setBypassed (block == 0);

                blocks.process (maxBlock);
            }

            const auto findings = realtime::takeFindings();
            EXPECT_TRUE (findings.inOwnCode.isClean())
                << realtime::describe (findings.inOwnCode) << " in the plug-in's code\n" << findings.firstInOwnCode;
            hostFindings += total (findings.everywhere) - total (findings.inWatchedModule);
            wrapperFindings += total (findings.inWatchedModule) - total (findings.inOwnCode);
        }

    std::cout << "[ not counted ] allocations, releases and locks: " << hostFindings << " in the host's code, "
              << wrapperFindings << " in the framework's plug-in wrapper" << std::endl;
}

//==============================================================================
struct Behaviour
{
    const char* name;
    void (*check) (Format&);
};

const Behaviour behaviours[] {
    { "FreshInstanceSavesSixParametersAtZeroAndNothingElse", freshInstanceSavesSixParametersAtZeroAndNothingElse },
    { "StateMovesToAnotherInstanceAndSavesAgainToTheSameBytes", stateMovesToAnotherInstanceAndSavesAgainToTheSameBytes },
    { "DamagedStateLeavesTheInstanceAsItWas", damagedStateLeavesTheInstanceAsItWas },
    { "LowerCaseRootInTheStateIsAccepted", lowerCaseRootInTheStateIsAccepted },
    { "UnusableParameterValuesInTheStateRestoreAsZeroAndSoundClean", unusableParameterValuesInTheStateRestoreAsZeroAndSoundClean },
    { "AtRestTheOutputIsACleanScaledCopyOfTheInput", atRestTheOutputIsACleanScaledCopyOfTheInput },
    { "EachParameterAudiblyChangesTheSound", eachParameterAudiblyChangesTheSound },
    { "EveryRateAndBlockSizeGivesCleanOutputAlsoForShorterBlocks", everyRateAndBlockSizeGivesCleanOutputAlsoForShorterBlocks },
    { "BypassPassesTheInputThroughUntouchedAndProcessingResumes", bypassPassesTheInputThroughUntouchedAndProcessingResumes },
    { "SilenceAfterSoundDecaysWithoutSubnormals", silenceAfterSoundDecaysWithoutSubnormals },
    { "ThePlugInAllocatesNothingAndTakesNoLockFromAFreshInstancesFirstBlock",
      thePlugInAllocatesNothingAndTakesNoLockFromAFreshInstancesFirstBlock },
};

/** One behaviour against a fresh format host. */
class BehaviourTest : public ::testing::Test
{
public:
    BehaviourTest (std::function<std::unique_ptr<Format>()> makeFormatToUse, void (*checkToRun) (Format&))
        : makeFormat (std::move (makeFormatToUse)), check (checkToRun)
    {
    }

    void TestBody() override { check (*makeFormat()); }

private:
    const std::function<std::unique_ptr<Format>()> makeFormat;
    void (*const check) (Format&);
};
} // namespace

void registerHostBehaviours (const char* suite, std::function<std::unique_ptr<Format>()> makeFormat)
{
    // Registered as ::testing::Test, the behaviours share their suite with the format's own TEST()s.
    for (const auto& behaviour : behaviours)
        ::testing::RegisterTest (suite, behaviour.name, nullptr, nullptr, __FILE__, __LINE__,
                                 [makeFormat, check = behaviour.check]() -> ::testing::Test* { return new BehaviourTest (makeFormat, check); });
}
} // namespace harness
