#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** Where a test process finds the user's folders, so that tests never meet the user's own files
    nor each other's. The application-data folder is <home>/.config on every platform. Nothing here
    writes the user's settings: on Linux the process's HOME moves, which the framework follows in
    the test program and in any plug-in it loads; a program that links the product's code moves the
    product's own application-data folder too, which on Windows is the only move made. */
namespace testsupport
{
/** Sets an environment variable of this process, or removes it when there is no value. */
void setEnvironmentVariable (const char* name, const std::optional<std::string>& value);

std::optional<std::string> environmentVariable (const char* name);

/** Points the code under test at an application-data folder, or back at its own with a
    default-constructed File. Defined once per kind of test program: ProductUserFolders.cpp moves
    the product's folder for programs that link the product's code; HostUserFolders.cpp, for
    programs that load a built deliverable, has nothing to move: the plug-in follows HOME on Linux,
    and on Windows the folders of the Wine prefix those programs run in (run_under_wine.py), as
    Windows offers no way to move another module's shell folders short of the user's registry. */
void pointCodeUnderTestAt (const juce::File& applicationData);

/** Makes home the user's home for the code under test while it lives (see above), then restores
    the previous one; homes may nest. */
class ScopedUserHome
{
public:
    explicit ScopedUserHome (const juce::File& home);
    ~ScopedUserHome();

    ScopedUserHome (const ScopedUserHome&) = delete;
    ScopedUserHome& operator= (const ScopedUserHome&) = delete;

private:
    std::optional<std::string> previousHome;
    juce::File previousApplicationData;
};
} // namespace testsupport
