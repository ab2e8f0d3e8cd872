/*
 * Plays the shared scenarios through hosted LV2 instances and writes out what they produce. The
 * scenario player knows only the scenario::Host interface; an adapter forwards its values,
 * transport and audio blocks to an lv2host::Instance. The test runs each scenario once per kind of
 * position update, with a new instance each time, so no sound or parameter value carries over from
 * the run before.
 */
#include "HostScenario.h"
#include "HostedCommon.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

namespace
{
/** The scenario's host side in LV2 terms: patch:Set messages and time:Position on the control port. */
struct Lv2ScenarioHost : scenario::Host
{
    explicit Lv2ScenarioHost (lv2host::Instance& instanceToUse) : instance (instanceToUse) {}

    void setValues (const scenario::Values& values) override
    {
        // Values are matched to parameters by index, so a scenario's values must follow the order
        // of hosted::parameterIds.
        for (size_t i = 0; i < values.size(); ++i)
            instance.setParameter (lv2host::parameterUri (hosted::parameterIds[i]), values[i]);
    }

    void setTransport (std::optional<double> bpm, bool playing) override { instance.setTransport ({ bpm, playing }); }
    void process (juce::AudioBuffer<float>& block) override { instance.process (block, block.getNumSamples()); }

    // Not owned: the instance must outlive this host, so the test declares it first.
    lv2host::Instance& instance;
};
} // namespace

TEST (HostedLv2Scenario, PlaysEveryScenarioAndLeavesItsOutput)
{
    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    // Most hosts send the position only when it changes; some send it with every block.
    const std::pair<lv2host::PositionUpdates, const char*> hostKinds[] { { lv2host::PositionUpdates::whenChanged, "lv2" },
                                                                         { lv2host::PositionUpdates::everyBlock, "lv2-every-block" } };

    for (const auto& [updates, hostName] : hostKinds)
        for (const auto& s : scenario::all())
        {
            SCOPED_TRACE (s.name + " as " + hostName);
            lv2host::Instance instance (world, s.sampleRate, s.maxBlockSize, updates);
            ASSERT_TRUE (instance.isValid());
            Lv2ScenarioHost host (instance);
            const auto played = scenario::play (s, host);

            EXPECT_EQ (played.uncleanSamples, 0);
            EXPECT_GT (played.largestChange, 0.01f);
            EXPECT_TRUE (scenario::writeOutput (s, hostName, played));
        }
}
