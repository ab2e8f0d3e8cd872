// What a user pays for files from outside that are special or past their limits (refused at once),
// and for the largest files each reader still accepts.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "input/ApplicationDataFolder.h"
#include "input/InputLimits.h"
#include "patients/PatientDocument.h"
#include "patients/PresetFolders.h"
#include "skins/ImageDecoding.h"
#include "skins/SkinAssets.h"
#include "skins/SkinIni.h"
#include "skins/SkinLocations.h"
#include "support/HostileInputs.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace
{
/** A scratch folder standing in for the application-data folder, with a skin folder inside. */
struct ScratchFolder
{
    ScratchFolder() { root.createDirectory(); }
    ~ScratchFolder() { root.deleteRecursively(); }

    juce::File skin() const { return root.getChildFile ("Vexmora/skins/ward"); }

    const juce::File root = juce::File::createTempFile ("vexmora-bench-refusal");
};

/** One reader as the editor calls it: where its file lives and its size limit. The call returns
    true when it took something from the file. */
struct Reader
{
    const char* name;
    const char* relativePath;
    std::int64_t sizeLimit;
    std::function<bool (const ScratchFolder&)> read;
};

const Reader readers[] {
    { "Patient", "Vexmora/presets/Ward.vxp", vexmora::limits::largestPatientFileBytes,
      [] (const ScratchFolder& folder) { return vexmora::readPatientDocumentFile (folder.root.getChildFile ("Vexmora/presets/Ward.vxp")).valid; } },
    { "SkinIni", "Vexmora/skins/ward/skin.ini", vexmora::limits::largestSkinIniBytes,
      [] (const ScratchFolder& folder)
      { return vexmora::readSkinSettingsFromText (vexmora::loadSkinIniText (folder.skin())).patientFileTitle != "Patient file"; } },
    { "SkinImage", "Vexmora/skins/ward/brain.png", vexmora::limits::largestImageFileBytes,
      [] (const ScratchFolder& folder) { return vexmora::loadSkinImage (folder.skin(), "brain.png").isValid(); } },
    { "Selection", "Vexmora/selection.vxs", vexmora::limits::largestSelectionFileBytes,
      [] (const ScratchFolder& folder) { return vexmora::readSelection (folder.root).isNotEmpty(); } },
};

void runReader (benchmark::State& state, const Reader& reader, const ScratchFolder& folder, bool expectRead)
{
    auto wasRead = false;
    for (auto _ : state)
        benchmark::DoNotOptimize (wasRead = reader.read (folder));

    if (wasRead != expectRead)
        state.SkipWithError (expectRead ? "the file was not read" : "the file was not refused");
}

void refuseSpecialEntry (benchmark::State& state, const Reader& reader, hostile::Entry entry)
{
    ScratchFolder folder;
    juce::String skipReason;
    if (! hostile::makeSpecialEntry (entry, folder.root.getChildFile (reader.relativePath), skipReason))
    {
        state.SkipWithError (skipReason.isNotEmpty() ? skipReason.toRawUTF8() : "the entry could not be made");
        return;
    }
    runReader (state, reader, folder, false);
}

/** A file of zeros one byte over the limit (sparse, so it costs no disk). */
void refuseOneByteOverLimit (benchmark::State& state, const Reader& reader)
{
    ScratchFolder folder;
    const auto path = folder.root.getChildFile (reader.relativePath);
    path.getParentDirectory().createDirectory();
    if (! path.create().wasOk() || truncate (path.getFullPathName().toRawUTF8(), (off_t) reader.sizeLimit + 1) != 0)
    {
        state.SkipWithError ("the file could not be made");
        return;
    }
    runReader (state, reader, folder, false);
}

const bool refusalsRegistered = []
{
    for (const auto& reader : readers)
    {
        for (const auto entry : hostile::allEntries)
            benchmark::RegisterBenchmark ((std::string ("BM_Refuse") + reader.name + hostile::nameOf (entry)).c_str(),
                                          [&reader, entry] (benchmark::State& state) { refuseSpecialEntry (state, reader, entry); })
                ->Unit (benchmark::kMicrosecond);

        benchmark::RegisterBenchmark ((std::string ("BM_Refuse") + reader.name + "OneByteOverLimit").c_str(),
                                      [&reader] (benchmark::State& state) { refuseOneByteOverLimit (state, reader); })
            ->Unit (benchmark::kMicrosecond);
    }
    return true;
}();

//==============================================================================
/** One damage mark as the editor writes it into a patient file. */
const std::string writtenMark = "    <Mark zone=\"2\" x=\"150.0\" y=\"176.6666717529297\" radius=\"6.0\" strength=\"1.0\"\r\n"
                                "          seed=\"473\"/>\r\n";

const std::string patientHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS activeSkin=\"default\">\r\n"
                                "  <DamageMarks brainWidth=\"480\" brainHeight=\"400\">\r\n";

/** A patient of exactly the given size: marks as the editor writes them (at most markCount), then,
    withPicture, a BrainImage whose Base64 text fills the rest. */
std::string patientOf (std::int64_t size, size_t markCount, bool withPicture)
{
    const std::string marksEnd = "  </DamageMarks>\r\n";
    const std::string pictureStart = "  <BrainImage skin=\"default\">", pictureEnd = "</BrainImage>\r\n";
    const std::string rootEnd = "</PARAMETERS>\r\n";
    const auto tail = withPicture ? pictureEnd + rootEnd : marksEnd + rootEnd;
    std::string text = patientHead;

    for (size_t i = 0; i < markCount && (std::int64_t) (text.size() + writtenMark.size() + tail.size()) <= size; ++i)
        text += writtenMark;

    if (! withPicture)
        return hostile::padded (text, ' ', tail, size);

    // Base64 of nothing in particular: the load reads its text whatever it decodes to.
    return hostile::padded (text + marksEnd + pictureStart, 'A', tail, size);
}

/** A skin.ini of exactly the given size: the ten keys, then comment lines. */
std::string skinIniOfLines (std::int64_t size)
{
    std::string text = "background = 0xFFE3EAED\r\nblood = 0xFF9D101B\r\npatient_file_text_color = 0xFF20272B\r\n"
                       "patient_file_title = Chart\r\n";
    for (int zone = 1; zone <= 6; ++zone)
        text += "zone_" + std::to_string (zone) + "_name = Zone " + std::to_string (zone) + "\r\n";
    const std::string comment = "; " + std::string (60, 'c') + "\r\n";
    while ((std::int64_t) (text.size() + comment.size()) <= size)
        text += comment;
    return hostile::padded (text, ';', "", size);
}

void readLargest (benchmark::State& state, const Reader& reader, const std::string& content)
{
    ScratchFolder folder;
    if (! hostile::writeBytes (folder.root.getChildFile (reader.relativePath), content))
    {
        state.SkipWithError ("the file could not be made");
        return;
    }
    runReader (state, reader, folder, true);
}
} // namespace

