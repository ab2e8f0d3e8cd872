/*
 * Checks the rules that turn typed names into preset files and preset files back into menu
 * entries. The PatientNames tests run tables of strings through the name functions, while the
 * PatientFolders tests mostly build a small tree on disk and compare what the folder functions
 * report. A TemporaryFolder owns such a tree for the length of one test, touch fills it, and
 * describe flattens a nested listing into one string so that order, titles and relative names are
 * compared at once. Expected paths are written with '/' and pass through nativePresetsPath, so the
 * same table holds on each platform.
 */
#include "input/FileReading.h"
#include "patients/PresetFolders.h"
#include "patients/PresetNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace
{
// Owns a folder in the system's temporary directory for the life of one test. The name is picked
// when root is initialised, before the constructor body creates the folder, and the destructor
// removes the whole tree even when an ASSERT or a skip leaves the test early.
class TemporaryFolder
{
public:
    TemporaryFolder() { root.createDirectory(); }
    ~TemporaryFolder() { root.deleteRecursively(); }

    // Creates the parent folders first, as the file can't be written without them. The content "x"
    // matters to UserFolderBlockedByAFileIsLeftAlone, which reads it back to see that the file
    // wasn't replaced.
    juce::File touch (const juce::String& relativePath) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-presets", "");
};

// Keeps the order of the listing, so a comparison also checks sorting. A preset B in a folder
// Clinic gives "Clinic{B=Clinic/B}": folders show title and children, presets show title and
// relative name.
juce::String describe (const std::vector<vexmora::PresetListEntry>& entries)
{
    juce::StringArray parts;
    for (const auto& entry : entries)
        parts.add (entry.isFolder() ? entry.title + "{" + describe (entry.children) + "}" : entry.title + "=" + entry.relativeName);
    return parts.joinIntoString (",");
}

/** A path below "/presets" written with '/', as this platform names it (on Windows on the drive of
    the working directory, as the folder itself is). */
juce::String nativePresetsPath (const char* path)
{
    // An empty table entry stands for "no file" and must equal the empty path of a default
    // juce::File, so no folder may be put in front of it.
    if (*path == 0)
        return {};

    // Keeps what follows "/presets", slash included: "/presets/Clinic/B.vxp" leaves
    // "/Clinic/B.vxp", which is then joined to the platform's full name of the folder.
    const auto below = juce::String (path).fromFirstOccurrenceOf ("/presets", false, false);
    return juce::File ("/presets").getFullPathName() + below.replaceCharacter ('/', juce::File::getSeparatorChar());
}
} // namespace

TEST (PatientNames, TypedNamesBecomeFileNames)
{
    // Outer spaces are trimmed and each forbidden character becomes one underscore, while inner
    // spaces and dots stay. So " : " is trimmed to ":" and ends as "_", but three spaces end as an
    // empty name.
    const struct
    {
        const char* typed;
        const char* fileName;
    } cases[] = {
        { " Ward 7: left/right? ", "Ward 7_ left_right_" },
        { "???", "___" },
        { "   ", "" },
        { "", "" },
        { "a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j" },
        { "Ward.2", "Ward.2" },
        { "  Ärzte   Zimmer  ", "Ärzte   Zimmer" },
        { " : ", "_" },
    };

    // The table holds non-ASCII letters, and juce::String expects plain ASCII from a bare char
    // pointer, so both sides are wrapped as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ (vexmora::patientFileNameFor (juce::CharPointer_UTF8 (c.typed)), juce::String (juce::CharPointer_UTF8 (c.fileName))) << c.typed;
}

