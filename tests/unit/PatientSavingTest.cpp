/*
 * Checks that saving a patient replaces just the file listed under its name and leaves the rest of
 * the folder as it was. The first test gives planWrite invented listings, without touching a disk.
 * The parameterised fixture then works on a real presets folder: it saves one patient, lets the
 * current case put an entry in the way, lists the folder, saves through the editor and lists it
 * again. An ArrangedSave carries the typed name and the expected outcome from the arranging
 * function to the test, or a reason to skip. The last tests cover writeTextFile on its own.
 */
#include "input/FileReading.h"
#include "input/FileWriting.h"
#include "patients/PresetFolders.h"
#include "support/HostileInputs.h"
#include "unit/EditorShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace
{
using Action = vexmora::WritePlan::Action;

// The two comparisons stand for a file system that tells letter case apart and one that ignores
// it, so both outcomes are checked on whatever machine runs the test.
bool exactly (const juce::String& a, const juce::String& b) { return a == b; }
bool ignoringCase (const juce::String& a, const juce::String& b) { return a.equalsIgnoreCase (b); }

// A replace needs a single entry that matches the name and no second entry that could also be
// reached by it. For "ABC.VXP" with case ignored, "abc.vxp" matches by name and "Abc long.vxp" by
// its alias, so the plan is to refuse instead of picking one.
TEST (FileWritePlan, ReplacesOnlyTheOneEntryListedUnderTheName)
{
    const struct
    {
        const char* what;
        const char* fileName;
        // What the folder lists, as pairs of an entry's name and its short alias; an empty alias
        // means the entry has none.
        std::vector<vexmora::ListedName> entries;
        vexmora::FileNameComparison sameName;
        Action action;
        // The spelling found in the listing, which may differ from the one asked for: "smith.vxp"
        // with case ignored yields "Smith.vxp". It is empty for create and refuse.
        const char* listedName;
    } cases[] = {
        { "nothing there", "Smith.vxp", {}, ignoringCase, Action::create, "" },
        { "the same name", "Smith.vxp", { { "Smith.vxp", "" } }, exactly, Action::replace, "Smith.vxp" },
        { "other letter case, case ignored", "smith.vxp", { { "Smith.vxp", "" } }, ignoringCase, Action::replace, "Smith.vxp" },
        { "other letter case, case told apart", "smith.vxp", { { "Smith.vxp", "" } }, exactly, Action::create, "" },
        { "case twins, case ignored", "SMITH.vxp", { { "smith.vxp", "" }, { "Smith.vxp", "" } }, ignoringCase, Action::refuse, "" },
        { "one of case twins, case told apart", "Smith.vxp", { { "smith.vxp", "" }, { "Smith.vxp", "" } }, exactly,
          Action::replace, "Smith.vxp" },
        { "a short alias", "LONGPA~1.VXP", { { "Long patient name.vxp", "LONGPA~1.VXP" } }, ignoringCase, Action::refuse, "" },
        { "a short alias in lower case", "longpa~1.vxp", { { "Long patient name.vxp", "LONGPA~1.VXP" } }, ignoringCase,
          Action::refuse, "" },
        { "a name that is another entry's alias too", "ABC.VXP", { { "abc.vxp", "" }, { "Abc long.vxp", "ABC.VXP" } },
          ignoringCase, Action::refuse, "" },
    };

    for (const auto& c : cases)
    {
        const auto plan = vexmora::planWrite (c.fileName, c.entries, c.sameName);
        EXPECT_EQ (plan.action, c.action) << c.what;
        EXPECT_EQ (plan.listedName, juce::String (c.listedName)) << c.what;
    }
}

using FolderContents = std::map<juce::String, juce::String>;

// A file that cannot be opened gives an empty block, so a caller sees it as a file without bytes.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** What a folder holds, below it: each path with a file's bytes, or what else lies there (never opened). */
FolderContents contentsOf (const juce::File& folder)
{
    FolderContents contents;
    // The search is recursive, so a change inside a folder that is named like a patient also shows
    // up.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto path = file.getRelativePathFrom (folder);

        // The kind is settled before anything is read, because opening something like a named pipe
        // can block until another process writes to it.
        if (vexmora::isFolder (file))
            contents[path] = "a folder";
        else if (vexmora::isRegularFile (file))
            contents[path] = "a file: " + bytesOf (file).toBase64Encoding();
        else
            contents[path] = "neither file nor folder";
    }
    return contents;
}

