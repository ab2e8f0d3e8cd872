#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The one way the program writes a file of the user's (a patient, the selection file). The
    framework's File::replaceWithText hands the target to ReplaceFileW on Windows, which replaces
    whatever the name resolves to there: a folder (moved aside), a long-named file whose 8.3 alias
    was typed, or every file of a folder that lists the name in several letter cases. Here a write
    replaces at most the one regular file listed under the name, and otherwise fails. */
namespace vexmora
{
/** A folder entry as the file system lists it. */
struct ListedName
{
    juce::String name;
    /** Its 8.3 alias where the file system keeps one (Windows); empty when it has none. */
    juce::String shortName;
};

/** How the file system takes two file names: true when they name the same entry. */
using FileNameComparison = bool (*) (const juce::String&, const juce::String&);

/** This platform's comparison: letter case ignored as NTFS ignores it on Windows, exact elsewhere. */
bool isSameFileName (const juce::String& a, const juce::String& b);

/** What a write of fileName into a folder may do, given the folder's entries. */
struct WritePlan
{
    enum class Action
    {
        create,
        replace,
        refuse
    };

    Action action = Action::refuse;
    /** For a replace: the listed name of the one entry written over. */
    juce::String listedName;
};

/** A name that matches no entry creates a file; one that matches exactly one entry's listed name
    replaces that entry; one that is only some entry's short alias, or that matches several entries
    (names differing in letter case only, in a folder that tells them apart), is refused. */
WritePlan planWrite (const juce::String& fileName, const std::vector<ListedName>& entries, FileNameComparison sameName);

/** Writes text whole to target as File::replaceWithText does by default (UTF-8 without a
    byte-order mark, each lone line feed as CR LF, through a hidden temporary file in the same
    folder that then takes the target's place), but follows planWrite: it replaces only a regular
    file (or a link to one, whose target stays) listed under the target's name, and writes nothing
    where the name would reach anything else, a Windows device name included. Never deletes,
    renames or moves another entry, and never leaves the temporary file behind. False when nothing
    was written. */
bool writeTextFile (const juce::File& target, const juce::String& text);
} // namespace vexmora
