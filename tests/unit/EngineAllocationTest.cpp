// processBlock must not allocate: global new/delete are replaced here with versions that count
// calls made on this thread while counting is switched on.
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
// One flag and one count per thread, so allocations on other threads do not disturb the result and
// no locking is needed.
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;

void* countedAllocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    // malloc (0) may return null, which would be taken for a failure; asking for one byte avoids
    // that.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
// Reports failure by returning null, as this form must not throw.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingAllocations)
        ++allocationCount;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
// Every form of new above takes its memory from malloc, so every form of delete has to hand it to
// free.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

using namespace engine_test;

TEST (EngineAllocation, CounterSeesAnAllocation)
{
    countingAllocations = true;
    auto* probe = new int (3);
    // Switched off before the checks, because the test framework may allocate too.
    countingAllocations = false;
    delete probe;

    EXPECT_EQ (allocationCount, 1);
    allocationCount = 0;
}

TEST (EngineAllocation, ProcessBlockAllocatesNothing)
{
    constexpr int blockSize = 256;
    VexmoraAudioProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, blockSize);

    auto signal = makeSignal (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Each setting lasts 100 blocks and comes round twice in 600.
    const Values settings[] { { 1, 1, 1, 1, 1, 1 }, { 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f }, { 0.6f, 0.2f, 0.7f, 0.9f, 0.8f, 0.5f } };

    allocationCount = 0;
    for (int block = 0; block < 600; ++block)
    {
        setValues (processor, settings[(block / 100) % 3]);
        // The tempo changes every 25 blocks, and the transport stands still for the first 10 of
        // every 120, so the counted calls include tempo jumps, stops and starts.
        playHead.bpm = block % 50 < 25 ? 120.0 : 97.0;
        playHead.playing = block % 120 >= 10;
        buffer.makeCopyOf (signal, true);

        // Only processBlock is counted; setting the parameters and refilling the buffer stay
        // outside.
        countingAllocations = true;
        processor.processBlock (buffer, midi);
        countingAllocations = false;
    }

    EXPECT_EQ (allocationCount, 0);
}