/** Each path whose content differs between two listings, with what it was and what it became. */
juce::String differences (const FolderContents& before, const FolderContents& after)
{
    // Cuts a recorded content down to its kind for the failure message. "a file: c21pdGg=" becomes
    // "a file", and "a folder" has no colon and stays whole. A file whose bytes changed is
    // therefore reported as "a file became a file", without its data.
    const auto kindAt = [] (const FolderContents& contents, const juce::String& path)
    {
        const auto found = contents.find (path);
        return found == contents.end() ? juce::String ("nothing") : found->second.upToFirstOccurrenceOf (":", false, false);
    };

    // The union of both listings, so that entries which appeared and entries which vanished are
    // both visited, once each and in sorted order.
    std::set<juce::String> paths;
    for (const auto* contents : { &before, &after })
        for (const auto& entry : *contents)
            paths.insert (entry.first);

    juce::StringArray changed;
    // A path comes from at least one listing, so equal counts mean that both hold it. The count
    // test has to come first, since at() throws for a path that is missing.
    for (const auto& path : paths)
        if (before.count (path) != after.count (path) || before.at (path) != after.at (path))
            changed.add (path + ": " + kindAt (before, path) + " became " + kindAt (after, path));

    return changed.joinIntoString ("; ");
}

// Creates the parent folders first, so a case can name a file inside a folder that does not exist
// yet. The result is false if either step fails.
bool writeFile (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text);
}

/** A save about to be made: what is typed and whether it is to be written, or why this file system
    cannot hold the case. */
struct ArrangedSave
{
    juce::String typed;
    // False means the save must be refused and the folder must stay exactly as it was.
    bool writes = false;
    // When this is not empty the test is skipped and the other two members are not used.
    juce::String skipReason;
};

/** The contents without the entries the file system takes for the name. */
FolderContents withoutEntriesNamed (FolderContents contents, const juce::String& name)
{
    // erase returns the entry after the removed one, so the loop advances by either branch and
    // never steps from an erased iterator. The map is a copy, which leaves the caller's listing
    // whole.
    for (auto entry = contents.begin(); entry != contents.end();)
        entry = vexmora::isSameFileName (entry->first, name) ? contents.erase (entry) : std::next (entry);
    return contents;
}

#if JUCE_WINDOWS
/** Under Wine, whose file names are Linux ones: the Linux path of an existing Windows one; empty elsewhere. */
std::string linuxPathOf (const juce::File& existing)
{
    using ToLinuxPath = char* (CDECL*) (const wchar_t*);
    // The function is looked up at run time because only Wine's kernel32 exports it. On Windows
    // itself the lookup gives null, the path comes back empty and the case twin is not made.
    const auto toLinuxPath = reinterpret_cast<ToLinuxPath> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "wine_get_unix_file_name")));
    auto* const path = toLinuxPath != nullptr ? toLinuxPath (existing.getFullPathName().toWideCharPointer()) : nullptr;
    if (path == nullptr)
        return {};

    // The returned text lives on the process heap and belongs to the caller, so it is copied
    // before it is freed.
    const std::string result (path);
    HeapFree (GetProcessHeap(), 0, path);
    return result;
}

/** Windows opens the existing file of the other spelling instead, so under Wine the twin is
    written under another name and renamed by Linux's mv. */
bool makeCaseTwin (const juce::File& file, const juce::String& text)
{
    using RunLinuxProgram = long (CDECL*) (char* const* arguments, int wait);
    const auto runLinuxProgram = reinterpret_cast<RunLinuxProgram> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "__wine_unix_spawnvp")));
    // The staged file lies in the same folder as its final name, so mv merely renames it and no
    // stray file remains to confuse the listings.
    const auto staged = file.getSiblingFile ("staged twin");
    if (runLinuxProgram == nullptr || ! staged.replaceWithText (text))
        return false;

    // Only existing files have a Linux path to ask for. The twin does not exist yet, so its folder
    // is translated and the file name is appended below.
    auto from = linuxPathOf (staged), to = linuxPathOf (file.getParentDirectory());
    if (from.empty() || to.empty())
        return false;

    to += "/" + file.getFileName().toStdString();
    std::string program ("mv");
    // The argument list follows the argv convention: program name first, null pointer last. It
    // takes pointers to writable characters, hence the std::string for "mv".
    char* const arguments[] { program.data(), from.data(), to.data(), nullptr };
    // A wait argument of 1 makes the call return after mv has ended, so the renamed file is there
    // when the caller lists the folder.
    return runLinuxProgram (arguments, 1) == 0;
}
#else
bool makeCaseTwin (const juce::File& file, const juce::String& text)
{
    return writeFile (file, text);
}
#endif

ArrangedSave caseTwins (const juce::File& presets)
{
    // The listing is the real proof of two files. If the second write lands in the existing
    // smith.vxp, both writes succeed and yet no "Smith.vxp" is listed.
    if (! writeFile (presets.getChildFile ("smith.vxp"), "lower smith") || ! makeCaseTwin (presets.getChildFile ("Smith.vxp"), "upper smith")
        || contentsOf (presets).count ("Smith.vxp") == 0)
        return { {}, false, "this file system keeps no two names that differ only in letter case" };

    // Where names are exact, SMITH is a third patient.
    return { "SMITH", juce::File::areFileNamesCaseSensitive(), {} };
}

