/*
 * Measures how far ahead of real time the plugin's whole processing runs, with every parameter at
 * one shared value, beside a bare JUCE reverb. Each benchmark sets up its processor or reverb
 * once, outside the timing. The loop then copies a constant input into a work buffer and processes
 * it in place, so both sides pay for the copy.
 */
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// processBlock at 48 kHz, stereo, 512-sample blocks, against juce::dsp::Reverb alone on the same
// buffers. Each reports "realtime": seconds of audio processed per second of CPU time.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (2, blockSize);
    // The channel number shifts the phase by one radian, so left and right differ.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.5f * std::sin (0.031f * (float) i + (float) ch));
    return input;
}

void reportRealTime (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    // The library multiplies this by the iterations and divides by the CPU time: a block lasts 512
    // / 48000 s, about 10.67 ms, so one processed in 0.1 ms reports about 107.
    state.counters["realtime"] = benchmark::Counter ((double) blockSize / sampleRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void processChain (benchmark::State& state, float value)
{
    VexmoraAudioProcessor processor;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (value);

    processor.prepareToPlay (sampleRate, blockSize);
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // Processing overwrites the buffer; without a fresh copy each block would be fed the
        // previous output.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTime (state);
}

void BM_ChainAllZero (benchmark::State& state) { processChain (state, 0.0f); }
void BM_ChainAllOne (benchmark::State& state) { processChain (state, 1.0f); }
void BM_ChainTypicalMix (benchmark::State& state) { processChain (state, 0.3f); }

void BM_ReverbAlone (benchmark::State& state)
{
    juce::dsp::Reverb reverb;
    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    reverb.reset();

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        reverb.setParameters ({});
        juce::dsp::AudioBlock<float> block (buffer);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTime (state);
}
} // namespace

BENCHMARK (BM_ReverbAlone);
BENCHMARK (BM_ChainAllZero);
BENCHMARK (BM_ChainAllOne);
BENCHMARK (BM_ChainTypicalMix);
