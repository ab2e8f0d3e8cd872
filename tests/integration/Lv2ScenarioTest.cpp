/*
 * Plays each shared scenario through an LV2 instance, once for each way a host sends the position,
 * and checks that the output has no unclean samples, does change and can be written out.
 */
#include "HostScenario.h"
#include "Lv2Harness.h"

#include <gtest/gtest.h>

TEST (HostedLv2Scenario, PlaysEveryScenarioAndLeavesItsOutput)
{
    // Most hosts send the position only when it changes; some send it with every block.
    const std::pair<lv2host::PositionUpdates, const char*> hostKinds[] { { lv2host::PositionUpdates::whenChanged, "lv2" },
                                                                         { lv2host::PositionUpdates::everyBlock, "lv2-every-block" } };

    for (const auto& [updates, hostName] : hostKinds)
    {
        const auto format = harness::lv2Format (updates);

        for (const auto& s : scenario::all())
        {
            SCOPED_TRACE (s.name + " as " + hostName);
            // Each scenario gets an instance of its own, at its own rate and block size. A null
            // one ends the whole test, because the next step dereferences it.
            const auto instance = format->load (s.sampleRate, s.maxBlockSize);
            ASSERT_NE (instance, nullptr);
            const auto played = scenario::play (s, *instance);

            EXPECT_EQ (played.uncleanSamples, 0);
            EXPECT_GT (played.largestChange, 0.01f);
            EXPECT_TRUE (scenario::writeOutput (s, hostName, played));
        }
    }
}