// The save goes through on either kind of file system: it replaces Smith.vxp where case is ignored
// and creates smith.vxp beside it where case counts.
ArrangedSave otherLetterCase (const juce::File& presets)
{
    writeFile (presets.getChildFile ("Smith.vxp"), "upper smith");
    return { "smith", true, {} };
}

ArrangedSave sameName (const juce::File& presets)
{
    writeFile (presets.getChildFile ("Smith.vxp"), "upper smith");
    return { "Smith", true, {} };
}

// A folder that bears the patient's file name must block the save. The file inside lets the
// comparison notice if the folder was emptied or replaced.
ArrangedSave folderWithFiles (const juce::File& presets)
{
    writeFile (presets.getChildFile ("Ward.vxp").getChildFile ("chart.txt"), "kept inside");
    return { "Ward", false, {} };
}

#if JUCE_WINDOWS
ArrangedSave shortAlias (const juce::File& presets)
{
    const auto longNamed = presets.getChildFile ("Long patient name.vxp");
    writeFile (longNamed, "the long-named patient");

    wchar_t shortPath[MAX_PATH] = {};
    // The call returns 0 on failure, and a value beyond the buffer when the path does not fit;
    // both are ruled out below before the alias is used.
    const auto length = GetShortPathNameW (longNamed.getFullPathName().toWideCharPointer(), shortPath, MAX_PATH);
    const auto alias = juce::File (juce::String (shortPath, (size_t) length)).getFileName();

    // A volume that makes no 8.3 names returns the long name itself, so equality means there is no
    // alias to test.
    if (length == 0 || length >= MAX_PATH || alias == longNamed.getFileName())
        return { {}, false, "this volume keeps no 8.3 aliases" };

    // The extension is dropped because a save adds ".vxp" to the typed name: "LONGPA~1.VXP" is
    // typed as "LONGPA~1", which reaches the long-named file through its alias.
    return { juce::File (alias).getFileNameWithoutExtension(), false, {} };
}
#endif

