// Files from outside that are not what they claim: FIFOs, sockets, devices, folders, and files past
// their size limit. Every reader and every listing gives its "unreadable" result for them, at once.
#include "input/FileReading.h"
#include "input/InputLimits.h"
#include "input/TextDecoding.h"
#include "patients/PatientDocument.h"
#include "patients/PresetFolders.h"
#include "unit/PresetListingText.h"
#include "skins/ImageDecoding.h"
#include "skins/SkinAssets.h"
#include "skins/SkinIni.h"
#include "skins/SkinLocations.h"
#include "support/HostileInputs.h"
#include "unit/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#ifndef _WIN32
 #include <fcntl.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace
{
//==============================================================================
// A reader that blocks (on a FIFO nobody writes) or never ends (on /dev/zero) must fail the test,
// not hang it, so every read runs on a thread of its own under a deadline.

constexpr auto readDeadline = std::chrono::seconds (5);

/** Opens and closes the write end of any FIFO at the path, which lets a reader blocked in open()
    go on (to end of file). Harmless for anything else. */
void releaseFifoReaders (const juce::File& path)
{
   #ifdef _WIN32
    juce::ignoreUnused (path); // no FIFOs in Windows folders
   #else
    const auto descriptor = open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (descriptor >= 0)
        close (descriptor);
   #endif
}

/** The result of work(), or nothing when it did not finish before the deadline. Work that overruns
    is left running on its detached thread after every FIFO among the given paths has been released
    (a reader of /dev/zero cannot be stopped; the process still exits). work must own everything it
    uses. */
template <typename Result>
std::optional<Result> withinDeadline (std::function<Result()> work, const juce::Array<juce::File>& fifoPaths)
{
    auto task = std::make_shared<std::packaged_task<Result()>> (std::move (work));
    auto outcome = task->get_future();
    std::thread ([task] { (*task)(); }).detach();

    if (outcome.wait_for (readDeadline) == std::future_status::ready)
        return outcome.get();

    // A reader may open a FIFO more than once; keep releasing for a while.
    for (int attempt = 0; attempt < 100 && outcome.wait_for (std::chrono::milliseconds (10)) != std::future_status::ready; ++attempt)
        for (const auto& path : fifoPaths)
            releaseFifoReaders (path);

    return std::nullopt;
}

using hostile::Entry;
using hostile::padded;
using hostile::writeBytes;

std::string pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return { static_cast<const char*> (stream.getData()), stream.getDataSize() };
}

//==============================================================================
enum class Outcome
{
    unreadable, // what the program makes of a missing or unreadable file
    read,       // the file's content was taken
    other
};

/** One reader of outside files: where its file lives below the scratch HOME's application-data
    folder, its size limit, good content of a given size, and what the reader makes of the file. */
struct Reader
{
    const char* name;
    const char* relativePath;
    std::int64_t sizeLimit;
    std::function<std::string (std::int64_t size)> goodContentOfSize;
    std::function<Outcome (const juce::File& applicationData)> read;
};

