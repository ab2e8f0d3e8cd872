/*
 * Feeds the deterministic test signal through a loaded plug-in instance and checks both the audio
 * and the values that reach the saved state. Each test prepares the instance first and then
 * processes through a BlockRunner, whose running position makes consecutive blocks one continuous
 * signal. The threaded test reads the state only after both of its threads have been joined.
 */
#include "HostedVexmora.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Runs blocks of the test signal through a prepared hosted instance, with any number of channels. */
struct BlockRunner
{
    BlockRunner (juce::AudioPluginInstance& pluginToUse, double rate, int preparedBlockSize, int channels)
        : plugin (pluginToUse), sampleRate (rate), numChannels (channels), buffer (channels, preparedBlockSize)
    {
    }

    /** Processes one block of n samples (n at most the prepared size) and returns the unclean sample count. */
    int process (int n)
    {
        // The last argument keeps the allocation when n is smaller, so a later block up to the
        // prepared size needs no new memory.
        buffer.setSize (numChannels, n, false, false, true);
        hosted::fillWithTestSignal (buffer, numChannels, n, sampleRate, position);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        position += n;
        return hosted::countUncleanSamples (buffer, numChannels, n);
    }

    // Held by reference, so the instance must outlive the runner.
    juce::AudioPluginInstance& plugin;
    double sampleRate;
    int numChannels;
    juce::AudioBuffer<float> buffer;
    juce::int64 position = 0;
};

void setAllParameters (juce::AudioPluginInstance& instance, float value)
{
    for (int i = 0; i < 6; ++i)
        instance.getParameters()[i]->setValueNotifyingHost (value);
}
} // namespace

TEST (HostedVexmora, MonoLayoutProcessesCleanly)
{
    const auto instance = hosted::loadInstance();
    ASSERT_NE (instance, nullptr);

    // The layout is chosen before prepareToPlay, because JUCE expects bus changes only while a
    // processor is not prepared.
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
        // The fixed seed repeats the same values on every run; how they interleave with the audio
        // blocks still varies.
        juce::Random random (42);

        for (int round = 0; round < 2000; ++round)
            for (int i = 0; i < 6; ++i)
                instance->getParameters()[i]->setValue (random.nextFloat());

        // Six different values, 0.125 to 0.75, so a parameter that ended up in another's place
        // would show in the state.
        for (int i = 0; i < 6; ++i)
            instance->getParameters()[i]->setValue (0.125f * (float) (i + 1));
    });

    automation.join();
    // Cleared only after the automation thread has ended, so the audio thread's extra block starts
    // after the last setValue.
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