/** The most a hostile file can ask of the XML parser: nothing but marks, up to the size limit. */
static void BM_ReadPatientOfMarksOnlyAtTheSizeLimit (benchmark::State& state)
{
    readLargest (state, readers[0], patientOf (vexmora::limits::largestPatientFileBytes, std::numeric_limits<size_t>::max(), false));
}
BENCHMARK (BM_ReadPatientOfMarksOnlyAtTheSizeLimit)->Unit (benchmark::kMillisecond);

/** The largest patient the editor could write: 5000 marks, then the picture of a large brain. */
static void BM_ReadPatientWith5000MarksAndAPictureAtTheSizeLimit (benchmark::State& state)
{
    readLargest (state, readers[0], patientOf (vexmora::limits::largestPatientFileBytes, 5000, true));
}
BENCHMARK (BM_ReadPatientWith5000MarksAndAPictureAtTheSizeLimit)->Unit (benchmark::kMillisecond);

static void BM_ReadSkinIniAtTheSizeLimit (benchmark::State& state)
{
    readLargest (state, readers[1], skinIniOfLines (vexmora::limits::largestSkinIniBytes));
}
BENCHMARK (BM_ReadSkinIniAtTheSizeLimit)->Unit (benchmark::kMillisecond);

static void BM_ReadSkinImageAtTheAreaLimit (benchmark::State& state)
{
    constexpr int width = 4096;
    readLargest (state, readers[2], hostile::blackPng (width, (int) (vexmora::limits::largestImageArea / width)));
}
BENCHMARK (BM_ReadSkinImageAtTheAreaLimit)->Unit (benchmark::kMillisecond);

static void BM_ReadSelectionAtTheSizeLimit (benchmark::State& state)
{
    readLargest (state, readers[3], hostile::padded ("night_ward\r\n", ' ', "", vexmora::limits::largestSelectionFileBytes));
}
BENCHMARK (BM_ReadSelectionAtTheSizeLimit)->Unit (benchmark::kMicrosecond);