const Reader readers[] {
    { "Patient", "Vexmora/presets/Ward.vxp", vexmora::limits::largestPatientFileBytes,
      [] (std::int64_t size)
      {
          return padded ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", ' ',
                         "<PARAMETERS><DamageMarks brainWidth=\"4\" brainHeight=\"4\"><Mark zone=\"2\"/></DamageMarks></PARAMETERS>\r\n",
                         size);
      },
      [] (const juce::File& applicationData)
      {
          const auto document = vexmora::readPatientDocumentFile (applicationData.getChildFile ("Vexmora/presets/Ward.vxp"));
          if (! document.valid)
              return Outcome::unreadable;
          return document.marks.size() == 1 && document.marks[0].zone == 2 ? Outcome::read : Outcome::other;
      } },

    { "SkinIni", "Vexmora/skins/ward/skin.ini", vexmora::limits::largestSkinIniBytes,
      [] (std::int64_t size) { return padded ("patient_file_title = Chart\r\nblood = ff010203\r\n", '\n', "", size); },
      [] (const juce::File& applicationData)
      {
          const auto settings = vexmora::readSkinSettingsFromText (vexmora::loadSkinIniText (applicationData.getChildFile ("Vexmora/skins/ward")));
          const vexmora::SkinSettings defaults;
          if (settings.patientFileTitle == "Chart" && settings.bloodColour == juce::Colour (0xff010203))
              return Outcome::read;
          const auto allDefault = settings.patientFileTitle == defaults.patientFileTitle && settings.bloodColour == defaults.bloodColour
                               && settings.backgroundColour == defaults.backgroundColour && settings.zoneNames == defaults.zoneNames;
          return allDefault ? Outcome::unreadable : Outcome::other;
      } },

    { "SkinImage", "Vexmora/skins/ward/brain.png", vexmora::limits::largestImageFileBytes,
      // A PNG followed by padding, which decoders stop before.
      [] (std::int64_t size) { return padded (pngBytes (skintest::solidImage (3, 2, juce::Colours::red)), '\0', "", size); },
      [] (const juce::File& applicationData)
      {
          const auto image = vexmora::loadSkinImage (applicationData.getChildFile ("Vexmora/skins/ward"), "brain.png");
          if (image.isNull())
              return Outcome::unreadable;
          return image.getWidth() == 3 && image.getHeight() == 2 ? Outcome::read : Outcome::other;
      } },

    { "SkinPreview", "Vexmora/skins/ward/preview.png", vexmora::limits::largestImageFileBytes,
      [] (std::int64_t size) { return padded (pngBytes (skintest::solidImage (3, 2, juce::Colours::red)), '\0', "", size); },
      [] (const juce::File& applicationData)
      {
          const auto image = vexmora::loadSkinImage (applicationData.getChildFile ("Vexmora/skins/ward"), "preview.png");
          return image.isNull() ? Outcome::unreadable : (image.getWidth() == 3 ? Outcome::read : Outcome::other);
      } },

    { "Selection", "Vexmora/selection.vxs", vexmora::limits::largestSelectionFileBytes,
      [] (std::int64_t size) { return padded ("night_ward\r\n", ' ', "", size); },
      [] (const juce::File& applicationData)
      {
          const auto name = vexmora::readSelection (applicationData);
          return name.isEmpty() ? Outcome::unreadable : (name == "night_ward" ? Outcome::read : Outcome::other);
      } },
};

/** What takes the file's place: a special entry, or good content of the size limit plus some bytes. */
struct FileCase
{
    const char* name;
    std::optional<Entry> special;
    std::int64_t bytesOverLimit;
};

const FileCase fileCases[] {
#ifndef _WIN32
    { "Fifo", Entry::fifo, 0 },
    { "Socket", Entry::socket, 0 },
    { "DeviceNode", Entry::deviceNode, 0 },
    { "LinkToDevZero", Entry::linkToDevice, 0 },
#endif
    { "Directory", Entry::directory, 0 },
    { "OneByteOverLimit", {}, 1 },
    { "AtLimit", {}, 0 },
};

const char* nameOf (Outcome outcome)
{
    return outcome == Outcome::unreadable ? "unreadable" : outcome == Outcome::read ? "read" : "other";
}

class HostileFileReading : public ::testing::TestWithParam<std::tuple<const Reader*, const FileCase*>>
{
protected:
    skintest::ScopedTemporaryHome home;
};

