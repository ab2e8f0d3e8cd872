/*
 * Runs the registered benchmarks while JUCE's GUI stays initialised, and returns 1 before running
 * them if an argument isn't recognised.
 */
#include "support/HeadlessDisplay.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    keepHeadlessUnlessDisplayGiven();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
