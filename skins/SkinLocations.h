#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** Where skins live on disk, which one the editor starts with, and the per-user selection file. */
namespace vexmora
{
/** The three places skin discovery starts from. */
struct SkinPlaces
{
    /** The running module: the plug-in's own .so inside its bundle, or the standalone executable. */
    juce::File moduleFile;
    /** The per-user application-data folder (on Linux $HOME/.config). */
    juce::File applicationDataFolder;
    juce::File workingDirectory;

    static SkinPlaces ofRunningProgram();
};

/** The seven roots in search order: files/skins beside the module and up to four folders above it,
    the user skins folder, and files/skins in the working directory. */
juce::Array<juce::File> getSkinRoots (const SkinPlaces& places);

/** The five default-skin candidates: files/skins/default beside the module, up to three folders
    above it, and in the working directory. */
juce::Array<juce::File> getDefaultSkinCandidates (const SkinPlaces& places);

/** A skin folder is a directory that directly holds a regular file "background.png". */
bool isSkinFolder (const juce::File& folder);

/** Every skin folder directly inside the roots, in root order, each folder once. */
juce::Array<juce::File> listSkinFolders (const SkinPlaces& places = SkinPlaces::ofRunningProgram());

/** The first default candidate that is a skin folder, or a default-constructed File. */
juce::File findDefaultSkinFolder (const SkinPlaces& places = SkinPlaces::ofRunningProgram());

/** The first listed skin folder whose name equals the given one ignoring case, or a
    default-constructed File when none does. */
juce::File findSkinFolderByName (const juce::String& name, const SkinPlaces& places = SkinPlaces::ofRunningProgram());

/** The folder an editor opens with: the one named by the selection file, else by the state's
    activeSkin (pass "default" when the property is absent), else the default skin. */
juce::File chooseStartupSkinFolder (const SkinPlaces& places, const juce::String& activeSkinOrDefault);

/** The state's activeSkin property as text, "default" when the state has none. */
juce::String activeSkinOf (const juce::ValueTree& state);

/** <application data>/Vexmora/selection.vxs; creates the Vexmora folder when it is missing. */
juce::File getSelectionFile (const juce::File& applicationDataFolder);

/** The remembered skin name, trimmed; empty when there is none, when the file is not a regular
    file of at most limits::largestSelectionFileBytes, or when the name is longer than
    limits::longestSkinName characters. */
juce::String readSelection (const juce::File& applicationDataFolder);

/** Replaces the selection file with the name and CR LF (UTF-8, no byte-order mark). */
void writeSelection (const juce::File& applicationDataFolder, const juce::String& skinName);

/** <application data>/Vexmora/skins. */
juce::File getUserSkinsFolder (const juce::File& applicationDataFolder);

/** Creates the user skins folder (with missing parents), then hands it to reveal. */
void openUserSkinsFolder (const juce::File& applicationDataFolder,
                          const std::function<void (const juce::File&)>& reveal);
} // namespace vexmora