TEST_P (HostileFileReading, GivesTheUnreadableResultAtOnce)
{
    const auto& reader = *std::get<0> (GetParam());
    const auto& fileCase = *std::get<1> (GetParam());
    const auto applicationData = home.applicationData();
    const auto path = applicationData.getChildFile (reader.relativePath);

    if (fileCase.special.has_value())
    {
        juce::String skipReason;
        if (! hostile::makeSpecialEntry (*fileCase.special, path, skipReason))
        {
            ASSERT_TRUE (skipReason.isNotEmpty()) << "could not make " << fileCase.name << " at " << path.getFullPathName();
            GTEST_SKIP() << skipReason;
        }
    }
    else
    {
        const auto size = reader.sizeLimit + fileCase.bytesOverLimit;
        const auto content = reader.goodContentOfSize (size);
        ASSERT_EQ ((std::int64_t) content.size(), size);
        ASSERT_TRUE (writeBytes (path, content));
    }

    const auto read = reader.read;
    const auto outcome = withinDeadline<Outcome> ([read, applicationData] { return read (applicationData); }, { path });

    ASSERT_TRUE (outcome.has_value()) << "the reader was still busy after the deadline";
    const auto expected = ! fileCase.special.has_value() && fileCase.bytesOverLimit == 0 ? Outcome::read : Outcome::unreadable;
    EXPECT_EQ (*outcome, expected) << "got " << nameOf (*outcome) << ", expected " << nameOf (expected);
}

// The suites take their cases by address; each prints as its name, in the test list and in failures.
template <typename Case, size_t count>
std::vector<const Case*> addressesOf (const Case (&cases)[count])
{
    std::vector<const Case*> all;
    for (const auto& testCase : cases)
        all.push_back (&testCase);
    return all;
}

template <typename Case>
void PrintTo (const Case* testCase, std::ostream* out)
{
    *out << testCase->name;
}

INSTANTIATE_TEST_SUITE_P (EveryReader, HostileFileReading,
                          ::testing::Combine (::testing::ValuesIn (addressesOf (readers)), ::testing::ValuesIn (addressesOf (fileCases))),
                          [] (const auto& row)
                          {
                              return std::string (std::get<0> (row.param)->name) + std::get<1> (row.param)->name;
                          });

//==============================================================================
/** One special entry of each kind in a folder, named by its kind plus the suffix; returns the
    paths made (the device node only where mknod is permitted). */
juce::Array<juce::File> makeEverySpecialEntry (const juce::File& folder, const juce::String& suffix)
{
    juce::Array<juce::File> made;
    for (const auto entry : hostile::allEntries)
    {
        const auto path = folder.getChildFile (juce::String (hostile::nameOf (entry)) + suffix);
        juce::String skipReason;
        if (hostile::makeSpecialEntry (entry, path, skipReason))
            made.add (path);
    }
    return made;
}

juce::String describe (const std::vector<vexmora::PresetListEntry>& entries)
{
    juce::StringArray parts;
    for (const auto& entry : entries)
        parts.add (entry.isFolder() ? entry.title + "{" + describe (entry.children) + "}" : entry.relativeName);
    return parts.joinIntoString (",");
}
} // namespace

TEST (HostileFileListing, PatientMenuListsOnlyRegularFilesAndFolders)
{
    skintest::ScopedTemporaryHome home;
    const auto presets = home.applicationData().getChildFile ("Vexmora/presets");
    ASSERT_TRUE (writeBytes (presets.getChildFile ("Good.vxp"), "x"));
    ASSERT_TRUE (writeBytes (presets.getChildFile ("Clinic/Inner.vxp"), "x"));
    auto special = makeEverySpecialEntry (presets, ".vxp");
    special.addArray (makeEverySpecialEntry (presets.getChildFile ("Clinic"), ".vxp"));
    // A socket or device named like a folder must not become a submenu.
    special.addArray (makeEverySpecialEntry (presets, ""));
    ASSERT_GE (special.size(), 3 * hostile::entriesMadeEverywhere);

    const auto listing = withinDeadline<juce::String> ([presets] { return describe (vexmora::listPresets (presets, {})); }, special);

    ASSERT_TRUE (listing.has_value()) << "listing the presets folder was still busy after the deadline";
    EXPECT_EQ (*listing, "Good,Clinic{Clinic/Inner}");
}

