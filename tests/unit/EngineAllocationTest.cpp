// processBlock must not allocate, release memory or wait for a lock, from the first block after
// prepareToPlay on. The guard (support/RealtimeGuard.h) sees the C library's allocation and lock
// functions as well as operator new, on the guarded thread only.
#include "tests/unit/EngineTestSupport.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine_test;

namespace
{
/** Keeps the compiler from removing an allocation whose block is never used. */
void escape (const void* block)
{
    // The statement emits no instruction, but it takes the pointer as input and claims to touch
    // memory, so the compiler has to assume the block is used.
    asm volatile ("" : : "g"(block) : "memory");
}

/** What a call must be seen as, and what the guard needs to see it. */
enum class Seen
{
    allocation,
    release,
    lock
};

// Operator new is counted as seen everywhere; the other two depend on what the guard can observe
// on the platform, which unseenReason asks it.
enum class Needs
{
    operatorNew,
    mallocFamily,
    locks
};

struct InjectedCall
{
    const char* name;
    Seen seen;
    Needs needs;
    std::function<void()> call;
    // A lower bound and not an exact number, since one call may pass through several counted
    // functions.
    int atLeast = 1;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside InjectedCall.
// Without it a failing case would be printed as raw bytes.
void PrintTo (const InjectedCall& call, std::ostream* stream)
{
    *stream << call.name;
}

int countOf (const realtime::Counts& counts, Seen seen)
{
    return seen == Seen::allocation ? counts.allocations : seen == Seen::release ? counts.releases : counts.locks;
}

std::string unseenReason (Needs needs)
{
    // An empty string means the guard can see the call; otherwise the result is the reason the
    // test gives for skipping.
    const auto seen = needs == Needs::operatorNew || (needs == Needs::mallocFamily ? realtime::seesTheMallocFamily() : realtime::seesLocks());
    return seen ? std::string() : realtime::whatIsNotSeen();
}

// Aligned more strictly than ordinary new guarantees, so that new and delete go through the
// overloads that take an alignment.
struct alignas (64) CacheLine
{
    float samples[16];
};

// Kept outside the calls so that only what the call itself does is counted.
std::mutex mutex;
std::shared_mutex sharedMutex;
std::condition_variable condition;
juce::CriticalSection criticalSection;
juce::AudioBuffer<float> smallBuffer (2, 64);
std::vector<float> smallVector (4);
// This and objectToDelete own one block each from prepareTheCalls until the injected call releases
// it. The allocation is made beforehand so that the guarded call consists of the release alone.
void* blockToFree = nullptr;
int* objectToDelete = nullptr;

const std::vector<InjectedCall>& injectedCalls()
{
    static const std::vector<InjectedCall> calls {
        { "Malloc", Seen::allocation, Needs::mallocFamily, [] { void* b = std::malloc (64); escape (b); std::free (b); } },
        { "Calloc", Seen::allocation, Needs::mallocFamily, [] { void* b = std::calloc (4, 16); escape (b); std::free (b); } },
        { "Realloc", Seen::allocation, Needs::mallocFamily, [] { void* b = std::realloc (nullptr, 64); escape (b); std::free (b); } },
#ifndef _WIN32
        { "AlignedAlloc", Seen::allocation, Needs::mallocFamily, [] { void* b = std::aligned_alloc (64, 64); escape (b); std::free (b); } },
        { "PosixMemalign", Seen::allocation, Needs::mallocFamily, []
          {
              void* b = nullptr;
              if (posix_memalign (&b, 64, 64) == 0)
                  escape (b);
              std::free (b);
          } },
#endif
        { "Free", Seen::release, Needs::mallocFamily, [] { std::free (std::exchange (blockToFree, nullptr)); } },
        { "OperatorNew", Seen::allocation, Needs::operatorNew, [] { auto* o = new int (3); escape (o); delete o; } },
        { "OperatorNewArray", Seen::allocation, Needs::operatorNew, [] { auto* o = new int[8]; escape (o); delete[] o; } },
        { "NothrowNew", Seen::allocation, Needs::operatorNew, [] { auto* o = new (std::nothrow) int (3); escape (o); delete o; } },
        { "AlignedNew", Seen::allocation, Needs::operatorNew, [] { auto* o = new CacheLine(); escape (o); delete o; } },
        { "OperatorDelete", Seen::release, Needs::operatorNew, [] { delete std::exchange (objectToDelete, nullptr); } },
        { "AudioBufferSetSize", Seen::allocation, Needs::mallocFamily, [] { smallBuffer.setSize (2, 4096); } },
        { "VectorGrowth", Seen::allocation, Needs::operatorNew, [] { smallVector.resize (4096); } },
        { "StringGrowth", Seen::allocation, Needs::operatorNew, []
          {
              // 200 characters are too many for the string's built-in buffer, so the text has to
              // go onto the heap.
              std::string text (200, 'x');
              escape (text.data());
          } },
        { "StdMutex", Seen::lock, Needs::locks, [] { const std::lock_guard<std::mutex> held (mutex); } },
        { "StdMutexTryLock", Seen::lock, Needs::locks, []
          {
              // Trying counts as a lock as well, although it never waits.
              if (mutex.try_lock())
                  mutex.unlock();
          } },
        { "JuceCriticalSection", Seen::lock, Needs::locks, [] { const juce::ScopedLock held (criticalSection); } },
        { "SharedMutexReading", Seen::lock, Needs::locks, [] { const std::shared_lock<std::shared_mutex> held (sharedMutex); } },
        { "SharedMutexWriting", Seen::lock, Needs::locks, [] { const std::unique_lock<std::shared_mutex> held (sharedMutex); } },
        // The mutex it waits on, then the wait.
        { "ConditionVariableWait", Seen::lock, Needs::locks, []
          {
              std::unique_lock<std::mutex> held (mutex);
              // Nobody notifies the condition, so the short timeout is what ends the wait.
              condition.wait_for (held, std::chrono::microseconds (1));
          }, 2 },
    };
    return calls;
}

/** Sets up the state the calls work on, outside any guarded section. */
void prepareTheCalls()
{
    // Back to 64 samples, so that the call's 4096 need new memory each time it runs.
    smallBuffer.setSize (2, 64);
    smallVector.assign (4, 0.0f);
    // assign keeps the capacity of an earlier resize to 4096, and with that capacity the next
    // VectorGrowth would not allocate. Giving it back makes the call repeatable.
    smallVector.shrink_to_fit();
    // The new block is stored and the old one freed. If a call has already freed it, the old
    // pointer is null and free does nothing, so preparing again neither leaks nor frees twice. The
    // object below works the same way.
    std::free (std::exchange (blockToFree, std::malloc (64)));
    delete std::exchange (objectToDelete, new int (7));
}

class RealtimeGuardCatches : public ::testing::TestWithParam<InjectedCall>
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a platform on which the guard
        // cannot see a kind of call reports a skip and not a failure.
        if (const auto reason = unseenReason (GetParam().needs); ! reason.empty())
            GTEST_SKIP() << reason;

