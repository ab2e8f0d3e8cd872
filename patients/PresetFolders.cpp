#include "patients/PresetFolders.h"

#include "input/ApplicationDataFolder.h"
#include "input/FileReading.h"
#include "input/InputLimits.h"

namespace vexmora
{
namespace
{
const juce::String patientFileExtension { ".vxp" };

/** A listed name must be one that loads: where the file system tells letter case apart (Linux),
    only ".vxp" itself; elsewhere (Windows, macOS) ".VXP" too. */
bool hasPatientFileExtension (const juce::File& file)
{
    const auto name = file.getFileName();
    return juce::File::areFileNamesCaseSensitive() ? name.endsWith (patientFileExtension)
                                                   : name.endsWithIgnoreCase (patientFileExtension);
}

/** A child of the folder named exactly so: never a home directory ("~"), an absolute path, the
    folder itself or its parent, as getChildFile would read such names. */
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

/** One walk down a presets folder. Whatever the folder holds (a link to "/", to a huge tree or
    back up to itself), the walk stays inside the folder, never enters a folder that is being
    listed further up, and ends within its entries and depth. */
struct PresetWalk
{
    /** The presets folder with its links resolved: every listed folder lies below it. */
    juce::File realTop;
    /** Real folders from the top down to the one being listed. */
    juce::Array<juce::File> realFoldersOnPath;
    int entriesLeft = limits::mostPresetListingEntries;
};

/** The real folder a subfolder leads to, when the walk may enter it. */
juce::File enterableRealFolder (const juce::File& subfolder, const PresetWalk& walk)
{
    const auto real = realFolderOf (subfolder);

    if (real == juce::File() || ! real.isAChildOf (walk.realTop) || walk.realFoldersOnPath.contains (real))
        return {};

    return real;
}

std::vector<PresetListEntry> listPresetsBelow (const juce::File& folder, const juce::File& realFolder,
                                               const juce::String& prefix, int depth, PresetWalk& walk)
{
    std::vector<PresetListEntry> entries;
    juce::Array<juce::File> subfolders;

    // One pass in the file system's order: files are listed as met, folders after them.
    for (const auto& child : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (--walk.entriesLeft < 0)
            break;

        const auto& file = child.getFile();

        // The framework also calls sockets and block devices directories; the real folder of such
        // a thing is none. FIFOs and devices with a patient's name are not regular files.
        if (child.isDirectory())
            subfolders.add (file);
        else if (hasPatientFileExtension (file) && isRegularFile (file))
        {
            const auto title = file.getFileNameWithoutExtension();
            entries.push_back ({ title, prefix + title, {} });
        }
    }

    if (depth >= limits::deepestPresetFolder)
        return entries;

    walk.realFoldersOnPath.add (realFolder);

    for (const auto& subfolder : subfolders)
    {
        const auto realSubfolder = enterableRealFolder (subfolder, walk);
        if (realSubfolder == juce::File())
            continue;

        auto children = listPresetsBelow (subfolder, realSubfolder, prefix + subfolder.getFileName() + "/", depth + 1, walk);
        if (! children.empty())
            entries.push_back ({ subfolder.getFileName(), {}, std::move (children) });
    }

    walk.realFoldersOnPath.removeLast();
    return entries;
}
} // namespace

juce::File getUserPresetsFolder (const juce::File& applicationDataFolder)
{
    const auto folder = applicationDataFolder.getChildFile ("Vexmora").getChildFile ("presets");

    if (! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File getUserPresetsFolder()
{
    return getUserPresetsFolder (applicationDataFolder());
}

juce::File getSkinPresetsFolder (const juce::File& skinFolder)
{
    if (skinFolder == juce::File())
        return {};

    return skinFolder.getParentDirectory().getParentDirectory().getChildFile ("presets");
}

juce::String patientFileNameFor (const juce::String& rawName)
{
    return rawName.replaceCharacters ("\\/:*?\"<>|", "_________").trim();
}

juce::File presetFileIn (const juce::File& folder, const juce::String& relativeName)
{
    if (folder == juce::File())
        return {};

    auto file = folder;
    auto parts = juce::StringArray::fromTokens (relativeName + patientFileExtension, "/", "");

    for (const auto& part : parts)
        if ((file = childNamed (file, part)) == juce::File())
            return {};

    return file;
}

juce::File saveTargetIn (const juce::File& folder, const juce::String& fileName)
{
    const auto target = presetFileIn (folder, fileName);
    return isReservedDeviceName (target.getFileName()) ? juce::File() : target;
}

juce::File patientFileFor (const juce::String& relativeName, const juce::File& userPresetsFolder,
                           const juce::File& skinPresetsFolder)
{
    const auto userFile = presetFileIn (userPresetsFolder, relativeName);
    return isRegularFile (userFile) ? userFile : presetFileIn (skinPresetsFolder, relativeName);
}

std::vector<PresetListEntry> listPresets (const juce::File& folder, const juce::String& prefix)
{
    PresetWalk walk;
    walk.realTop = realFolderOf (folder);

    if (walk.realTop == juce::File())
        return {};

    return listPresetsBelow (folder, walk.realTop, prefix, 0, walk);
}

juce::String presetNameForMenuResult (int result, const juce::StringArray& presetNames)
{
    if (result < 1 || result >= presetNames.size())
        return {};

    return presetNames[result];
}
} // namespace vexmora
