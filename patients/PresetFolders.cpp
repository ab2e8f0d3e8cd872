#include "patients/PresetFolders.h"

#include "input/FileReading.h"

#include <filesystem>

namespace vexmora
{
namespace
{
const juce::String patientFilePattern { "*.vxp" };
const juce::String patientFileExtension { ".vxp" };

/** The framework's wildcard ignores case everywhere; a listed name must be one that loads. */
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

juce::String canonicalPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName() : juce::String (canonical.string());
}

/** Folders on the way down are remembered so a symbolic link back up cannot recurse forever. */
std::vector<PresetListEntry> listPresetsBelow (const juce::File& folder, const juce::String& prefix,
                                               juce::StringArray& foldersOnPath)
{
    std::vector<PresetListEntry> entries;
    if (! isFolder (folder))
        return entries;

    foldersOnPath.add (canonicalPathOf (folder));

    // The framework lists FIFOs and devices as files, sockets as folders; none can be a patient.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, patientFilePattern))
    {
        if (! hasPatientFileExtension (file) || ! isRegularFile (file))
            continue;

        const auto title = file.getFileNameWithoutExtension();
        entries.push_back ({ title, prefix + title, {} });
    }

    for (const auto& subfolder : folder.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (! isFolder (subfolder) || foldersOnPath.contains (canonicalPathOf (subfolder)))
            continue;

        auto children = listPresetsBelow (subfolder, prefix + subfolder.getFileName() + "/", foldersOnPath);
        if (! children.empty())
            entries.push_back ({ subfolder.getFileName(), {}, std::move (children) });
    }

    foldersOnPath.remove (foldersOnPath.size() - 1);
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
    return getUserPresetsFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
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

juce::File patientFileFor (const juce::String& relativeName, const juce::File& userPresetsFolder,
                           const juce::File& skinPresetsFolder)
{
    const auto userFile = presetFileIn (userPresetsFolder, relativeName);
    return isRegularFile (userFile) ? userFile : presetFileIn (skinPresetsFolder, relativeName);
}

std::vector<PresetListEntry> listPresets (const juce::File& folder, const juce::String& prefix)
{
    juce::StringArray foldersOnPath;
    return listPresetsBelow (folder, prefix, foldersOnPath);
}

juce::String presetNameForMenuResult (int result, const juce::StringArray& presetNames)
{
    if (result < 1 || result >= presetNames.size())
        return {};

    return presetNames[result];
}
} // namespace vexmora
