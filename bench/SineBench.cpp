#include "engine/ChainSettings.h"
#include "engine/PortableSine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

// The sines of one stereo 512-sample block, with the oscillator's arguments, through the C library's
// sinf and through the portable sine. Where the C library is glibc the chain calls the first,
// elsewhere the second.
namespace
{
constexpr int sinesPerBlock = 2 * 512;

std::array<float, sinesPerBlock> oscillatorArguments()
{
    std::array<float, sinesPerBlock> arguments {};
    for (int i = 0; i < sinesPerBlock; ++i)
        arguments[(size_t) i] = (float) (i % 2) * 0.7f + vexmora::engine::twoPi * (float) (i / 2) / (float) (sinesPerBlock / 2);
    return arguments;
}

template <float (*sine) (float)>
void sinesOfABlock (benchmark::State& state)
{
    const auto arguments = oscillatorArguments();

    for (auto _ : state)
        for (const auto x : arguments)
            benchmark::DoNotOptimize (sine (x));

    state.SetItemsProcessed (state.iterations() * sinesPerBlock);
}

float librarySine (float x) { return std::sin (x); }

void BM_LibrarySine (benchmark::State& state) { sinesOfABlock<librarySine> (state); }
void BM_PortableSine (benchmark::State& state) { sinesOfABlock<vexmora::engine::portableSine> (state); }
} // namespace

BENCHMARK (BM_LibrarySine);
BENCHMARK (BM_PortableSine);