TEST (HostileFileListing, SkinDiscoveryTakesOnlyFoldersWithARegularBackground)
{
    skintest::ScopedTemporaryHome home;
    const auto skins = home.userSkins();
    const auto good = skintest::makeSkin (skins.getChildFile ("good"));
    juce::Array<juce::File> special;
    for (const auto entry : hostile::allEntries)
    {
        const auto background = skins.getChildFile (hostile::nameOf (entry)).getChildFile ("background.png");
        juce::String skipReason;
        if (hostile::makeSpecialEntry (entry, background, skipReason))
            special.add (background);
    }
    special.addArray (makeEverySpecialEntry (skins, "-entry"));
    ASSERT_GE (special.size(), 2 * hostile::entriesMadeEverywhere);

    const vexmora::SkinPlaces places { home.root.getChildFile ("nowhere/module/Vexmora.so"), home.applicationData(), home.root };
    const auto listing = withinDeadline<juce::Array<juce::File>> ([places] { return vexmora::listSkinFolders (places); }, special);

    ASSERT_TRUE (listing.has_value()) << "skin discovery was still busy after the deadline";
    juce::StringArray listed;
    for (const auto& folder : *listing)
        listed.add (folder.getFileName());
    EXPECT_EQ (listed.joinIntoString (","), "good");

    for (const auto& background : special)
        EXPECT_FALSE (vexmora::isSkinFolder (background.getParentDirectory())) << background.getFullPathName();
}

TEST (HostileFileListing, PatientWhoseUserFileIsSpecialComesFromTheSkinFolder)
{
    skintest::ScopedTemporaryHome home;
    const auto userPresets = home.applicationData().getChildFile ("Vexmora/presets");
    const auto skinPresets = home.root.getChildFile ("files/presets");
    ASSERT_TRUE (writeBytes (skinPresets.getChildFile ("Good.vxp"), "x"));
    ASSERT_TRUE (writeBytes (userPresets.getChildFile ("Good.vxp"), "x"));
    const auto special = makeEverySpecialEntry (userPresets, ".vxp");
    ASSERT_GE (special.size(), hostile::entriesMadeEverywhere);

    for (const auto& path : special)
    {
        const auto name = path.getFileNameWithoutExtension();
        ASSERT_TRUE (writeBytes (skinPresets.getChildFile (name + ".vxp"), "x"));
        const auto chosen = withinDeadline<juce::File> ([=] { return vexmora::patientFileFor (name, userPresets, skinPresets); }, special);
        ASSERT_TRUE (chosen.has_value());
        EXPECT_EQ (chosen->getFullPathName(), skinPresets.getChildFile (name + ".vxp").getFullPathName());
    }

    EXPECT_EQ (vexmora::patientFileFor ("Good", userPresets, skinPresets), userPresets.getChildFile ("Good.vxp"));
    EXPECT_EQ (vexmora::patientFileFor ("Good", userPresets, {}), userPresets.getChildFile ("Good.vxp"));
    EXPECT_EQ (vexmora::patientFileFor (special.getFirst().getFileNameWithoutExtension(), userPresets, {}), juce::File());
}

