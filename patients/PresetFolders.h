#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Where patient files live, how a typed name becomes a file name, and what the patient menu lists. */
namespace vexmora
{
/** <application data>/Vexmora/presets, created (with missing parents) when it does not exist. */
juce::File getUserPresetsFolder (const juce::File& applicationDataFolder);

/** The user presets folder of the running user's application-data folder. */
juce::File getUserPresetsFolder();

/** The "presets" folder two levels above a skin folder; a default-constructed File when no skin
    folder is known, so nothing is listed or read from an arbitrary place. Never created. */
juce::File getSkinPresetsFolder (const juce::File& skinFolder);

/** A typed patient name as a file name without extension: the nine characters that file systems
    refuse become underscores, then white space is trimmed from both ends. Empty means "save nothing". */
juce::String patientFileNameFor (const juce::String& rawName);

/** The patient file of a relative name ("Clinic/Ward/Smith") in a presets folder. Each part between
    slashes is one file or folder name as it stands, so "~x", "~/B" or ".hidden" never leave the
    folder; a name with an empty part, "." or ".." names no file (a default-constructed File). */
juce::File presetFileIn (const juce::File& folder, const juce::String& relativeName);

/** The file a patient of the given file name (see patientFileNameFor) is saved to in a presets
    folder; a default-constructed File when Windows would open a device for it (CON, nul.txt, ...,
    see isReservedDeviceName), so that such a save fails on every platform and patients stay
    portable. */
juce::File saveTargetIn (const juce::File& folder, const juce::String& fileName);

/** The file a relative patient name loads: the user presets folder's when that is a regular file,
    otherwise the skin presets folder's (a default-constructed File when there is none). */
juce::File patientFileFor (const juce::String& relativeName, const juce::File& userPresetsFolder,
                           const juce::File& skinPresetsFolder);

/** One item of the patient menu: a patient file, or a subfolder holding patients at some depth. */
struct PresetListEntry
{
    /** File name without extension, or the subfolder's name. */
    juce::String title;
    /** Relative name of a file ("Clinic/Ward/Smith"); empty for a subfolder. */
    juce::String relativeName;
    /** Entries of a subfolder; never empty for a subfolder. */
    std::vector<PresetListEntry> children;

    bool isFolder() const { return relativeName.isEmpty(); }
};

/** A presets folder's patients: its *.vxp files (extension matched as the file system compares
    names) in the file system's order, then its subfolders that hold patients at some depth. A
    missing folder lists nothing. The walk stays inside the folder (a linked subfolder that leads
    elsewhere, or back to a folder being listed, is left out) and ends within
    limits::mostPresetListingEntries entries and limits::deepestPresetFolder levels. */
std::vector<PresetListEntry> listPresets (const juce::File& folder, const juce::String& prefix);

/** The patient a menu result chooses, or empty when it chooses nothing (dismissed, out of range). */
juce::String presetNameForMenuResult (int result, const juce::StringArray& presetNames);
} // namespace vexmora