        prepareTheCalls();
        // Taking the findings also clears them. The result is dropped here so that each test
        // starts from zero.
        realtime::takeFindings();
    }
};

TEST_P (RealtimeGuardCatches, TheCallOnTheGuardedThread)
{
    {
        // The section ends with the inner block, before the findings are read, because the checks
        // and their messages may allocate themselves.
        const realtime::GuardedSection guard;
        GetParam().call();
    }

    const auto findings = realtime::takeFindings();
    EXPECT_GE (countOf (findings.everywhere, GetParam().seen), GetParam().atLeast) << realtime::describe (findings.everywhere);
}

TEST_P (RealtimeGuardCatches, NothingOutsideAGuardedSectionNorOnAnotherThread)
{
    // First half: the guarded kind of call on this thread, with no section open. It uses up the
    // prepared state, which is why that is set up again before the second half.
    GetParam().call();

    // A guarded thread waits, without a lock, while another thread makes the call.
    prepareTheCalls();
    // Goes from 0, the other thread waits, to 1, this thread is guarded, to 2, the call is done.
    // The call is thus certain to fall inside the guarded section of this thread.
    std::atomic<int> step { 0 };
    // Started before the section opens, since creating a thread may allocate; it is joined after
    // the section for a like reason.
    std::thread other ([&step]
    {
        while (step.load() == 0)
            std::this_thread::yield();

        GetParam().call();
        step = 2;
    });

    {
        const realtime::GuardedSection guard;
        step = 1;

        // Spins on the atomic, because waiting on a mutex or a condition would itself be a
        // finding.
        while (step.load() != 2)
            std::this_thread::yield();
    }

    other.join();

    const auto findings = realtime::takeFindings();
    EXPECT_TRUE (findings.everywhere.isClean()) << realtime::describe (findings.everywhere) << "\n" << findings.firstEverywhere;
}

