#pragma once

#include "support/UserFolders.h"

#include <juce_core/juce_core.h>

#include <optional>

/** A temporary HOME and working directory, so the editor sees no user files and no skins but its own. */
struct IsolatedUserFolders
{
    IsolatedUserFolders()
    {
        root.createDirectory();
        previousDirectory = juce::File::getCurrentWorkingDirectory();
        userHome.emplace (root);
        testsupport::setEnvironmentVariable ("XDG_CONFIG_HOME", std::nullopt);
        root.setAsCurrentWorkingDirectory();
    }

    ~IsolatedUserFolders()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        userHome.reset();
        root.deleteRecursively();
    }

    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vexmora-host", "") };
    std::optional<testsupport::ScopedUserHome> userHome;
    juce::File previousDirectory;
};
