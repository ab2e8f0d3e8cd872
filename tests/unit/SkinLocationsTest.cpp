/*
 * Checks in which folders skins are looked for, in which order, and how a saved selection, the
 * state's skin name and the default decide the skin used at startup. The fixture describes a
 * module path, an application-data folder and a working folder inside one temporary tree, and the
 * tests create skins at chosen places in it. They then compare the returned lists or the single
 * folder found, where an empty juce::File means that nothing matched. The later tests cover the
 * selection file: its exact bytes, how it is read back, its length limit, and which folders appear
 * as a side effect.
 */
#include <gtest/gtest.h>

#include "input/InputLimits.h"
#include "skins/SkinLocations.h"
#include "SkinTestSupport.h"

namespace
{
/** A module five folders deep in a temporary tree, with its own application-data and working folders. */
class SkinLocationsTest : public ::testing::Test
{
protected:
    // Declared first because the members below are initialised from it, in declaration order.
    skintest::ScopedTemporaryHome temporary;
    // The depth keeps the roots apart. Level 0 is the module folder and level 4 is l4, so
    // rootAbove (4) is l4/files/skins. One level more would give files/skins in the temporary
    // root, which is already the working-directory root.
    const juce::File moduleFolder = temporary.root.getChildFile ("l4/l3/l2/l1/module");
    const vexmora::SkinPlaces places { moduleFolder.getChildFile ("Vexmora.so"), temporary.applicationData(),
                                       temporary.workingDirectory() };

    /** The skins root above the module folder by the given number of levels. */
    juce::File rootAbove (int levels) const
    {
        auto folder = moduleFolder;
        for (int i = 0; i < levels; ++i)
            folder = folder.getParentDirectory();
        return folder.getChildFile ("files/skins");
    }

    // Full path strings are equal only letter for letter, while juce::File ignores case on systems
    // whose file names do. Comparing the strings therefore also checks the spelling of each path.
    static juce::StringArray pathsOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getFullPathName());
        return paths;
    }
};
} // namespace

TEST_F (SkinLocationsTest, RootsAndDefaultCandidatesComeInSearchOrder)
{
    // The nearest folder comes first: the module's own folder, then four levels upwards, then the
    // user's skins and last the working directory.
    const juce::Array<juce::File> expectedRoots { rootAbove (0), rootAbove (1), rootAbove (2), rootAbove (3), rootAbove (4),
                                                  temporary.userSkins(), temporary.workingDirectorySkins() };
    EXPECT_EQ (pathsOf (vexmora::getSkinRoots (places)), pathsOf (expectedRoots));

    // The default skin has a shorter list than the roots: the level-4 root and the user's skins
    // are left out, which a later test relies on.
    const juce::Array<juce::File> expectedCandidates {
        rootAbove (0).getChildFile ("default"), rootAbove (1).getChildFile ("default"), rootAbove (2).getChildFile ("default"),
        rootAbove (3).getChildFile ("default"), temporary.workingDirectorySkins().getChildFile ("default")
    };
    EXPECT_EQ (pathsOf (vexmora::getDefaultSkinCandidates (places)), pathsOf (expectedCandidates));
}

TEST_F (SkinLocationsTest, VstBundleLayoutPutsTheBundleFolderTwoLevelsUp)
{
    const auto bundle = temporary.root.getChildFile ("plugins/Vexmora.vst3");
    // The module's own folder is x86_64-linux, so level 1 is Contents, level 2 the bundle and
    // level 3 the folder that holds the bundle. The two empty places do not matter here, as only
    // entries 1 to 3 are checked.
    const vexmora::SkinPlaces bundlePlaces { bundle.getChildFile ("Contents/x86_64-linux/Vexmora.so"), {}, {} };
    const auto roots = vexmora::getSkinRoots (bundlePlaces);

    EXPECT_EQ (roots[1], bundle.getChildFile ("Contents/files/skins"));
    EXPECT_EQ (roots[2], bundle.getChildFile ("files/skins"));
    EXPECT_EQ (roots[3], bundle.getSiblingFile ("files/skins"));
}

