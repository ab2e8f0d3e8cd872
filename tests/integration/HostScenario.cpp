/*
 * Runs scripted sessions through whatever plug-in format sits behind the Host interface. The
 * scenario table supplies the data, and play pushes it through a host block by block, gathering
 * the output in a Played. That result then goes to disk, one raw file per scenario and host. The
 * input depends only on the sample position and rate, so hosts given the same scenario receive
 * identical samples.
 */
#include "HostScenario.h"

#include "HostedCommon.h"

#include <cmath>

namespace scenario
{
const std::vector<Scenario>& all()
{
    // Tempos are exact in single precision: LV2 hosts send the tempo as a float, VST3 hosts as a double.
    constexpr Values rest { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    constexpr Values allSix { 0.35f, 0.6f, 0.45f, 0.3f, 0.55f, 0.4f };
    constexpr Values repeatAndEcho { 0.0f, 0.2f, 0.0f, 0.05f, 0.0f, 0.0f };
    constexpr Values deepRepeat { 0.1f, 0.9f, 0.2f, 0.0f, 0.0f, 0.3f };
    constexpr Values allSixHigh { 0.8f, 0.35f, 0.7f, 0.12f, 0.25f, 0.9f };
    constexpr Values crushAndDrive { 1.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.0f };

    // Static, so the returned reference stays valid after the call. Keep each segment's block size
    // within its scenario's largest one: the second scenario declares 1024 and uses 333, 1024, 17,
    // 1 and 700.
    static const std::vector<Scenario> scenarios {
        { "all-six-start-at-90-bpm", 44100.0, 512,
          { { 20, 512, allSix, 90.0, false },
            { 200, 512, allSix, 90.0, true } } },
        { "tempo-changes-in-odd-blocks", 48000.0, 1024,
          { { 50, 333, repeatAndEcho, 140.0, true },
            { 80, 1024, deepRepeat, 75.0, true },
            { 100, 17, deepRepeat, 127.25, true },
            { 30, 1, deepRepeat, 127.25, false },
            { 60, 700, allSixHigh, 174.0, true } } },
        { "values-change-without-tempo", 96000.0, 64,
          { { 300, 64, rest, std::nullopt, false },
            { 300, 64, crushAndDrive, std::nullopt, false },
            { 300, 48, allSix, std::nullopt, false },
            { 300, 64, rest, std::nullopt, false } } },
    };
    return scenarios;
}

Played play (const Scenario& scenario, Host& host)
{
    Played played;
    // Carries on across segments, so a change of block size leaves no jump in the input: 50 blocks
    // of 333 samples make the next segment start at sample 16650.
    juce::int64 position = 0;

    for (const auto& segment : scenario.segments)
    {
        host.setValues (segment.values);
        host.setTransport (segment.bpm, segment.playing);

        for (int block = 0; block < segment.numBlocks; ++block)
        {
            juce::AudioBuffer<float> buffer (2, segment.blockSize);
            hosted::fillWithTestSignal (buffer, 2, segment.blockSize, scenario.sampleRate, position);
            // The host overwrites the buffer in place, so the input is copied first for the
            // comparison below.
            const auto input = buffer;
            host.process (buffer);
            played.uncleanSamples += hosted::countUncleanSamples (buffer, 2, segment.blockSize);

            for (int i = 0; i < segment.blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto sample = buffer.getSample (channel, i);
                    played.output.push_back (sample);
                    // std::max keeps its first argument when the second is NaN, so a NaN output
                    // leaves this figure alone and shows only in uncleanSamples.
                    played.largestChange = std::max (played.largestChange, std::abs (sample - input.getSample (channel, i)));
                }

            position += segment.blockSize;
        }
    }

    return played;
}

juce::File outputFolder()
{
    return juce::File (VEXMORA_SCENARIO_OUTPUT_DIR);
}

bool writeOutput (const Scenario& scenario, const std::string& hostName, const Played& played)
{
    const auto file = outputFolder().getChildFile (scenario.name + "." + hostName + ".f32");
    // JUCE's FileOutputStream appends to an existing file, so an earlier run's output has to go
    // first.
    file.deleteFile();

    if (! outputFolder().createDirectory())
        return false;

    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    for (const auto sample : played.output)
        stream.writeFloat (sample); // little-endian, as JUCE writes on every platform

    return stream.getStatus().wasOk();
}
} // namespace scenario