//==============================================================================
namespace
{
int countPatients (const std::vector<vexmora::PresetListEntry>& entries)
{
    auto count = 0;
    for (const auto& entry : entries)
        count += entry.isFolder() ? countPatients (entry.children) : 1;
    return count;
}

std::filesystem::path pathOf (const juce::String& path)
{
    return std::filesystem::u8path (path.toStdString());
}

/** A symbolic link at the path to the target, which is taken relative to the link's folder unless
    it is absolute. */
bool link (const juce::String& target, const juce::File& path)
{
    path.getParentDirectory().createDirectory();
    std::error_code failed;

    // Windows tells links to folders from links to files.
    if (path.getParentDirectory().getChildFile (target).isDirectory())
        std::filesystem::create_directory_symlink (pathOf (target), pathOf (path.getFullPathName()), failed);
    else
        std::filesystem::create_symlink (pathOf (target), pathOf (path.getFullPathName()), failed);

    return ! failed;
}

/** Windows lets only some users make symbolic links (and MinGW's library makes none); everywhere
    else anyone may. */
bool linksNeedAPrivilegeHere (const juce::File& scratchFolder)
{
   #if JUCE_WINDOWS
    const auto probe = scratchFolder.getChildFile ("link-probe");
    const auto made = link (".", probe);
    probe.deleteFile();
    return ! made;
   #else
    juce::ignoreUnused (scratchFolder);
    return false;
   #endif
}

/** Empty patients named 0.vxp, 1.vxp, ... in the folder (a listing does not read them). */
bool writePatients (const juce::File& folder, int count)
{
    for (int index = 0; index < count; ++index)
        if (! folder.getChildFile (juce::String (index) + ".vxp").create())
            return false;
    return true;
}

/** A chain of folders d1/d2/... as deep as given, with a patient P in each. */
bool writeChain (const juce::File& folder, int depth)
{
    auto level = folder;
    for (int index = 1; index <= depth; ++index)
        if (! writeBytes ((level = level.getChildFile ("d" + juce::String (index))).getChildFile ("P.vxp"), "x"))
            return false;
    return true;
}

/** What writeChain's folders list as when the menu takes only the given depth. */
juce::String describeChain (int depth)
{
    juce::String described;
    for (int index = depth; index >= 1; --index)
    {
        juce::StringArray names;
        for (int above = 1; above <= index; ++above)
            names.add ("d" + juce::String (above));
        const auto patient = names.joinIntoString ("/") + "/P";
        described = "d" + juce::String (index) + "{" + patient + (described.isEmpty() ? "" : "," + described) + "}";
    }
    return described;
}

/** A presets folder holding Good.vxp and something else; "outside" is a folder beside it. */
struct ListingCase
{
    const char* name;
    std::function<bool (const juce::File& presets, const juce::File& outside)> arrange;
    /** Sorted listing expected, or nullptr when only the number of patients is checked. */
    std::function<juce::String()> expectedListing;
    int expectedPatients;
};

const ListingCase listingCases[] {
    { "LinkToRoot", [] (const juce::File& presets, const juce::File&) { return link ("/", presets.getChildFile ("Disk")); },
      [] { return juce::String ("Good"); }, 1 },
    { "LinkToAnAncestor",
      [] (const juce::File& presets, const juce::File& outside)
      { return writeBytes (outside.getChildFile ("Stray.vxp"), "x") && link ("../../..", presets.getChildFile ("Clinic/Up")); },
      [] { return juce::String ("Good"); }, 1 },
    { "LinksToItself",
      [] (const juce::File& presets, const juce::File&)
      {
          return writeBytes (presets.getChildFile ("Clinic/Inner.vxp"), "x") && link (".", presets.getChildFile ("Me"))
              && link ("..", presets.getChildFile ("Clinic/Back")) && link (presets.getFullPathName(), presets.getChildFile ("Clinic/Top"));
      },
      [] { return juce::String ("Clinic{Clinic/Inner},Good"); }, 2 },
    { "LinkToALargeTreeOutside",
      [] (const juce::File& presets, const juce::File& outside)
      {
          for (int index = 0; index < 20; ++index)
              if (! writePatients (outside.getChildFile ("tree/" + juce::String (index)), 100))
                  return false;
          return link (outside.getChildFile ("tree").getFullPathName(), presets.getChildFile ("Big"));
      },
      [] { return juce::String ("Good"); }, 1 },
    { "DeeperThanTheLimit",
      [] (const juce::File& presets, const juce::File&) { return writeChain (presets, vexmora::limits::deepestPresetFolder + 4); },
      [] { return "Good," + describeChain (vexmora::limits::deepestPresetFolder); }, vexmora::limits::deepestPresetFolder + 1 },
    { "MoreEntriesThanTheLimit",
      [] (const juce::File& presets, const juce::File&) { return writePatients (presets, vexmora::limits::mostPresetListingEntries + 100); },
      nullptr, vexmora::limits::mostPresetListingEntries },
};

class HostileFolderListing : public ::testing::TestWithParam<const ListingCase*>
{
protected:
    skintest::ScopedTemporaryHome home;
    const juce::File presets = home.root.getChildFile ("outside/files/presets");
    const juce::File outside = home.root.getChildFile ("outside");
};
} // namespace

