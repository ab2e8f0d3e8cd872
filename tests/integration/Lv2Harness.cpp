/*
 * Adapts the lilv host to the harness interfaces, so tests written for any plug-in format can
 * drive the LV2 build. Lv2Format owns the world and makes the instances, which refer to that
 * world, so the format must outlive them. Parameter indices become property URIs, and a project is
 * the bare value stored under the plug-in's state key.
 */
#include "Lv2Harness.h"

#include "HostedCommon.h"

namespace harness
{
namespace
{
class Lv2Instance : public HostedInstance
{
public:
    Lv2Instance (lv2host::World& world, double sampleRate, int maxBlockSize, lv2host::PositionUpdates updates)
        : instance (world, sampleRate, maxBlockSize, updates)
    {
    }

    bool isValid() const { return instance.isValid(); }

    void setParameter (size_t index, float value) override
    {
        instance.setParameter (lv2host::parameterUri (hosted::parameterIds[index]), value);
        // Noted at once, because the plug-in does not report back values that the host itself has
        // set. The message itself waits for the next process call.
        known[index] = value;
    }

    void setBypassed (bool bypassed) override { instance.setEnabled (! bypassed); }
    void setTransport (std::optional<double> bpm, bool playing) override { instance.setTransport ({ bpm, playing }); }

    void process (juce::AudioBuffer<float>& block) override
    {
        // Reports are read after the block has run. When one block reports a parameter twice, the
        // later value stays; a property that matches none of the six is ignored.
        instance.process (block, block.getNumSamples());

        // The plug-in tells its host the values it has taken from elsewhere, such as a restored state.
        for (const auto& reported : instance.takeReportedValues())
            for (size_t i = 0; i < known.size(); ++i)
                if (reported.property == lv2host::parameterUri (hosted::parameterIds[i]))
                    known[i] = reported.value;
    }

    juce::MemoryBlock save() override { return lv2host::storedValueOf (instance.storeState()); }
    // The counterpart of save: it puts the bare value back under the same key, as a string,
    // without checking its contents.
    void restore (const juce::MemoryBlock& project) override { lv2host::restoreStoredState (instance, lv2host::storedStateWithValue (project)); }
    std::unique_ptr<juce::XmlElement> processorState() override { return lv2host::processorStateOf (instance.storeState()); }
    std::array<float, 6> valuesTheHostKnows() override { return known; }
    double latencySamples() override { return instance.reportedLatency(); }

private:
    lv2host::Instance instance;
    // Holds zeros, not the plug-in's defaults, until a value is set or reported.
    std::array<float, 6> known {};
};

class Lv2Format : public Format
{
public:
    explicit Lv2Format (lv2host::PositionUpdates updatesToUse) : updates (updatesToUse) {}

    std::unique_ptr<HostedInstance> load (double sampleRate, int maxBlockSize) override
    {
        auto instance = std::make_unique<Lv2Instance> (world, sampleRate, maxBlockSize, updates);
        // An instance that could not be created is destroyed here, and the caller gets null.
        return instance->isValid() ? std::move (instance) : nullptr;
    }

    juce::MemoryBlock projectWithProcessorState (const juce::MemoryBlock& processorBlob) override
    {
        return lv2host::storedValueOf (lv2host::storedStateWithBlob (processorBlob));
    }

    juce::File moduleFile() override
    {
        // An empty file when the world did not find the plug-in.
        return world.vexmora() != nullptr ? lv2host::fileOf (lilv_plugin_get_library_uri (world.vexmora())) : juce::File();
    }

private:
    lv2host::World world;
    const lv2host::PositionUpdates updates;
};
} // namespace

std::unique_ptr<Format> lv2Format (lv2host::PositionUpdates updates)
{
    return std::make_unique<Lv2Format> (updates);
}
} // namespace harness