// GoogleTest allows only letters, digits and underscores in a case name and requires each to be
// unique, which the names in the list must respect.
INSTANTIATE_TEST_SUITE_P (EveryForbiddenCall, RealtimeGuardCatches, ::testing::ValuesIn (injectedCalls()),
                          [] (const ::testing::TestParamInfo<InjectedCall>& call) { return std::string (call.param.name); });

/** Runs blocks of a processor's audio through the guard, with the parameters and transport a host
    changes between them; everything but processBlock runs unguarded. */
struct GuardedBlocks
{
    // The signal is made here, outside any guarded section, and copied into the working buffer for
    // each block.
    GuardedBlocks (VexmoraAudioProcessor& processorToUse, int blockSizeToUse)
        : processor (processorToUse), blockSize (blockSizeToUse), signal (makeSignal (2, blockSizeToUse)), buffer (2, blockSizeToUse)
    {
        processor.setPlayHead (&playHead);
    }

    // The processor keeps a pointer to the play head and outlives this object, so the pointer is
    // taken back before the play head goes.
    ~GuardedBlocks() { processor.setPlayHead (nullptr); }

    void process (int numBlocks, const std::function<void()>& betweenBlocks = {})
    {
        const Values settings[] { { 1, 1, 1, 1, 1, 1 }, { 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f }, { 0.6f, 0.2f, 0.7f, 0.9f, 0.8f, 0.5f },
                                  { 0, 0, 0, 0, 0, 0 } };

        for (int block = 0; block < numBlocks; ++block, ++blocksDone)
        {
            // The settings change every ten blocks and start over after forty.
            setValues (processor, settings[(blocksDone / 10) % 4]);
            // The tempo switches between 120 and 97 every 25 blocks, and the transport stands
            // still for the first five blocks of every thirty.
            playHead.bpm = blocksDone % 50 < 25 ? std::optional<double> (120.0) : std::optional<double> (97.0);
            playHead.playing = blocksDone % 30 >= 5;

            // Hosts also send blocks shorter than the one they prepared for.
            const int lengths[] { blockSize, blockSize / 2, 1, blockSize - 1, 0 };
            // Four blocks of five have the full length, and every fifth takes the next entry of
            // the list: block 4 is full, block 9 half, block 14 one sample, block 19 one short,
            // block 24 empty. With blocks of 256 that is 256, 128, 1, 255 and 0 samples.
            const auto length = lengths[blocksDone % 5 == 4 ? (blocksDone / 5) % 5 : 0];
            // The last argument keeps the memory the buffer already has. Contents are not kept, as
            // the copy below fills them anew; processBlock works in place and would otherwise be
            // fed its own output.
            buffer.setSize (2, length, false, false, true);

            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, signal, channel, 0, length);

            {
                // The inner block limits the guard to processBlock, leaving the preparation above
                // and betweenBlocks below unguarded.
                const realtime::GuardedSection guard;
                processor.processBlock (buffer, midi);
            }

            if (betweenBlocks != nullptr)
                betweenBlocks();
        }
    }

    VexmoraAudioProcessor& processor;
    const int blockSize;
    TestPlayHead playHead;
    juce::AudioBuffer<float> signal, buffer;
    juce::MidiBuffer midi;
    // Carries on from one call of process to the next: after process (60) the following run begins
    // with the third setting, as (60 / 10) % 4 is 2.
    int blocksDone = 0;
};