TEST_F (SkinLocationsTest, ListingFollowsRootOrderAndTakesOnlyDirectSkinFolders)
{
    // The skins are made in the reverse of the search order, and their names sort as fifth, first,
    // seventh, sixth. Neither creation order nor alphabetical order can thus pass for root order.
    const auto inWorkingDirectory = skintest::makeSkin (temporary.workingDirectorySkins().getChildFile ("seventh"));
    const auto inUserFolder = skintest::makeSkin (temporary.userSkins().getChildFile ("sixth"));
    const auto fourAbove = skintest::makeSkin (rootAbove (4).getChildFile ("fifth"));
    const auto besideModule = skintest::makeSkin (rootAbove (0).getChildFile ("first"));

    // Another image and a skin.ini do not make a skin: without background.png the folder is left
    // out.
    const auto withoutBackground = rootAbove (0).getChildFile ("no-background");
    skintest::writePng (withoutBackground.getChildFile ("brain.png"), skintest::solidImage (2, 2, juce::Colours::red));
    withoutBackground.getChildFile ("skin.ini").replaceWithText ("background = ff000001");

    // This skin is complete but lies two folders below its root, and only direct children of a
    // root count. The next line makes background.png a folder, which does not count as a
    // background either.
    skintest::makeSkin (rootAbove (1).getChildFile ("group/nested"));
    rootAbove (2).getChildFile ("background-is-a-folder/background.png").createDirectory();
    // The files folder has to exist before a plain file can be written at the skins path. Listing
    // must pass over such a root and still reach the ones after it.
    rootAbove (3).getParentDirectory().createDirectory();
    rootAbove (3).replaceWithText ("a file where a root would be");

    const juce::Array<juce::File> expected { besideModule, fourAbove, inUserFolder, inWorkingDirectory };
    EXPECT_EQ (pathsOf (vexmora::listSkinFolders (places)), pathsOf (expected));
    // Lookup by name follows the same conditions as the listing, so folders left out there cannot
    // be chosen by name either.
    EXPECT_EQ (vexmora::findSkinFolderByName ("no-background", places), juce::File());
    EXPECT_EQ (vexmora::findSkinFolderByName ("nested", places), juce::File());
}

TEST_F (SkinLocationsTest, HiddenSkinFoldersAreListed)
{
    // A leading dot hides a folder on Linux and macOS, and the listing must not filter it out
    // there.
    const auto hidden = skintest::makeSkin (temporary.userSkins().getChildFile (".hidden"));
    EXPECT_EQ (vexmora::listSkinFolders (places), juce::Array<juce::File> { hidden });
}

TEST_F (SkinLocationsTest, FolderReachedThroughTwoRootsIsListedOnce)
{
    const auto skin = skintest::makeSkin (rootAbove (0).getChildFile ("shared"));
    // With the module folder as working directory, files/skins below it is both the first root and
    // the last one.
    const vexmora::SkinPlaces sameFolder { places.moduleFile, places.applicationDataFolder, moduleFolder };

    EXPECT_EQ (vexmora::listSkinFolders (sameFolder), juce::Array<juce::File> { skin });
}

TEST_F (SkinLocationsTest, SameNameInTwoRootsListsBothAndResolvesToTheEarlier)
{
    const auto upper = skintest::makeSkin (rootAbove (0).getChildFile ("Dark"));
    const auto lower = skintest::makeSkin (temporary.userSkins().getChildFile ("dark"));

    // Duplicates are dropped by folder, not by name, so two skins whose names differ only in case
    // both stay in the list.
    EXPECT_EQ (vexmora::listSkinFolders (places), (juce::Array<juce::File> { upper, lower }));

    // Root order outranks exact spelling: "dark" matches the user's folder letter for letter, yet
    // the earlier "Dark" is returned.
    for (const auto* name : { "DARK", "dark", "Dark" })
        EXPECT_EQ (vexmora::findSkinFolderByName (name, places), upper) << name;

    EXPECT_EQ (vexmora::findSkinFolderByName ("light", places), juce::File());
    EXPECT_EQ (vexmora::findSkinFolderByName ("", places), juce::File());
}

TEST_F (SkinLocationsTest, DefaultSkinIsTheFirstCandidateWithABackground)
{
    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), juce::File()) << "no skins anywhere";

    // Neither four levels up nor the user folder is a candidate.
    skintest::makeSkin (rootAbove (4).getChildFile ("default"));
    skintest::makeSkin (temporary.userSkins().getChildFile ("default"));
    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), juce::File());

    // From here skins are added from the last candidate towards the first, so each new one has to
    // take over from the one before.
    const auto inWorkingDirectory = skintest::makeSkin (temporary.workingDirectorySkins().getChildFile ("default"));
    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), inWorkingDirectory);

    const auto threeAbove = skintest::makeSkin (rootAbove (3).getChildFile ("default"));
    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), threeAbove);

    // Creating the file also creates its default folder in the nearest root. The search has to go
    // on past that folder to the one three levels up.
    rootAbove (0).getChildFile ("default/skin.ini").create();
    EXPECT_EQ (vexmora::findDefaultSkinFolder (places), threeAbove) << "a default folder without background.png";
}

