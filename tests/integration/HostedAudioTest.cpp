#include "HostedVexmora.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace
{
/** Runs blocks of a fixed size through a prepared hosted instance, remembering the input of each. */
struct BlockRunner
{
    BlockRunner (juce::AudioPluginInstance& pluginToUse, double rate, int preparedBlockSize, int channels)
        : plugin (pluginToUse), sampleRate (rate), numChannels (channels), buffer (channels, preparedBlockSize),
          input (channels, preparedBlockSize)
    {
    }

    /** Processes one block of n samples (n at most the prepared size) and returns the unclean sample count. */
    int process (int n)
    {
        buffer.setSize (numChannels, n, false, false, true);
        hosted::fillWithTestSignal (buffer, numChannels, n, sampleRate, position);
        input.makeCopyOf (buffer, true);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        position += n;
        return hosted::countUncleanSamples (buffer, numChannels, n);
    }

    juce::AudioPluginInstance& plugin;
    double sampleRate;
    int numChannels;
    juce::AudioBuffer<float> buffer, input;
    juce::int64 position = 0;
};

void setAllParameters (juce::AudioPluginInstance& instance, float value)
{
    for (int i = 0; i < 6; ++i)
        instance.getParameters()[i]->setValueNotifyingHost (value);
}

/** Processes two seconds in blocks and returns the largest deviation of the last block's output from gain · input. */
float deviationFromScaledInput (juce::AudioPluginInstance& instance, float& gain)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;
    instance.prepareToPlay (rate, blockSize);
    BlockRunner runner (instance, rate, blockSize, 2);

    for (int block = 0; block < 200; ++block)
        EXPECT_EQ (runner.process (blockSize), 0);

    // The signal is settled now: estimate a single gain and measure how far the output strays from it.
    double crossEnergy = 0.0, inputEnergy = 0.0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
        {
            crossEnergy += (double) runner.buffer.getSample (channel, i) * runner.input.getSample (channel, i);
            inputEnergy += (double) runner.input.getSample (channel, i) * runner.input.getSample (channel, i);
        }

    gain = (float) (crossEnergy / inputEnergy);
    float deviation = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            deviation = std::max (deviation, std::abs (runner.buffer.getSample (channel, i) - gain * runner.input.getSample (channel, i)));

    instance.releaseResources();
    return deviation;
}
} // namespace

TEST (HostedVexmora, AtRestTheOutputIsACleanScaledCopyOfTheInput)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    float gain = 0.0f;
    const auto deviation = deviationFromScaledInput (*instance, gain);

    // At rest the chain only quantises finely and passes the reverb's dry path, whose level is fixed.
    EXPECT_GT (gain, 0.5f);
    EXPECT_LT (gain, 2.5f);
    EXPECT_LT (deviation, 1.0e-3f);
}

TEST (HostedVexmora, EachParameterAudiblyChangesTheSound)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    // The echo's delay grows with its value: a small one is heard within the measured two seconds.
    constexpr float settings[] { 1.0f, 1.0f, 1.0f, 0.05f, 1.0f, 1.0f };

    for (int parameterIndex = 0; parameterIndex < 6; ++parameterIndex)
    {
        SCOPED_TRACE (instance->getParameters()[parameterIndex]->getName (100));
        setAllParameters (*instance, 0.0f);
        instance->getParameters()[parameterIndex]->setValueNotifyingHost (settings[parameterIndex]);

        float gain = 0.0f;
        EXPECT_GT (deviationFromScaledInput (*instance, gain), 0.02f);
    }
}

TEST (HostedVexmora, EveryRateAndBlockSizeGivesCleanOutputAlsoForShorterBlocks)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);
    setAllParameters (*instance, 0.7f);

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (const auto blockSize : { 64, 128, 256, 512, 1024 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples");
            instance->prepareToPlay (rate, blockSize);
            BlockRunner runner (*instance, rate, blockSize, 2);

            // A tenth of a second in full blocks, then the shorter blocks hosts also send.
            for (int done = 0; done < (int) rate / 10; done += blockSize)
                ASSERT_EQ (runner.process (blockSize), 0);

            for (const auto shorter : { blockSize / 2, 1, 17, 0, blockSize - 1 })
                ASSERT_EQ (runner.process (shorter), 0) << shorter << " samples";

            instance->releaseResources();
        }
}

TEST (HostedVexmora, BypassPassesTheInputThroughUntouched)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);
    setAllParameters (*instance, 1.0f);
    instance->getBypassParameter()->setValueNotifyingHost (1.0f);

    instance->prepareToPlay (48000.0, 512);
    BlockRunner runner (*instance, 48000.0, 512, 2);

    for (int block = 0; block < 20; ++block)
    {
        runner.process (512);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (runner.buffer.getSample (channel, i), runner.input.getSample (channel, i)) << "block " << block;
    }
}

TEST (HostedVexmora, MonoLayoutProcessesCleanly)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (instance->setBusesLayout (mono));
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 1);

    setAllParameters (*instance, 0.5f);
    instance->prepareToPlay (44100.0, 256);
    BlockRunner runner (*instance, 44100.0, 256, 1);

    for (int block = 0; block < 200; ++block)
        ASSERT_EQ (runner.process (256), 0);
}