TEST (PatientNames, NamesWindowsOpensAsDevicesAreNeverSaved)
{
    // Case doesn't matter, and neither does anything from the first dot on, nor spaces before it:
    // "COM1 .txt" counts as COM1. Only the digits 1 to 9 make a port name, so COM0 and COM10 pass,
    // and a leading space or dot makes an ordinary name.
    const struct
    {
        const char* fileName;
        bool refused;
    } cases[] = {
        { "CON", true },      { "con", true },        { "Prn", true },       { "AUX", true },     { "nul", true },
        { "COM1", true },     { "com9", true },       { "LPT1", true },      { "lpt9", true },    { "con.txt", true },
        { "Nul.backup", true }, { "AUX.vxp", true },  { "CON ", true },      { "nul.", true },    { "COM1 .txt", true },
        { "lpt3...", true },  { "CONSOLE", false },   { "COM10", false },    { "COM0", false },   { "LPT0", false },
        { "icon", false },    { "Nulled", false },    { "AUX_", false },     { ".con", false },   { " CON", false },
        { "Ward 7", false },  { "COM", false },       { "LPT", false },      { "CON_", false },
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("presets");
    for (const auto& c : cases)
    {
        EXPECT_EQ (vexmora::isReservedDeviceName (c.fileName), c.refused) << "'" << c.fileName << "'";
        // The saved file adds its extension; the name refused is the one typed.
        EXPECT_EQ (vexmora::saveTargetIn (folder, c.fileName) == juce::File(), c.refused)
            << "'" << c.fileName << "'";
    }

    EXPECT_EQ (vexmora::saveTargetIn (folder, "Ward 7"), folder.getChildFile ("Ward 7.vxp"));
}

TEST (PatientNames, ShownNameIsTheLastPartWithoutExtension)
{
    // Only the last extension goes ("a.b.c" gives "a.b"), a leading dot starts a name rather than
    // an extension, and dots in folder names don't count. The shown name differs from the title
    // only for "default", which is capitalised whatever its case.
    const struct
    {
        const char* name;
        const char* title;
        const char* shown;
    } cases[] = {
        { "Ward.2", "Ward", "Ward" },
        { "Clinic/Ward/Smith", "Smith", "Smith" },
        { "Clinic.old/Smith", "Smith", "Smith" },
        { "a.b.c", "a.b", "a.b" },
        { ".hidden", ".hidden", ".hidden" },
        { "Clinic/.hidden", ".hidden", ".hidden" },
        { "default", "default", "Default" },
        { "DEFAULT", "DEFAULT", "Default" },
        { "Default.2", "Default", "Default" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vexmora::presetFileTitle (c.name), c.title) << c.name;
        EXPECT_EQ (vexmora::presetDisplayNameFor (c.name), c.shown) << c.name;
    }
}

TEST (PatientFolders, UserFolderIsCreatedAndSkinFolderIsTwoLevelsUp)
{
    TemporaryFolder temporary;
    const auto applicationData = temporary.root.getChildFile ("config");

    const auto userFolder = vexmora::getUserPresetsFolder (applicationData);
    EXPECT_EQ (userFolder, applicationData.getChildFile ("Vexmora/presets"));
    EXPECT_TRUE (userFolder.isDirectory());

    // Two levels up from files/skins/default is files, and presets is added there. Unlike the user
    // folder, this one is only named and not created.
    const auto skinFolder = temporary.root.getChildFile ("files/skins/default");
    EXPECT_EQ (vexmora::getSkinPresetsFolder (skinFolder), temporary.root.getChildFile ("files/presets"));
    EXPECT_FALSE (temporary.root.getChildFile ("files/presets").exists());
    EXPECT_EQ (vexmora::getSkinPresetsFolder (applicationData.getChildFile ("Vexmora/skins/mine")), userFolder);
    EXPECT_EQ (vexmora::getSkinPresetsFolder (juce::File()), juce::File());
}

TEST (PatientFolders, UserFolderBlockedByAFileIsLeftAlone)
{
    TemporaryFolder temporary;
    // A plain file takes the place where the Vexmora folder would have to be, so the presets
    // folder below it can't be created.
    const auto blocker = temporary.touch ("config/Vexmora");

    const auto userFolder = vexmora::getUserPresetsFolder (temporary.root.getChildFile ("config"));
    EXPECT_FALSE (userFolder.isDirectory());
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST (PatientFolders, ListingPutsFilesBeforeFoldersAndDropsEmptyBranches)
{
    TemporaryFolder temporary;
    temporary.touch ("A.vxp");
    temporary.touch ("notes.txt");
    temporary.touch ("Clinic/B.vxp");
    temporary.touch ("Clinic/Ward/C.vxp");
    temporary.touch ("Clinic/Empty/readme.txt");
    temporary.touch ("Nothing/Deeper/Still/readme.txt");
    // A folder may end in .vxp too. It holds no presets, so it must show up neither as a preset
    // nor as a branch.
    temporary.root.getChildFile ("Folder.vxp").createDirectory();

    EXPECT_EQ (describe (vexmora::listPresets (temporary.root, {})), "A=A,Clinic{B=Clinic/B,Ward{C=Clinic/Ward/C}}");
    // The second argument is put in front of each relative name, so C.vxp listed with "X/" becomes
    // "X/C" while its title stays "C".
    EXPECT_EQ (describe (vexmora::listPresets (temporary.root.getChildFile ("Clinic/Ward"), "X/")), "C=X/C");
    EXPECT_TRUE (vexmora::listPresets (temporary.root.getChildFile ("missing"), {}).empty());
    EXPECT_TRUE (vexmora::listPresets (juce::File(), {}).empty());
}

TEST (PatientFolders, HiddenFilesAreListedAndLinkLoopsEnd)
{
    TemporaryFolder temporary;
    temporary.touch (".Secret.vxp");
    temporary.touch ("Loop/D.vxp");
    std::error_code failed;
    // Loop/back points to the root that contains Loop, so a listing that followed it would come
    // round to itself again and again. The paths go through u8path because toRawUTF8 gives UTF-8,
    // which isn't the narrow encoding that Windows paths expect.
    std::filesystem::create_directory_symlink (std::filesystem::u8path (temporary.root.getFullPathName().toRawUTF8()),
                                               std::filesystem::u8path (temporary.root.getChildFile ("Loop/back").getFullPathName().toRawUTF8()),
                                               failed);
   #ifdef _WIN32
    if (failed)
        GTEST_SKIP() << "this Windows user may not make symbolic links: " << failed.message();
   #endif
    ASSERT_FALSE (failed) << failed.message();

    EXPECT_EQ (describe (vexmora::listPresets (temporary.root, {})), ".Secret=.Secret,Loop{D=Loop/D}");
}

TEST (PatientFolders, MenuResultsChooseOnlyRealEntries)
{
    // The menu result is used directly as an index into names. Index 0 is what a dismissed JUCE
    // menu returns, index 3 has no preset behind it, and 5 is the first value past the end; each
    // gives an empty name.
    const juce::StringArray names { "", "Default", "A", "", "Clinic/B" };
    const struct
    {
        int result;
        const char* chosen;
    } cases[] = { { 0, "" }, { -3, "" }, { 1, "Default" }, { 2, "A" }, { 3, "" }, { 4, "Clinic/B" }, { 5, "" }, { 99, "" } };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::presetNameForMenuResult (c.result, names), c.chosen) << c.result;
}

TEST (PatientFolders, RelativeNamesStayInsideTheFolderPartByPart)
{
    const juce::File folder ("/presets");
    // A name is split at '/' and refused if a part is empty, "." or ".." with more parts around
    // it. A lone ".." gets the extension and becomes the harmless file name "...vxp", and '~' is
    // kept as a letter instead of meaning the home folder.
    const struct
    {
        const char* name;
        const char* file; // empty: names no file
    } cases[] = {
        { "Smith", "/presets/Smith.vxp" },
        { "Clinic/Ward/Smith", "/presets/Clinic/Ward/Smith.vxp" },
        { "~draft", "/presets/~draft.vxp" },
        { "~/B", "/presets/~/B.vxp" },
        { "~root/x", "/presets/~root/x.vxp" },
        { ".hidden", "/presets/.hidden.vxp" },
        { "..", "/presets/...vxp" },
        { "Ward.2", "/presets/Ward.2.vxp" },
        { "../Outside", "" },
        { "Clinic/./Smith", "" },
        { "Clinic//Smith", "" },
        { "/etc/passwd", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::presetFileIn (folder, c.name).getFullPathName(), nativePresetsPath (c.file)) << c.name;

    EXPECT_EQ (vexmora::presetFileIn (juce::File(), "Smith"), juce::File());
}

TEST (PatientFolders, OnlyNamesThatLoadAreListed)
{
    TemporaryFolder temporary;
    temporary.touch ("a.vxp");
    temporary.touch ("Upper.VXP");
    temporary.touch ("Mixed.Vxp");

    const auto entries = vexmora::listPresets (temporary.root, {});
    for (const auto& entry : entries)
        EXPECT_TRUE (vexmora::presetFileIn (temporary.root, entry.relativeName).existsAsFile()) << entry.relativeName;

    // presetFileIn adds ".vxp" in lower case, so where case counts "Upper.VXP" would be looked up
    // as "Upper.vxp" and not found. Elsewhere the loop above is the whole check.
    if (juce::File::areFileNamesCaseSensitive())
    {
        EXPECT_EQ (describe (entries), "a=a");
    }
}
