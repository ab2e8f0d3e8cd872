#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A temporary HOME and working directory, so the editor sees no user files and no skins but its own. */
struct IsolatedUserFolders
{
    IsolatedUserFolders()
    {
        root.createDirectory();
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        previousDirectory = juce::File::getCurrentWorkingDirectory();
        setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        root.setAsCurrentWorkingDirectory();
    }

    ~IsolatedUserFolders()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-host", "") };
    juce::String previousHome;
    juce::File previousDirectory;
};