/** A PNG whose pixels would fill one row more than the area limit allows, each side within its own. */
static void BM_RefusePngOneRowOverTheAreaLimit (benchmark::State& state)
{
    const auto width = vexmora::limits::largestImageSide;
    const auto png = hostile::blackPng (width, (int) (vexmora::limits::largestImageArea / width) + 1);

    auto decoded = false;
    for (auto _ : state)
        benchmark::DoNotOptimize (decoded = vexmora::decodeImage (png.data(), png.size()).isValid());

    if (decoded)
        state.SkipWithError ("the image was decoded");
}
BENCHMARK (BM_RefusePngOneRowOverTheAreaLimit)->Unit (benchmark::kMicrosecond);

/** Applying a skin whose skin.ini holds a zone_1_name line of 20 MB, with the editor open. */
static void BM_LoadSkinWhoseSkinIniHasA20MbLine (benchmark::State& state)
{
    bench::ScratchHome scratchHome;
    const auto skin = vexmora::applicationDataFolder().getChildFile ("Vexmora/skins/long");
    hostile::writeBytes (skin.getChildFile ("background.png"), hostile::blackPng (4, 4));
    hostile::writeBytes (skin.getChildFile ("skin.ini"), "zone_1_name = " + std::string (20 * 1024 * 1024, 'n') + "\r\n");

    VexmoraAudioProcessor processor;
    VexmoraAudioProcessorEditor editor (processor);

    for (auto _ : state)
        EditorStateProbe::loadSkin (editor, skin);

    if (EditorStateProbe::zoneNames (editor)[0] != "Emotion Regulation")
        state.SkipWithError ("the long zone name was taken");
}
BENCHMARK (BM_LoadSkinWhoseSkinIniHasA20MbLine)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** Lists the folder as the patient menu does; skips unless it found the given number of patients. */
static void listPresetsRepeatedly (benchmark::State& state, const juce::File& folder, int expectedPatients)
{
    std::function<int (const std::vector<vexmora::PresetListEntry>&)> countPatients = [&] (const auto& entries)
    {
        auto count = 0;
        for (const auto& entry : entries)
            count += entry.isFolder() ? countPatients (entry.children) : 1;
        return count;
    };

    auto listed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (listed = countPatients (vexmora::listPresets (folder, {})));

    if (listed != expectedPatients)
        state.SkipWithError ("the listing found another number of patients");
}

/** More patients in one folder than the menu looks at. */
static void BM_ListPresetsFolderOverTheEntryLimit (benchmark::State& state)
{
    ScratchFolder folder;
    for (int index = 0; index < vexmora::limits::mostPresetListingEntries + 100; ++index)
        folder.root.getChildFile (juce::String (index) + ".vxp").create();

    listPresetsRepeatedly (state, folder.root, vexmora::limits::mostPresetListingEntries);
}
BENCHMARK (BM_ListPresetsFolderOverTheEntryLimit)->Unit (benchmark::kMillisecond);

/** The entries spread over folders, each of which the walk resolves and enters. */
static void BM_ListPresetsFoldersOverTheEntryLimit (benchmark::State& state)
{
    ScratchFolder folder;
    constexpr int folders = 200, patientsPerFolder = 60;
    for (int outer = 0; outer < folders; ++outer)
    {
        const auto subfolder = folder.root.getChildFile ("Ward " + juce::String (outer));
        subfolder.createDirectory();
        for (int index = 0; index < patientsPerFolder; ++index)
            subfolder.getChildFile (juce::String (index) + ".vxp").create();
    }

    // The top folder's entries come first, then each folder's own until the entries run out.
    const auto entriesLeft = vexmora::limits::mostPresetListingEntries - folders;
    listPresetsRepeatedly (state, folder.root, std::min (folders * patientsPerFolder, entriesLeft));
}
BENCHMARK (BM_ListPresetsFoldersOverTheEntryLimit)->Unit (benchmark::kMillisecond);

/** A presets folder holding one patient and a link to the root of the file system. */
static void BM_ListPresetsFolderWithALinkToRoot (benchmark::State& state)
{
    ScratchFolder folder;
    folder.root.getChildFile ("Good.vxp").create();
    if (symlink ("/", folder.root.getChildFile ("Disk").getFullPathName().toRawUTF8()) != 0)
    {
        state.SkipWithError ("the link could not be made");
        return;
    }

    listPresetsRepeatedly (state, folder.root, 1);
}
BENCHMARK (BM_ListPresetsFolderWithALinkToRoot)->Unit (benchmark::kMicrosecond);