TEST_P (HostileFolderListing, StaysInsideAndWithinItsBoundsAtOnce)
{
    const auto& listingCase = *GetParam();
    ASSERT_TRUE (writeBytes (presets.getChildFile ("Good.vxp"), "x"));
    const auto arranged = listingCase.arrange (presets, outside);
    if (! arranged && linksNeedAPrivilegeHere (home.root))
        GTEST_SKIP() << "symbolic links cannot be made here (on Windows they need a privilege, and MinGW's library makes none)";
    ASSERT_TRUE (arranged);

    const auto folder = presets;
    const auto listing = withinDeadline<std::vector<vexmora::PresetListEntry>> ([folder] { return vexmora::listPresets (folder, {}); }, {});

    ASSERT_TRUE (listing.has_value()) << "listing the presets folder was still busy after the deadline";
    if (listingCase.expectedListing != nullptr)
    {
        EXPECT_EQ (patienttest::describeSorted (*listing), listingCase.expectedListing());
    }
    EXPECT_EQ (countPatients (*listing), listingCase.expectedPatients);
}

INSTANTIATE_TEST_SUITE_P (EveryCase, HostileFolderListing, ::testing::ValuesIn (addressesOf (listingCases)),
                          [] (const auto& row) { return std::string (row.param->name); });

TEST (HostileFolderListing, SaneFolderWithLinksInsideListsEverything)
{
    skintest::ScopedTemporaryHome home;
    const auto presets = home.root.getChildFile ("presets");
    for (const auto* patient : { "A.vxp", "Clinic/B.vxp", "Clinic/Ward/C.vxp", "Hidden/.D.vxp" })
        ASSERT_TRUE (writeBytes (presets.getChildFile (patient), "x"));
    ASSERT_TRUE (writeBytes (home.root.getChildFile ("elsewhere/Far.vxp"), "x"));
    if (linksNeedAPrivilegeHere (home.root))
        GTEST_SKIP() << "symbolic links cannot be made here (on Windows they need a privilege, and MinGW's library makes none)";
    ASSERT_TRUE (link ("Clinic", presets.getChildFile ("Alias")));
    ASSERT_TRUE (link ("../../A.vxp", presets.getChildFile ("Clinic/Ward/ToA.vxp")));
    ASSERT_TRUE (link (home.root.getChildFile ("elsewhere/Far.vxp").getFullPathName(), presets.getChildFile ("Far.vxp")));

    const auto listing = withinDeadline<juce::String> ([presets] { return patienttest::describeSorted (vexmora::listPresets (presets, {})); }, {});

    ASSERT_TRUE (listing.has_value());
    EXPECT_EQ (*listing, "A,Alias{Alias/B,Ward{Alias/Ward/C,Alias/Ward/ToA}},Clinic{Clinic/B,Ward{Clinic/Ward/C,Clinic/Ward/ToA}},Far,Hidden{Hidden/.D}");
}

#if JUCE_WINDOWS
//==============================================================================
// Windows has no FIFOs in folders, but a name such as CON or nul.txt opens a device in any folder,
// and a named pipe blocks a reader much as a FIFO does.
namespace
{
/** A named pipe whose server never writes. */
struct ScopedNamedPipe
{
    ScopedNamedPipe()
        : handle (CreateNamedPipeW (path.toWideCharPointer(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                    PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr))
    {
    }
    ~ScopedNamedPipe()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle (handle);
    }

