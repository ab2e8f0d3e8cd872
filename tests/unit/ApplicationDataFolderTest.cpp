/*
 * Tests that the product's user folders follow one movable application-data folder, and that it
 * falls back to the framework's when not moved. MovedApplicationData changes that process-wide
 * setting for a scope, so a test leaves the next one the folder it found.
 */
#include "input/ApplicationDataFolder.h"
#include "patients/PresetFolders.h"
#include "skins/SkinLocations.h"

#include <gtest/gtest.h>

namespace
{
/** Moves the product's application-data folder while it lives, then puts back the one before. */
class MovedApplicationData
{
public:
    explicit MovedApplicationData (const juce::File& folder) { vexmora::moveApplicationDataFolder (folder); }
    ~MovedApplicationData() { vexmora::moveApplicationDataFolder (previous); }

private:
    // This initialiser runs before the constructor's body, so it reads the folder that was set
    // before the move.
    const juce::File previous = vexmora::applicationDataFolder();
};
} // namespace

TEST (ApplicationDataFolder, EveryUserFolderOfTheProductFollowsIt)
{
    const auto moved = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-application-data", "");
    {
        const MovedApplicationData scope (moved);

        EXPECT_EQ (vexmora::applicationDataFolder().getFullPathName(), moved.getFullPathName());
        EXPECT_EQ (vexmora::SkinPlaces::ofRunningProgram().applicationDataFolder.getFullPathName(), moved.getFullPathName());
        EXPECT_EQ (vexmora::getUserPresetsFolder().getFullPathName(), moved.getChildFile ("Vexmora/presets").getFullPathName());
    }
    moved.deleteRecursively();
}

TEST (ApplicationDataFolder, UnmovedItIsTheFrameworksOwn)
{
    // An empty File undoes the move made by the test program's scratch home, for this scope.
    const MovedApplicationData scope ({});

    EXPECT_EQ (vexmora::applicationDataFolder().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName());
}

TEST (ApplicationDataFolder, TestProgramsKeepItInTheirScratchHome)
{
    // The test program's home holds its temporary folder and its application-data folder.
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);

    // With a home of /a/h, the temporary folder is /a/h/tmp, whose sibling is /a/h/.config.
    EXPECT_EQ (vexmora::applicationDataFolder().getFullPathName(), temporary.getSiblingFile (".config").getFullPathName());
}
