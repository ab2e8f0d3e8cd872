/*
 * Loads a new VST3 instance for each scenario at that scenario's sample rate and block size, plays
 * it, then checks the unclean-sample count, the largest change and the writing of the output.
 */
#include "HostScenario.h"
#include "Vst3Harness.h"

#include <gtest/gtest.h>

TEST (HostedVexmoraScenario, PlaysEveryScenarioAndLeavesItsOutput)
{
    const auto format = harness::vst3Format();

    for (const auto& s : scenario::all())
    {
        SCOPED_TRACE (s.name);
        const auto played = [&]
        {
            const auto instance = format->load (s.sampleRate, s.maxBlockSize);
            return instance != nullptr ? scenario::play (s, *instance) : scenario::Played {};
        }();

        EXPECT_EQ (played.uncleanSamples, 0);
        EXPECT_GT (played.largestChange, 0.01f);
        EXPECT_TRUE (scenario::writeOutput (s, "vst3", played));
    }
}