/** A state with other values and damage marks, as a host restores one from its project. */
juce::MemoryBlock otherState()
{
    // The state is saved by a real processor and opened as XML to add a mark, so everything else
    // in it has the form setStateInformation expects.
    VexmoraAudioProcessor donor;
    setValues (donor, { 0.25f, 0.75f, 0.5f, 0.125f, 1.0f, 0.375f });
    juce::MemoryBlock saved;
    donor.getStateInformation (saved);

    auto xml = VexmoraAudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    // The new elements belong to their parent, so these plain pointers are valid as long as xml is
    // and must not be deleted.
    auto* marks = xml->createNewChildElement ("DamageMarks");
    auto* mark = marks->createNewChildElement ("Mark");
    mark->setAttribute ("zone", 2);
    mark->setAttribute ("x", 100.0);
    mark->setAttribute ("y", 60.0);
    mark->setAttribute ("radius", 12.0);
    mark->setAttribute ("strength", 0.8);

    juce::MemoryBlock restored;
    VexmoraAudioProcessor::copyXmlToBinary (*xml, restored);
    return restored;
}

void expectClean (const char* when)
{
    // Taking the findings clears them, so each call judges just the blocks run since the previous
    // one.
    const auto findings = realtime::takeFindings();
    EXPECT_TRUE (findings.everywhere.isClean()) << when << ": " << realtime::describe (findings.everywhere) << "\n" << findings.firstEverywhere;
}

// Meant as the last step of a test: what the guard can see has been checked by then, and a failure
// already recorded still counts. GTEST_SKIP returns from this function only, not from the test
// that calls it.
void skipWhatIsNotSeen()
{
    if (! realtime::seesTheMallocFamily() || ! realtime::seesLocks())
        GTEST_SKIP() << "only part was checked: " << realtime::whatIsNotSeen();
}
} // namespace

TEST (EngineAllocation, ProcessBlockAllocatesNothingFromAFreshInstancesFirstBlockAtEveryRateAndBlockSize)
{
    const auto restored = otherState();

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (const auto blockSize : { 32, 64, 128, 256, 512, 1024 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples");
            // A new processor for each of the 24 combinations, so that anything set up lazily on
            // first use would be caught every time.
            VexmoraAudioProcessor processor;
            processor.prepareToPlay (rate, blockSize);
            // Drops whatever was recorded before, so that the findings begin with the first block.
            realtime::takeFindings();

            GuardedBlocks blocks (processor, blockSize);
            // Sixty blocks pass through all four settings, both tempos, a stopped and a running
            // transport, and each block length.
            blocks.process (60);
            expectClean ("from the first block");

            // A host restores its project between blocks, then audio goes on.
            processor.setStateInformation (restored.getData(), (int) restored.getSize());
            blocks.process (30);
            expectClean ("after a state restore");
            processor.releaseResources();
        }

    skipWhatIsNotSeen();
}

TEST (EngineAllocation, ProcessBlockAllocatesNothingWithTheEditorOpenAndAfterItClosed)
{
    VexmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const auto restored = otherState();
    GuardedBlocks blocks (processor, 256);
    realtime::takeFindings();

    {
        // The caller owns the editor JUCE returns. Leaving this scope destroys it while the
        // processor lives on, which the last run of blocks relies on.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        blocks.process (60);
        expectClean ("with the editor open");

        processor.setStateInformation (restored.getData(), (int) restored.getSize());
        blocks.process (30);
        expectClean ("with the editor open, after a state restore");
    }

    // The same GuardedBlocks goes on, so these blocks follow the earlier ones without a new
    // prepareToPlay.
    blocks.process (30);
    expectClean ("after the editor closed");
    processor.releaseResources();
    skipWhatIsNotSeen();
}
