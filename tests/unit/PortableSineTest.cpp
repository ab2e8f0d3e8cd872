#include "engine/ChainSettings.h"
#include "engine/PortableSine.h"
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace vexmora::engine;

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

float floatWithBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// The non-negative floats are ordered as their bit patterns, so the domain's floats are the
// patterns from 0 up to its end's.
const std::uint32_t domainBitsEnd = bitsOf (portableSineDomainEnd);
constexpr int pieceCount = 64;

/** perPiece (firstBits, endBits) for each of the domain's pieces on as many threads as there are
    cores (up to 8), the results in the pieces' order. */
template <typename Result, typename PerPiece>
std::vector<Result> overDomainPieces (PerPiece perPiece)
{
    std::vector<Result> results ((size_t) pieceCount);
    std::atomic<int> nextPiece { 0 };
    const auto threadCount = std::clamp ((int) std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&]
        {
            for (auto piece = nextPiece++; piece < pieceCount; piece = nextPiece++)
            {
                const auto first = (std::uint32_t) ((std::uint64_t) domainBitsEnd * (std::uint64_t) piece / pieceCount);
                const auto end = (std::uint32_t) ((std::uint64_t) domainBitsEnd * (std::uint64_t) (piece + 1) / pieceCount);
                results[(size_t) piece] = perPiece (first, end);
            }
        });

    for (auto& thread : threads)
        thread.join();

    return results;
}

constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325u;
constexpr std::uint64_t fnvPrime = 0x100000001b3u;

std::uint64_t hashStep (std::uint64_t hash, std::uint64_t word)
{
    return (hash ^ word) * fnvPrime;
}

/** An FNV-1a hash of sine's result for every float of the domain in order, taken piece by piece and
    then over the pieces' hashes, so that it does not depend on the threads. */
template <typename Sine>
std::uint64_t digestOfDomain (Sine sine)
{
    const auto pieceHashes = overDomainPieces<std::uint64_t> ([&] (std::uint32_t first, std::uint32_t end)
    {
        auto hash = fnvOffset;
        for (auto bits = first; bits < end; ++bits)
            hash = hashStep (hash, bitsOf (sine (floatWithBits (bits))));
        return hash;
    });

    auto hash = fnvOffset;
    for (const auto pieceHash : pieceHashes)
        hash = hashStep (hash, pieceHash);
    return hash;
}

// What digestOfDomain gives for glibc 2.36's sinf on x86-64 (Debian 12), with FMA or without.
constexpr std::uint64_t glibcSinfDigest = 0x1880893b2bf5e2a6u;

float librarySine (float x)
{
    return std::sin (x);
}

struct Mismatches
{
    std::uint64_t count = 0;
    std::uint32_t firstBits = 0;
};

constexpr bool runsOnGlibc =
   #if defined (__GLIBC__)
    true;
   #else
    false;
   #endif
} // namespace

TEST (PortableSine, GivesGlibcsSinfForEveryFloatOfTheDomain)
{
    if (! runsOnGlibc)
        GTEST_SKIP() << "glibc's sinf is the reference; elsewhere PortableSine.GivesTheRecordedGlibcResults checks";

    const auto pieces = overDomainPieces<Mismatches> ([] (std::uint32_t first, std::uint32_t end)
    {
        Mismatches found;
        for (auto bits = first; bits < end; ++bits)
        {
            const auto x = floatWithBits (bits);
            if (bitsOf (portableSine (x)) != bitsOf (librarySine (x)) && found.count++ == 0)
                found.firstBits = bits;
        }
        return found;
    });

    const auto firstFound = std::find_if (pieces.begin(), pieces.end(), [] (const Mismatches& m) { return m.count > 0; });
    std::uint64_t total = 0;
    for (const auto& piece : pieces)
        total += piece.count;

    ASSERT_EQ (total, 0u) << "first at " << floatWithBits (firstFound->firstBits) << " (bits " << firstFound->firstBits << "): "
                          << portableSine (floatWithBits (firstFound->firstBits)) << " against "
                          << librarySine (floatWithBits (firstFound->firstBits));
}

TEST (PortableSine, TheRecordedDigestIsGlibcsSinf)
{
    if (! runsOnGlibc)
        GTEST_SKIP() << "needs glibc's sinf";

    EXPECT_EQ (digestOfDomain (librarySine), glibcSinfDigest);
}

// Where glibc is absent (the Windows build under Wine), this is the exhaustive check.
TEST (PortableSine, GivesTheRecordedGlibcResults)
{
    EXPECT_EQ (digestOfDomain (portableSine), glibcSinfDigest);
}

TEST (PortableSine, OutsideTheDomainItIsTheCLibrarysSine)
{
    const float outside[] { -0.0f, -std::numeric_limits<float>::denorm_min(), -1.0f, -7.5f, portableSineDomainEnd, 100.0f, 1.0e30f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    for (const auto x : outside)
        EXPECT_EQ (bitsOf (portableSine (x)), bitsOf (librarySine (x))) << x;

    EXPECT_TRUE (std::isnan (portableSine (std::numeric_limits<float>::quiet_NaN())));
}

// The oscillator's phase wraps once it passes 2 pi, and the second channel's sine is 0.7 ahead.
TEST (PortableSine, TheOscillatorStaysInsideTheDomain)
{
    EXPECT_LT (1.0f * 0.7f + twoPi, portableSineDomainEnd);

    // The lowest rate the chain runs at takes the largest phase steps.
    VexmoraAudioProcessor processor;
    processor.prepareToPlay (196.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        const auto phase = EngineStateProbe::lfoPhase (processor);
        ASSERT_GE (phase, 0.0f) << "after block " << block;
        ASSERT_LE (phase, twoPi) << "after block " << block;
    }
}
