/*
 * Plays each scenario from scenario::all() through its own freshly loaded VST3 instance and writes
 * the result under the label "vst3". Parameter values go straight to the plug-in, while tempo and
 * play state wait in a play head that the plug-in can query during processBlock.
 */
#include "HostScenario.h"
#include "HostedVexmora.h"

#include <gtest/gtest.h>

namespace
{
/** The transport as a VST3 host reports it, with every block. */
struct ScriptedPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (frame);
        info.setTimeInSeconds ((double) frame / sampleRate);
        info.setIsPlaying (playing);

        if (bpm.has_value())
        {
            info.setBpm (*bpm);
            info.setTimeSignature (TimeSignature { 4, 4 });
            // Quarter notes since frame 0 at the current tempo: 44100 frames at 44100 Hz and 120
            // bpm give 1.0 * 120 / 60 = 2.0.
            info.setPpqPosition ((double) frame / sampleRate * *bpm / 60.0);
        }

        return info;
    }

    double sampleRate = 44100.0;
    std::optional<double> bpm;
    bool playing = false;
    juce::int64 frame = 0;
};

/** The scenario's host side in VST3 terms: parameter changes and the process context of each block. */
struct Vst3ScenarioHost : scenario::Host
{
    Vst3ScenarioHost (juce::AudioPluginInstance& pluginToUse, double sampleRate) : plugin (pluginToUse)
    {
        playHead.sampleRate = sampleRate;
        plugin.setPlayHead (&playHead);
    }

    // The plug-in holds a plain pointer to a member of this object, so it is cleared before that
    // member is destroyed.
    ~Vst3ScenarioHost() override { plugin.setPlayHead (nullptr); }

    void setValues (const scenario::Values& values) override
    {
        for (size_t i = 0; i < values.size(); ++i)
            plugin.getParameters()[(int) i]->setValueNotifyingHost (values[i]);
    }

    void setTransport (std::optional<double> bpm, bool playing) override
    {
        playHead.bpm = bpm;
        playHead.playing = playing;
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        juce::MidiBuffer midi;
        plugin.processBlock (block, midi);

        // Moved on after the block, so the plug-in sees the position of the block's first sample.
        // A stopped transport keeps its frame.
        if (playHead.playing)
            playHead.frame += block.getNumSamples();
    }

    juce::AudioPluginInstance& plugin;
    ScriptedPlayHead playHead;
};
} // namespace

TEST (HostedVexmoraScenario, PlaysEveryScenarioAndLeavesItsOutput)
{
    for (const auto& s : scenario::all())
    {
        SCOPED_TRACE (s.name);
        const auto instance = hosted::loadInstance (s.sampleRate, s.maxBlockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (s.sampleRate, s.maxBlockSize);

        // The lambda ends the host's life early: its play head is detached before releaseResources
        // is called.
        const auto played = [&]
        {
            Vst3ScenarioHost host (*instance, s.sampleRate);
            return scenario::play (s, host);
        }();

        instance->releaseResources();
        EXPECT_EQ (played.uncleanSamples, 0);
        EXPECT_GT (played.largestChange, 0.01f);
        EXPECT_TRUE (scenario::writeOutput (s, "vst3", played));
    }
}
