#include "support/HeadlessDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
/** Every test process gets a HOME and a TMPDIR of its own, so the application-data and temporary
    folders of tests running in parallel never meet, and the user's own folders are never touched. */
class ProcessScratchHome
{
public:
    ProcessScratchHome()
    {
        const char* base = std::getenv ("TMPDIR");
        std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/vexmora-test-home-XXXXXX";
        if (mkdtemp (pattern.data()) != nullptr)
        {
            path = pattern;
            setenv ("HOME", path.c_str(), 1);
            const auto temporary = path + "/tmp";
            std::error_code failed;
            if (std::filesystem::create_directory (temporary, failed))
                setenv ("TMPDIR", temporary.c_str(), 1);
        }
    }

    ~ProcessScratchHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

private:
    std::string path;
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