TEST (HostedVexmora, SilenceAfterSoundDecaysWithoutSubnormals)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);
    setAllParameters (*instance, 1.0f);

    constexpr int blockSize = 512;
    instance->prepareToPlay (44100.0, blockSize);
    BlockRunner runner (*instance, 44100.0, blockSize, 2);

    for (int block = 0; block < 40; ++block)
        ASSERT_EQ (runner.process (blockSize), 0);

    // Ten seconds of silence: long tails are where subnormals would appear.
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 44100 * 10 / blockSize; ++block)
    {
        silence.clear();
        instance->processBlock (silence, midi);
        ASSERT_EQ (hosted::countUncleanSamples (silence, 2, blockSize), 0) << "block " << block;
    }
}

TEST (HostedVexmora, ParametersSetFromAnotherThreadWhileAudioRunsReachTheProcessor)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    constexpr int blockSize = 256;
    instance->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> automating { true };
    std::atomic<int> uncleanSamples { 0 };

    std::thread audio ([&]
    {
        BlockRunner runner (*instance, 48000.0, blockSize, 2);

        while (automating.load())
            uncleanSamples += runner.process (blockSize);

        // One more block carries the last values to the processor.
        uncleanSamples += runner.process (blockSize);
    });

    std::thread automation ([&]
    {
        juce::Random random (42);

        for (int round = 0; round < 2000; ++round)
            for (int i = 0; i < 6; ++i)
                instance->getParameters()[i]->setValue (random.nextFloat());

        for (int i = 0; i < 6; ++i)
            instance->getParameters()[i]->setValue (0.125f * (float) (i + 1));
    });

    automation.join();
    automating = false;
    audio.join();

    EXPECT_EQ (uncleanSamples.load(), 0);

    const auto state = hosted::pluginStateOf (*instance);
    ASSERT_NE (state, nullptr);

    for (int i = 0; i < 6; ++i)
    {
        const auto* param = state->getChildByAttribute ("id", hosted::parameterIds[(size_t) i]);
        ASSERT_NE (param, nullptr) << hosted::parameterIds[(size_t) i];
        EXPECT_NEAR (param->getDoubleAttribute ("value"), 0.125 * (i + 1), 0.0006) << hosted::parameterIds[(size_t) i];
    }
}

// The host's own code may allocate around the plug-in (JUCE 7's VST3 host grows its list of channel
// pointers in its first block): each finding is attributed to the innermost frame that lies in the
// host program or in the plug-in's module, and only the module's count.
TEST (HostedVexmora, ThePlugInAllocatesNothingAndTakesNoLockFromAFreshInstancesFirstBlock)
{
    if (! realtime::attributesToModules())
        GTEST_SKIP() << realtime::whatIsNotSeen();

    const auto restoredFrom = hosted::loadInstance();
    ASSERT_NE (restoredFrom, nullptr);
    setAllParameters (*restoredFrom, 0.25f);
    juce::MemoryBlock project;
    restoredFrom->getStateInformation (project);

    int hostFindings = 0, wrapperFindings = 0;
    const auto total = [] (const realtime::Counts& c) { return c.allocations + c.releases + c.locks; };

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (const auto blockSize : { 64, 128, 256, 512, 1024 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples");
            const auto instance = hosted::loadInstance (rate, blockSize);
            ASSERT_NE (instance, nullptr);
            const auto ownFunctions = realtime::watchModule (hosted::moduleFile().getFullPathName().toStdString(), hosted::ownCodeNames);
            ASSERT_GE (ownFunctions, 0) << "the module is not loaded";

            if (ownFunctions == 0)
                GTEST_SKIP() << "the module has no symbol table, so the plug-in's code cannot be told from its wrapper's";
            setAllParameters (*instance, 0.7f);
            instance->prepareToPlay (rate, blockSize);
            realtime::takeFindings();

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            auto processGuarded = [&] (int n)
            {
                buffer.setSize (2, n, false, false, true);
                hosted::fillWithTestSignal (buffer, 2, n, rate, 0);
                const realtime::GuardedSection guard;
                instance->processBlock (buffer, midi);
            };

            // Automation between blocks reaches the plug-in inside them, shorter blocks too.
            for (int block = 0; block < 30; ++block)
            {
                if (block % 10 == 0)
                    setAllParameters (*instance, (float) block / 30.0f);

                processGuarded (blockSize);
            }

            for (const auto shorter : { blockSize / 2, 1, 17, 0, blockSize - 1 })
                processGuarded (shorter);

            // A project restored between blocks, then bypassed blocks and processed ones again.
            instance->setStateInformation (project.getData(), (int) project.getSize());

            for (int block = 0; block < 20; ++block)
            {
                if (block % 10 == 0)
                    instance->getBypassParameter()->setValue (block == 0 ? 1.0f : 0.0f);

                processGuarded (blockSize);
            }

            const auto findings = realtime::takeFindings();
            EXPECT_TRUE (findings.inOwnCode.isClean())
                << realtime::describe (findings.inOwnCode) << " in the plug-in's code\n" << findings.firstInOwnCode;
            hostFindings += total (findings.everywhere) - total (findings.inWatchedModule);
            wrapperFindings += total (findings.inWatchedModule) - total (findings.inOwnCode);
            instance->releaseResources();
        }

    std::cout << "[ not counted ] allocations, releases and locks: " << hostFindings << " in the host's code, "
              << wrapperFindings << " in the framework's plug-in wrapper" << std::endl;
}
