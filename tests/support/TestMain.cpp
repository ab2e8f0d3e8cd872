#include "support/HeadlessDisplay.h"
#include "support/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    keepHeadlessUnlessDisplayGiven();
    ProcessScratchHome scratchHome;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    return result;
}
