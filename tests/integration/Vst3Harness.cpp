/*
 * Puts a VST3 plug-in, loaded through JUCE's hosting classes, behind the harness's Format and
 * HostedInstance interfaces. The format loads the plug-in and wraps it in an instance, which owns
 * it together with the play head it reads the transport from. A transport set between blocks holds
 * from the next block on, and the position moves on after each block that was played.
 */
#include "Vst3Harness.h"

#include "HostedVexmora.h"

namespace harness
{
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

        // Without a tempo the host reports no tempo, time signature or beat position at all. With
        // 120 bpm at 44100 Hz, frame 22050 is 0.5 seconds and so beat position 1.0.
        if (bpm.has_value())
        {
            info.setBpm (*bpm);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setPpqPosition ((double) frame / sampleRate * *bpm / 60.0);
        }

        return info;
    }

    double sampleRate = 44100.0;
    std::optional<double> bpm;
    bool playing = false;
    juce::int64 frame = 0;
};

class Vst3Instance : public HostedInstance
{
public:
    Vst3Instance (std::unique_ptr<juce::AudioPluginInstance> pluginToUse, double sampleRate, int maxBlockSize)
        : plugin (std::move (pluginToUse))
    {
        // The rate and the play head are set before prepareToPlay, so a position asked for from
        // there on is already right.
        playHead.sampleRate = sampleRate;
        plugin->setPlayHead (&playHead);
        plugin->prepareToPlay (sampleRate, maxBlockSize);
    }

    ~Vst3Instance() override
    {
        plugin->releaseResources();
        // The plug-in keeps a plain pointer to the play head, which is declared after it and so
        // destroyed first; the pointer is cleared before that happens.
        plugin->setPlayHead (nullptr);
    }

    void setParameter (size_t index, float value) override { plugin->getParameters()[(int) index]->setValueNotifyingHost (value); }
    void setBypassed (bool bypassed) override { plugin->getBypassParameter()->setValueNotifyingHost (bypassed ? 1.0f : 0.0f); }

    void setTransport (std::optional<double> bpm, bool playing) override
    {
        playHead.bpm = bpm;
        playHead.playing = playing;
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        juce::MidiBuffer midi;
        plugin->processBlock (block, midi);

        // Advanced after the block, so the plug-in sees the position of the block's first sample.
        // A stopped transport keeps its position.
        if (playHead.playing)
            playHead.frame += block.getNumSamples();
    }

    juce::MemoryBlock save() override
    {
        juce::MemoryBlock project;
        plugin->getStateInformation (project);
        return project;
    }

    void restore (const juce::MemoryBlock& project) override { plugin->setStateInformation (project.getData(), (int) project.getSize()); }
    std::unique_ptr<juce::XmlElement> processorState() override { return hosted::pluginStateOf (*plugin); }

    std::array<float, 6> valuesTheHostKnows() override
    {
        std::array<float, 6> values {};

        // Reads the host's parameter objects by the same index as setParameter, not the
        // processor's stored state.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = plugin->getParameters()[(int) i]->getValue();

        return values;
    }

    double latencySamples() override { return plugin->getLatencySamples(); }

private:
    const std::unique_ptr<juce::AudioPluginInstance> plugin;
    ScriptedPlayHead playHead;
};

class Vst3Format : public Format
{
public:
    std::unique_ptr<HostedInstance> load (double sampleRate, int maxBlockSize) override
    {
        auto plugin = hosted::loadInstance (sampleRate, maxBlockSize);
        // A failed load is passed on as null, which the caller has to check.
        return plugin != nullptr ? std::make_unique<Vst3Instance> (std::move (plugin), sampleRate, maxBlockSize) : nullptr;
    }

    juce::MemoryBlock projectWithProcessorState (const juce::MemoryBlock& processorBlob) override
    {
        return hosted::hostBlobWithComponentState (processorBlob);
    }

    juce::File moduleFile() override { return hosted::moduleFile(); }
};
} // namespace

std::unique_ptr<Format> vst3Format()
{
    return std::make_unique<Vst3Format>();
}
} // namespace harness
