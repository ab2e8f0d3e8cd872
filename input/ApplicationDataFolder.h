#pragma once

#include <juce_core/juce_core.h>

/** The one place the product learns where the running user's own files (skins, patients, the
    remembered skin) lie. */
namespace vexmora
{
/** The per-user application-data folder: the framework's userApplicationDataDirectory (on Linux
    ~/.config, on Windows the roaming AppData folder), unless a test program has moved it. */
juce::File applicationDataFolder();

/** Makes applicationDataFolder() give the folder in this process from now on; a
    default-constructed File gives back the framework's. Test programs call this so that they
    never meet the user's own files, and need not rewrite the user's shell folders (which on
    Windows live in the registry) to get there; the deliverables never call it. */
void moveApplicationDataFolder (const juce::File& folder);
} // namespace vexmora
