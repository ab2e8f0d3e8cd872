/*
 * Puts a processor under load from two sides at once and then checks that its audio and state are
 * still sound. The test writes a patient file and saves a state first, as the editor work loads
 * both at random. It then starts AudioThread, runs 150 rounds of editor work paced by the number
 * of blocks played, and joins the thread before it reads the final state. The two sides share the
 * processor and a few atomics.
 */
#include "EditorShellTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

// One thread plays blocks through processBlock while this (message) thread works the editor: tool
// presses and drags, heals, timer ticks, patient loads and host state restores. Run under
// ThreadSanitizer, any data race between the two sides is reported; in any build the audio must
// stay finite and the state must still round-trip afterwards.
namespace
{
constexpr int maximumBlockSize = 512;

// Keeps only a reference to the processor, which must outlive this object. The destructor joins,
// so a test that leaves early does not destroy a running std::thread, which would end the whole
// program.
class AudioThread
{
public:
    explicit AudioThread (VexmoraAudioProcessor& processorToPlay) : processor (processorToPlay)
    {
        // Preparing comes before the thread starts, so no block can reach an unprepared processor.
        processor.prepareToPlay (48000.0, maximumBlockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stopAndJoin(); }

    // Can be called again: once joined, the thread is no longer joinable, so the destructor's call
    // after the test's own does nothing.
    void stopAndJoin()
    {
        keepRunning = false;
        if (thread.joinable())
            thread.join();
    }

    /** Waits until the audio side has played at least the given number of blocks. */
    void waitForBlocks (int count) const
    {
        // There is no time limit, so this must not be called for blocks still to come once the
        // thread has been stopped.
        while (blocksPlayed.load() < count)
            std::this_thread::yield();
    }

    std::atomic<int> blocksPlayed { 0 };
    std::atomic<int> nonFiniteSamples { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, maximumBlockSize);
        juce::MidiBuffer midi;
        // The fixed seed repeats the same block sizes and samples on every run, though not how the
        // two threads interleave.
        juce::Random random (1234);

        while (keepRunning)
        {
            // nextInt gives 0 to 511, so blocks hold 1 to 512 samples and are never empty or
            // larger than prepared for.
            const auto numSamples = 1 + random.nextInt (maximumBlockSize);
            // The last argument keeps the existing allocation, which was made for the largest
            // block.
            buffer.setSize (2, numSamples, false, false, true);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++nonFiniteSamples;

            // Counted after the scan, so a block that waitForBlocks has seen is also one whose
            // samples were checked.
            ++blocksPlayed;
        }
    }

    VexmoraAudioProcessor& processor;
    std::atomic<bool> keepRunning { true };
    std::thread thread;
};

class ThreadSafety : public editortest::EditorFixture
{
protected:
    // The name may include a folder, as in "Ward/Smith", so the parent folder is created first.
    void writePatient (const juce::String& relativeName, float emotion)
    {
        const auto file = home.root.getChildFile (".config/Vexmora/presets/" + relativeName + ".vxp");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<PARAMETERS activeSkin=\"default\">"
                              "<PARAM id=\"emotion\" value=\"" + juce::String (emotion) + "\"/>"
                              "<DamageMarks brainWidth=\"480\" brainHeight=\"400\">"
                              "<Mark zone=\"0\" x=\"120\" y=\"90\" radius=\"30\" strength=\"1\" seed=\"5\"/>"
                              "<Mark zone=\"3\" x=\"360\" y=\"200\" radius=\"18\" strength=\"0.6\" seed=\"9\"/>"
                              "</DamageMarks></PARAMETERS>");
    }

    juce::Point<float> randomBrainPoint (juce::Random& random) const
    {
        return editorPointOf ({ random.nextFloat() * 480.0f, random.nextFloat() * 400.0f });
    }

    void workEditor (juce::Random& random, const juce::MemoryBlock& savedState)
    {
        EditorStateProbe::toolKind (*editor) = random.nextBool() ? ToolKind::hammer : ToolKind::scalpel;
        const auto heal = random.nextInt (4) == 0;

        pressAt (randomBrainPoint (random), heal);
        for (int step = 0; step < 3; ++step)
            dragTo (randomBrainPoint (random), heal);
        // This tick comes before the release, so a heal that is still held gets repeated while
        // audio plays.
        EditorStateProbe::timerCallback (*editor);
        release();

        // Each outcome is equally likely, and the last leaves the marks alone so that damage can
        // build up over several rounds.
        switch (random.nextInt (4))
        {
            case 0: EditorStateProbe::loadPreset (*editor, "Ward/Smith"); break;
            case 1: EditorStateProbe::loadPreset (*editor, "Default"); break;
            case 2: processor.setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
            default: break;
        }

        EditorStateProbe::timerCallback (*editor);
    }
};

TEST_F (ThreadSafety, EditorWorkDuringPlaybackStaysFiniteAndKeepsAStateThatRoundTrips)
{
    writePatient ("Ward/Smith", 0.4f);

    juce::MemoryBlock savedState;
    pressAt (editorPointOf ({ 240.0f, 200.0f }));
    release();
    processor.getStateInformation (savedState);

    AudioThread audio (processor);
    juce::Random random (99);

    for (int round = 0; round < 150; ++round)
    {
        workEditor (random, savedState);
        // Round 0 returns at once and round 10 waits for ten blocks, which keeps the editor from
        // finishing before the audio has really run.
        audio.waitForBlocks (round);
    }

    // Joining first means that nothing plays while the counters and the final state are read.
    audio.stopAndJoin();
    EXPECT_GE (audio.blocksPlayed.load(), 150);
    EXPECT_EQ (audio.nonFiniteSamples.load(), 0);

    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    VexmoraAudioProcessor restored;
    restored.setStateInformation (finalState.getData(), (int) finalState.getSize());
    juce::MemoryBlock restoredState;
    restored.getStateInformation (restoredState);
    EXPECT_EQ (restoredState, finalState);
}
} // namespace