TEST_F (SkinLocationsTest, StartupChoicePrefersSelectionThenStateThenDefault)
{
    // Two folders are called default apart from case: "DEFAULT" one level up and "default" two
    // levels up. Lookup by name ignores case and meets the upper-case one first, while the default
    // candidates are fixed paths, so on a case-sensitive system they reach only the lower-case
    // one.
    const auto defaultSkin = skintest::makeSkin (rootAbove (2).getChildFile ("default"));
    const auto dark = skintest::makeSkin (rootAbove (0).getChildFile ("Dark"));
    const auto light = skintest::makeSkin (temporary.userSkins().getChildFile ("light"));
    const auto userDefault = skintest::makeSkin (rootAbove (1).getChildFile ("DEFAULT"));
    // Where names ignore case (Windows), that folder is named default as well and comes first.
    const auto firstDefault = juce::File::areFileNamesCaseSensitive() ? defaultSkin : userDefault;

    struct Case
    {
        const char* description;
        const char* selectionText; // nullptr: no selection file
        const char* activeSkin;
        juce::File expected;
    };

    // The rows that ask for "default" and "vanished" differ on purpose. An existing name is found
    // by the case-blind lookup and gives the folder one level up. A missing name leads to the
    // default candidates instead. A stale selection also skips the state: "vanished" with state
    // "light" gives the default, although light exists.
    const Case cases[] {
        { "selection trimmed of spaces and CR LF", "dark   \r\n", "default", dark },
        { "selection overrides the state", "dark", "light", dark },
        { "empty selection falls back to the state", "", "light", light },
        { "white-space selection falls back to the state", " \t\r\n ", "LIGHT", light },
        { "no selection file, absent state: first folder named default", nullptr, "default", userDefault },
        { "stale selection: default candidate", "vanished", "light", firstDefault },
        { "state naming nothing: default candidate", nullptr, "vanished", firstDefault },
    };

    const auto selectionFile = temporary.applicationData().getChildFile ("Vexmora/selection.vxs");

    for (const auto& testCase : cases)
    {
        // Removes what the previous row wrote, so that a row with a null text really runs without
        // a selection file.
        selectionFile.deleteFile();

        if (testCase.selectionText != nullptr)
        {
            selectionFile.getParentDirectory().createDirectory();
            selectionFile.replaceWithText (testCase.selectionText);
        }

        EXPECT_EQ (vexmora::chooseStartupSkinFolder (places, testCase.activeSkin), testCase.expected) << testCase.description;
    }
}

TEST_F (SkinLocationsTest, StartupChoiceWithoutAnySkinIsEmpty)
{
    EXPECT_EQ (vexmora::chooseStartupSkinFolder (places, "default"), juce::File());

    // A skin that is neither asked for by name nor a default candidate is not picked just because
    // it is the only one.
    skintest::makeSkin (temporary.userSkins().getChildFile ("other"));
    EXPECT_EQ (vexmora::chooseStartupSkinFolder (places, "default"), juce::File()) << "no default and no match";
}

