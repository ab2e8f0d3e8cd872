#include "skins/SkinLocations.h"

#include "engine/StateNames.h"
#include "input/ApplicationDataFolder.h"
#include "input/FileReading.h"
#include "input/FileWriting.h"
#include "input/InputLimits.h"
#include "input/TextDecoding.h"

#if JUCE_LINUX
 #include <dlfcn.h>
 #include <link.h>
#endif

namespace vexmora
{
namespace
{
constexpr int rootLevelsAboveModule = 4;
constexpr int defaultCandidateLevelsAboveModule = 3;

/** The module folder and the given number of folders above it, nearest first. */
juce::Array<juce::File> moduleFolderAndAncestors (const juce::File& moduleFile, int levelsAbove)
{
    juce::Array<juce::File> folders;
    auto folder = moduleFile.getParentDirectory();

    for (int level = 0; level <= levelsAbove; ++level)
    {
        folders.add (folder);
        folder = folder.getParentDirectory();
    }

    return folders;
}

/** The file of the code that is running. For a plug-in the framework asks dladdr, which names the
    module as the host loaded it, so the plug-in finds its own bundle. For the main program dladdr
    knows only argv[0], a bare name when the program was started through PATH (from a desktop entry
    or a shell); the host application is then the program itself, which the kernel names. */
juce::File findRunningModuleFile()
{
   #if JUCE_LINUX
    Dl_info info {};
    link_map* module = nullptr;

    // The main program's entry in the loader's list has an empty name.
    if (dladdr1 (reinterpret_cast<const void*> (&findRunningModuleFile), &info, reinterpret_cast<void**> (&module), RTLD_DL_LINKMAP) != 0
        && module != nullptr && module->l_name[0] == '\0')
        return juce::File::getSpecialLocation (juce::File::hostApplicationPath);
   #endif

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace

// Taken once at load time: a program started through a relative path would otherwise have its
// module follow every later change of the working directory.
const juce::File runningModuleFile = findRunningModuleFile();

SkinPlaces SkinPlaces::ofRunningProgram()
{
    return { runningModuleFile,
             vexmora::applicationDataFolder(),
             juce::File::getCurrentWorkingDirectory() };
}

juce::Array<juce::File> getSkinRoots (const SkinPlaces& places)
{
    juce::Array<juce::File> roots;

    for (const auto& folder : moduleFolderAndAncestors (places.moduleFile, rootLevelsAboveModule))
        roots.add (folder.getChildFile ("files/skins"));

    roots.add (getUserSkinsFolder (places.applicationDataFolder));
    roots.add (places.workingDirectory.getChildFile ("files/skins"));
    return roots;
}

juce::Array<juce::File> getDefaultSkinCandidates (const SkinPlaces& places)
{
    juce::Array<juce::File> candidates;

    for (const auto& folder : moduleFolderAndAncestors (places.moduleFile, defaultCandidateLevelsAboveModule))
        candidates.add (folder.getChildFile ("files/skins/default"));

    candidates.add (places.workingDirectory.getChildFile ("files/skins/default"));
    return candidates;
}

bool isSkinFolder (const juce::File& folder)
{
    return isRegularFile (folder.getChildFile ("background.png"));
}

juce::Array<juce::File> listSkinFolders (const SkinPlaces& places)
{
    juce::Array<juce::File> skinFolders;

    for (const auto& root : getSkinRoots (places))
    {
        if (! isFolder (root))
            continue;

        for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false, "*"))
            if (isSkinFolder (folder))
                skinFolders.addIfNotAlreadyThere (folder);
    }

    return skinFolders;
}

juce::File findDefaultSkinFolder (const SkinPlaces& places)
{
    for (const auto& candidate : getDefaultSkinCandidates (places))
        if (isSkinFolder (candidate))
            return candidate;

    return {};
}

juce::File findSkinFolderByName (const juce::String& name, const SkinPlaces& places)
{
    for (const auto& folder : listSkinFolders (places))
        if (folder.getFileName().equalsIgnoreCase (name))
            return folder;

    return {};
}

juce::File chooseStartupSkinFolder (const SkinPlaces& places, const juce::String& activeSkinOrDefault)
{
    auto folder = findDefaultSkinFolder (places);
    auto name = readSelection (places.applicationDataFolder);

    if (name.isEmpty())
        name = activeSkinOrDefault;

    const auto namedFolder = findSkinFolderByName (name, places);

    if (namedFolder != juce::File())
        folder = namedFolder;

    return folder;
}

juce::File getSelectionFile (const juce::File& applicationDataFolder)
{
    const auto vexmoraFolder = applicationDataFolder.getChildFile ("Vexmora");

    if (! vexmoraFolder.isDirectory())
        vexmoraFolder.createDirectory();

    return vexmoraFolder.getChildFile ("selection.vxs");
}

juce::String readSelection (const juce::File& applicationDataFolder)
{
    const auto name = loadTextFile (getSelectionFile (applicationDataFolder), limits::largestSelectionFileBytes).trim();

    // A name no folder can have is no selection; cut short it might name another skin.
    return name.length() <= limits::longestSkinName ? name : juce::String();
}

void writeSelection (const juce::File& applicationDataFolder, const juce::String& skinName)
{
    writeTextFile (getSelectionFile (applicationDataFolder), skinName + "\n");
}

juce::File getUserSkinsFolder (const juce::File& applicationDataFolder)
{
    return applicationDataFolder.getChildFile ("Vexmora/skins");
}

void openUserSkinsFolder (const juce::File& applicationDataFolder,
                          const std::function<void (const juce::File&)>& reveal)
{
    const auto folder = getUserSkinsFolder (applicationDataFolder);
    folder.createDirectory();

    if (reveal != nullptr)
        reveal (folder);
}

juce::String activeSkinOf (const juce::ValueTree& state)
{
    return state.getProperty (stateNames::activeSkin, stateNames::defaultSkin).toString();
}
} // namespace vexmora