struct SaveCase
{
    std::string name;
    // Null for the rows that use special, which arrange() of the fixture relies on to choose
    // between the two.
    ArrangedSave (*arrange) (const juce::File& presets);
    /** Else a special entry of this kind is named like the patient. */
    std::optional<hostile::Entry> special;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo (const SaveCase& saveCase, std::ostream* stream)
{
    *stream << saveCase.name;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. A new hostile entry kind gets its row through the loop below.
std::vector<SaveCase> everySaveCase()
{
    std::vector<SaveCase> cases {
        { "CaseTwins", caseTwins, {} },
        { "OtherLetterCase", otherLetterCase, {} },
        { "SameName", sameName, {} },
        { "FolderWithFiles", folderWithFiles, {} },
       #if JUCE_WINDOWS
        { "ShortAlias", shortAlias, {} },
       #endif
    };

    for (const auto entry : hostile::allEntries)
        cases.push_back ({ std::string ("Named") + hostile::nameOf (entry), nullptr, entry });

    return cases;
}

/** An editor that has saved the patient "Before", and a presets folder about to meet another save. */
class PatientSaving : public editortest::EditorFixture, public ::testing::WithParamInterface<SaveCase>
{
protected:
    // The base sets up first, since the editor is needed for the save. "Before" becomes the active
    // patient that a refused save must leave active, and Bystander.vxp is a file that no case aims
    // at.
    void SetUp() override
    {
        EditorFixture::SetUp();
        EditorStateProbe::savePreset (*editor, "Before");
        ASSERT_EQ (EditorStateProbe::activePresetName (*editor), "Before");
        writeFile (presets.getChildFile ("Bystander.vxp"), "another patient");
    }

    ArrangedSave arrange() const
    {
        const auto& saveCase = GetParam();
        if (saveCase.arrange != nullptr)
            return saveCase.arrange (presets);

        // The kind is part of the name, so special entries of different kinds never share a file
        // name.
        const auto name = juce::String ("Special ") + hostile::nameOf (*saveCase.special);
        juce::String skipReason;
        if (! hostile::makeSpecialEntry (*saveCase.special, presets.getChildFile (name + ".vxp"), skipReason))
            return { {}, false, skipReason.isNotEmpty() ? skipReason : "could not make it" };

        return { name, false, {} };
    }

    // Initialised after the EditorFixture base is constructed and before SetUp runs.
    const juce::File presets = vexmora::getUserPresetsFolder();
};

TEST_P (PatientSaving, ReplacesOnlyTheFileListedUnderTheNameAndLeavesEverythingElse)
{
    const auto arranged = arrange();
    if (arranged.skipReason.isNotEmpty())
        GTEST_SKIP() << arranged.skipReason;

    // Listed after arranging and right before the save, so the differences come from the save
    // alone.
    const auto before = contentsOf (presets);
    EditorStateProbe::savePreset (*editor, arranged.typed);
    const auto after = contentsOf (presets);

    if (! arranged.writes)
    {
        EXPECT_EQ (differences (before, after), juce::String()) << "a refused save changed the folder";
        // The name is kept in the editor's active name, in its displayed name and in the
        // processor's saved state; a refused save must change none of them.
        const juce::String previousPatient ("Before");
        EXPECT_EQ (EditorStateProbe::activePresetName (*editor), previousPatient);
        EXPECT_EQ (EditorStateProbe::presetDisplayName (*editor), previousPatient);
        EXPECT_EQ (processor.valueTreeState.state.getProperty ("activePreset").toString(), previousPatient);
        return;
    }

    // One entry of the saved name, in whichever letter case the file system keeps it.
    const auto savedAs = arranged.typed + ".vxp";
    // With Smith.vxp in place and "smith" typed, ignoring case removes that one entry. With case
    // told apart, the new smith.vxp is removed and Smith.vxp stays among the others. Either way
    // exactly one entry has to go.
    const auto others = withoutEntriesNamed (after, savedAs);
    ASSERT_EQ (after.size(), others.size() + 1) << "the patient is not listed once as " << savedAs;
    // The assertion above guarantees that one entry is missing from others, so the iterator can be
    // dereferenced.
    const auto listed = std::find_if (after.begin(), after.end(), [&others] (const auto& entry) { return others.count (entry.first) == 0; });
    const auto saved = presets.getChildFile (listed->first).loadFileAsString();
    EXPECT_TRUE (saved.startsWith ("<?xml") && saved.contains ("<PARAMETERS")) << saved;

    // The saved name is taken out of both listings, because its content is meant to change;
    // whatever else differs is a failure.
    EXPECT_EQ (differences (withoutEntriesNamed (before, savedAs), others), juce::String())
        << "the save changed another entry or left a temporary file";
    // The active name follows what was typed, even where the file keeps another spelling.
    EXPECT_EQ (EditorStateProbe::activePresetName (*editor), arranged.typed);
    EXPECT_EQ (processor.valueTreeState.state.getProperty ("activePreset").toString(), arranged.typed);
}

INSTANTIATE_TEST_SUITE_P (NamesThatReachExistingEntries, PatientSaving, ::testing::ValuesIn (everySaveCase()),
                          [] (const auto& row) { return row.param.name; });

TEST (TextFileWriting, WritesTheBytesTheFrameworksReplaceWithTextWrites)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
    // Mixes both kinds of line ending with two-byte and three-byte UTF-8 characters, so a
    // different treatment of either shows in the bytes.
    const auto text = juce::String::fromUTF8 ("line one\nline two\r\nZ\xc3\xbcrich \xe2\x9c\x93\n");
    const auto ours = folder.getFile().getChildFile ("ours.vxp");
    const auto framework = folder.getFile().getChildFile ("framework.vxp");

    ASSERT_TRUE (vexmora::writeTextFile (ours, text));
    ASSERT_TRUE (framework.replaceWithText (text));
    EXPECT_EQ (bytesOf (ours), bytesOf (framework));

    // Writing a short text over the longer one shows that no tail of the old content survives.
    ASSERT_TRUE (vexmora::writeTextFile (ours, "shorter"));
    EXPECT_EQ (ours.loadFileAsString(), "shorter");
    // Two entries are ours and the framework's; a third would be a leftover temporary file.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // Unlike the writeFile helper above, writeTextFile is expected to fail when the parent folder
    // does not exist.
    EXPECT_FALSE (vexmora::writeTextFile (folder.getFile().getChildFile ("missing folder/x.vxp"), text));
}

#if JUCE_WINDOWS
TEST (TextFileWriting, ANameWindowsTakesForAnotherFileWritesNothingAndLeavesNoTemporaryFile)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (writeFile (folder.getFile().getChildFile ("Smith.vxp"), "kept"));
    const auto before = contentsOf (folder.getFile());

    // Windows drops a trailing dot, so this reaches Smith.vxp, which is listed under another name.
    EXPECT_FALSE (vexmora::writeTextFile (juce::File (folder.getFile().getFullPathName() + "\\Smith.vxp."), "new"));
    // Covers both promises at once: Smith.vxp keeps its bytes, and no additional entry appears.
    EXPECT_EQ (differences (before, contentsOf (folder.getFile())), juce::String());
}
#endif
} // namespace