TEST_F (SkinLocationsTest, SelectionFileIsWrittenWholeAsUtf8WithCrLf)
{
    const auto vexmoraFolder = temporary.applicationData().getChildFile ("Vexmora");
    // The last letter takes two bytes in UTF-8, so the name has 15 characters but 16 bytes.
    const auto name = juce::String (juce::CharPointer_UTF8 ("Nacht-Station \xc3\xa9"));

    // The longer name is written first, so a second write that did not replace the whole file
    // would leave its tail behind.
    vexmora::writeSelection (temporary.applicationData(), "a much longer name that must not survive");
    vexmora::writeSelection (temporary.applicationData(), name);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (vexmoraFolder.getChildFile ("selection.vxs").loadFileAsData (bytes));
    const auto expected = (name + "\r\n").toStdString();
    EXPECT_EQ (bytes.toString().toStdString(), expected);
    // The file must hold exactly 18 bytes: 16 for the name and two for CR and LF.
    EXPECT_EQ (bytes.getSize(), expected.size()) << "no byte-order mark, nothing left of the older text";
    EXPECT_EQ (vexmora::readSelection (temporary.applicationData()), name);

    // The search does not skip hidden files, so a hidden leftover would be counted next to
    // selection.vxs as well.
    EXPECT_EQ (vexmoraFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
        << "the temporary file is gone";
}

TEST_F (SkinLocationsTest, SelectionIsReadWhateverItsEncoding)
{
    // Asking for the file also creates its folder, which the writes below need.
    const auto selectionFile = vexmora::getSelectionFile (temporary.applicationData());

    // The first flag asks for UTF-16, so the reader has to recognise the encoding from the file
    // itself before it trims the spaces and the line end.
    selectionFile.replaceWithText ("  light\r\n", true, true);
    EXPECT_EQ (vexmora::readSelection (temporary.applicationData()), "light") << "UTF-16 with a byte-order mark";

    selectionFile.replaceWithText ("dark\n", false, true);
    EXPECT_EQ (vexmora::readSelection (temporary.applicationData()), "dark") << "UTF-8 with a byte-order mark";

    selectionFile.deleteFile();
    EXPECT_EQ (vexmora::readSelection (temporary.applicationData()), "") << "no file";
}

TEST_F (SkinLocationsTest, SelectionFileCreatesOnlyTheVexmoraFolder)
{
    // Getting the path has one side effect, the Vexmora folder. Neither the selection file nor the
    // skins folder may appear with it.
    const auto selectionFile = vexmora::getSelectionFile (temporary.applicationData());

    EXPECT_EQ (selectionFile, temporary.applicationData().getChildFile ("Vexmora/selection.vxs"));
    EXPECT_TRUE (selectionFile.getParentDirectory().isDirectory());
    EXPECT_FALSE (selectionFile.exists());
    EXPECT_FALSE (temporary.userSkins().exists());
}

TEST_F (SkinLocationsTest, UnwritableApplicationDataIsSilent)
{
    // A plain file in place of the folder makes every attempt to create something below it fail,
    // even for a user whom file permissions would not stop.
    const auto blocked = temporary.root.getChildFile ("blocked");
    blocked.replaceWithText ("a file, so no folder can be made inside it");

    vexmora::writeSelection (blocked, "dark");
    EXPECT_EQ (vexmora::readSelection (blocked), "");

    int reveals = 0;
    vexmora::openUserSkinsFolder (blocked, [&] (const juce::File&) { ++reveals; });
    EXPECT_FALSE (vexmora::getUserSkinsFolder (blocked).isDirectory());
    // The callback runs once even though the folder could not be made.
    EXPECT_EQ (reveals, 1);
}

TEST_F (SkinLocationsTest, OpeningTheUserSkinsFolderCreatesAndRevealsIt)
{
    // The callback only records the folder, so the test opens no file manager.
    juce::Array<juce::File> revealed;
    vexmora::openUserSkinsFolder (temporary.applicationData(), [&] (const juce::File& folder) { revealed.add (folder); });

    EXPECT_TRUE (temporary.userSkins().isDirectory());
    EXPECT_EQ (revealed, juce::Array<juce::File> { temporary.userSkins() });
    EXPECT_FALSE (temporary.applicationData().getChildFile ("Vexmora/selection.vxs").exists());
}

TEST_F (SkinLocationsTest, SelectionNamingMoreThanAFolderNameCanHoldIsIgnored)
{
    const auto selectionFile = vexmora::getSelectionFile (temporary.applicationData());
    const auto longest = juce::String::repeatedString ("s", vexmora::limits::longestSkinName);
    // The limit counts characters, not bytes: each of these letters takes two bytes in UTF-8, and
    // the longest such name must still be accepted.
    const auto longestAccented = juce::String::repeatedString (juce::String::charToString (0x00e9), vexmora::limits::longestSkinName);

    // Trimming comes before the length check, so row two passes although its line is longer than
    // the limit. One letter too many, or a space inside the text followed by a letter, gives an
    // empty name; an overlong name is not cut down to fit.
    const struct
    {
        juce::String text;
        juce::String expected;
    } cases[] = {
        { longest + "\r\n", longest },
        { "  " + longest + "   \r\n", longest },
        { longestAccented + "\r\n", longestAccented },
        { longest + "s\r\n", "" },
        { longest + " s\r\n", "" },
    };

    for (const auto& c : cases)
    {
        // If the write failed, the read below would see the text of the row before, so the test
        // stops here.
        ASSERT_TRUE (selectionFile.replaceWithText (c.text));
        EXPECT_EQ (vexmora::readSelection (temporary.applicationData()), c.expected) << c.text.length() << " characters";
    }
}
