#include "support/HeadlessDisplay.h"
#include "support/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace
{
/** Every test process gets a home and a temporary folder of its own, so the application-data and
    temporary folders of tests running in parallel never meet, and the user's own folders are never
    touched. */
class ProcessScratchHome
{
public:
    ProcessScratchHome()
    {
        std::error_code failed;
        const auto base = std::filesystem::temp_directory_path (failed);

        if (failed)
            return;

        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt)
        {
            const auto candidate = base / ("vexmora-test-home-" + std::to_string (std::random_device()()));

            if (std::filesystem::create_directory (candidate, failed))
                path = candidate;
        }

        if (path.empty())
            return;

        userHome.emplace (juce::File (juce::String (path.u8string())));
        const auto temporary = (path / "tmp").u8string();

        if (std::filesystem::create_directory (temporary, failed))
            for (const auto* name : { "TMPDIR", "TMP", "TEMP" })
                testsupport::setEnvironmentVariable (name, temporary);
    }

    ~ProcessScratchHome()
    {
        userHome.reset();
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

private:
    std::filesystem::path path;
    std::optional<testsupport::ScopedUserHome> userHome;
};

/** The exit code that VEXMORA_EXIT_CODE_WHEN_SKIPPED asks for, if set. A ctest entry that runs many
    cases in one process sets it to its SKIP_RETURN_CODE, so that a run whose cases passed but some
    skipped counts as skipped there, not as passed. */
std::optional<int> exitCodeWhenSkipped()
{
    if (const auto code = testsupport::environmentVariable ("VEXMORA_EXIT_CODE_WHEN_SKIPPED"))
        return std::atoi (code->c_str());

    return std::nullopt;
}
} // namespace

int main (int argc, char** argv)
{
    const auto skippedExitCode = exitCodeWhenSkipped();
    testing::InitGoogleTest (&argc, argv);
    keepHeadlessUnlessDisplayGiven();
    ProcessScratchHome scratchHome;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    if (result == 0 && skippedExitCode.has_value() && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return *skippedExitCode;

    return result;
}