    const juce::String path = "\\\\.\\pipe\\vexmora-hostile-" + juce::String ((int) GetCurrentProcessId());
    const HANDLE handle;
};

/** Which of the ways to look at or read an outside file took something from the path. */
juce::String whatIsTakenFrom (const juce::File& path)
{
    juce::StringArray taken;
    if (vexmora::isRegularFile (path))
        taken.add ("isRegularFile");
    if (vexmora::isFolder (path))
        taken.add ("isFolder");
    if (vexmora::realFolderOf (path) != juce::File())
        taken.add ("realFolderOf");
    if (vexmora::readRegularFile (path, vexmora::limits::largestPatientFileBytes).has_value())
        taken.add ("readRegularFile");
    if (vexmora::readPatientDocumentFile (path).valid)
        taken.add ("patient");
    if (vexmora::loadTextFile (path, vexmora::limits::largestSkinIniBytes).isNotEmpty())
        taken.add ("text");
    return taken.joinIntoString (",");
}
} // namespace

TEST (HostileWindowsPaths, DevicesAndPipesAreUnreadableAtOnce)
{
    skintest::ScopedTemporaryHome home;
    const auto presets = home.applicationData().getChildFile ("Vexmora/presets");
    ASSERT_TRUE (presets.createDirectory());
    const ScopedNamedPipe pipe;
    ASSERT_NE (pipe.handle, INVALID_HANDLE_VALUE);

    juce::Array<juce::File> paths;
    for (const auto* name : { "CON", "con.vxp", "NUL", "nul.txt", "Aux.vxp", "PRN", "COM1", "com9.vxp", "LPT1", "lpt9.ini", "CON ", "nul." })
        paths.add (presets.getChildFile (name));
    // The framework's File would turn \\.\ paths into share names; such paths come through links.
    paths.add (juce::File::createFileWithoutCheckingPath (pipe.path));
    paths.add (juce::File::createFileWithoutCheckingPath ("\\\\.\\NUL"));
    paths.add (juce::File::createFileWithoutCheckingPath ("\\\\?\\GLOBALROOT\\Device\\Null"));

    for (const auto& path : paths)
    {
        const auto taken = withinDeadline<juce::String> ([path] { return whatIsTakenFrom (path); }, {});
        ASSERT_TRUE (taken.has_value()) << path.getFullPathName() << " was still being looked at after the deadline";
        EXPECT_EQ (*taken, "") << path.getFullPathName();
    }

    // A patient chosen by a device name is read from neither folder.
    const auto chosen = withinDeadline<juce::String> ([presets] { return whatIsTakenFrom (vexmora::patientFileFor ("Aux", presets, presets)); }, {});
    ASSERT_TRUE (chosen.has_value());
    EXPECT_EQ (*chosen, "");
}
#endif

//==============================================================================
TEST (HostileImages, DecodedAreaIsCappedAsWellAsEachSide)
{
    const auto side = vexmora::limits::largestImageSide;
    const auto area = vexmora::limits::largestImageArea;
    const struct
    {
        std::int64_t width, height;
        bool accepted;
    } cases[] = {
        { 1, 1, true },
        { 3840, 2160, true }, // a 4K background
        { 4096, area / 4096, true },
        { 4096, area / 4096 + 1, false },
        { area, 1, false }, // a side above its own limit
        { side, area / side, true },
        { side, area / side + 1, false },
        { 1, side, true },
        { 1, side + 1, false },
        { side, side, false },
        { 0, 5, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::isSaneImageSize ((size_t) c.width, (size_t) c.height), c.accepted) << c.width << " x " << c.height;
}

TEST (HostileImages, PngAboveTheAreaCapIsRefusedAndAtTheCapDecodes)
{
    // As wide as the side limit allows, so the area cap alone decides.
    const auto width = vexmora::limits::largestImageSide;
    const auto heightAtCap = (int) (vexmora::limits::largestImageArea / width);

    for (const auto height : { heightAtCap, heightAtCap + 1 })
    {
        const auto png = hostile::blackPng (width, height);
        ASSERT_FALSE (png.empty());
        const auto decoded = vexmora::decodeImage (png.data(), png.size());
        EXPECT_EQ (decoded.isValid(), height == heightAtCap) << width << " x " << height;
    }
}
