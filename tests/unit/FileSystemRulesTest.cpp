// Where the per-user folders are, and how names are compared: as the platform's file system does.
// Windows (and macOS) ignore letter case in file names, Linux does not; each expectation below says
// what the running platform must give.
#include "input/ApplicationDataFolder.h"
#include "input/FileReading.h"
#include "input/TextDecoding.h"
#include "patients/PresetFolders.h"
#include "unit/PresetListingText.h"
#include "skins/SkinLocations.h"
#include "unit/SkinTestSupport.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace
{
const bool namesIgnoreCase = ! juce::File::areFileNamesCaseSensitive();

bool writeText (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text);
}
} // namespace

TEST (FileNameCase, PatientListingAndLookUpFollowTheFileSystem)
{
    skintest::ScopedTemporaryHome home;
    const auto user = home.root.getChildFile ("user");
    const auto shipped = home.root.getChildFile ("shipped");
    for (const auto* name : { "user/Upper.VXP", "user/lower.vxp", "user/Clinic/Mixed.Vxp", "shipped/UPPER.vxp" })
        ASSERT_TRUE (writeText (home.root.getChildFile (name), name));

    const auto listing = vexmora::listPresets (user, {});
    EXPECT_EQ (patienttest::describeSorted (listing), namesIgnoreCase ? "Clinic{Clinic/Mixed},Upper,lower" : "lower");

    // Each name the listing gives on some platform loads from the user's folder where it is listed.
    for (const auto* name : { "Upper", "lower", "Clinic/Mixed" })
    {
        const auto file = vexmora::patientFileFor (name, user, shipped);
        const auto isUsers = file.isAChildOf (user);
        EXPECT_EQ (isUsers, namesIgnoreCase || juce::String (name) == "lower") << name;
        if (isUsers)
        {
            EXPECT_TRUE (vexmora::readRegularFile (file, 1024).has_value()) << name;
        }
    }

    // A user patient hides a shipped one of the same name, in the file system's sense of "same".
    const auto upper = vexmora::patientFileFor ("UPPER", user, shipped);
    EXPECT_EQ (upper.isAChildOf (user), namesIgnoreCase);
    EXPECT_EQ (vexmora::loadTextFile (upper, 1024), namesIgnoreCase ? "user/Upper.VXP" : "shipped/UPPER.vxp");
}

TEST (FileNameCase, RootsThatDifferOnlyInLetterCaseAreOneFolder)
{
    skintest::ScopedTemporaryHome home;
    const auto place = home.root.getChildFile ("Place");
    const auto samePlace = home.root.getChildFile ("PLACE");
    const auto dark = skintest::makeSkin (place.getChildFile ("files/skins/dark"));
    // Where letter case matters this is a second folder; elsewhere it is the first one again.
    skintest::makeSkin (samePlace.getChildFile ("files/skins/dark"));

    const vexmora::SkinPlaces places { place.getChildFile ("Vexmora.so"), home.applicationData(), samePlace };
    const auto listed = vexmora::listSkinFolders (places);

    ASSERT_EQ (listed.size(), namesIgnoreCase ? 1 : 2);
    EXPECT_EQ (listed[0], dark);
    EXPECT_EQ (vexmora::findSkinFolderByName ("DARK", places), dark);
}

TEST (FileNameCase, RealFolderNamesOneFolderOnePath)
{
    skintest::ScopedTemporaryHome home;
    const auto clinic = home.root.getChildFile ("Clinic");
    ASSERT_TRUE (clinic.getChildFile ("Ward").createDirectory());
    const auto real = vexmora::realFolderOf (clinic);

    ASSERT_NE (real, juce::File());
    EXPECT_EQ (vexmora::realFolderOf (clinic.getChildFile ("Ward/..")), real);
    EXPECT_EQ (vexmora::realFolderOf (home.root.getChildFile ("CLINIC")) == real, namesIgnoreCase);
    EXPECT_EQ (vexmora::realFolderOf (clinic.getChildFile ("missing")), juce::File());
    ASSERT_TRUE (clinic.getChildFile ("file.vxp").replaceWithText ("x"));
    EXPECT_EQ (vexmora::realFolderOf (clinic.getChildFile ("file.vxp")), juce::File());
    EXPECT_EQ (vexmora::realFolderOf (juce::File()), juce::File());
}

#if JUCE_WINDOWS
namespace
{
juce::File knownFolder (const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    const auto found = SHGetKnownFolderPath (id, 0, nullptr, &path) == S_OK;
    const auto folder = found ? juce::File (juce::String (path)) : juce::File();
    CoTaskMemFree (path);
    return folder;
}

// Spelled out here so the test needs no GUID library: FOLDERID_RoamingAppData, FOLDERID_LocalAppData.
constexpr KNOWNFOLDERID roamingAppData { 0x3EB685DB, 0x65F9, 0x4CF6, { 0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D } };
constexpr KNOWNFOLDERID localAppData { 0xF1B32785, 0x6FBA, 0x4FCF, { 0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91 } };
} // namespace

TEST (ApplicationDataFolder, IsTheRoamingOneOnWindows)
{
    const auto roaming = knownFolder (roamingAppData);
    ASSERT_NE (roaming, juce::File());
    ASSERT_NE (roaming, knownFolder (localAppData));

    // Unmoved for a moment, as in the deliverables; nothing is made in the user's own folder.
    const auto movedForTests = vexmora::applicationDataFolder();
    vexmora::moveApplicationDataFolder ({});
    const auto applicationData = vexmora::SkinPlaces::ofRunningProgram().applicationDataFolder;
    vexmora::moveApplicationDataFolder (movedForTests);

    EXPECT_EQ (applicationData, roaming);
    EXPECT_EQ (vexmora::getUserSkinsFolder (applicationData), roaming.getChildFile ("Vexmora").getChildFile ("skins"));
}
#endif
