/*
 * Points the code under test, and off Windows HOME too, at a scratch home while a ScopedUserHome
 * lives. Each one copies the outer values and restores them, so nested homes must end in reverse
 * order.
 */
#include "support/UserFolders.h"

#include <cstdlib>

namespace testsupport
{
void setEnvironmentVariable (const char* name, const std::optional<std::string>& value)
{
   #if JUCE_WINDOWS
    // An empty value makes _putenv_s remove the variable, so no value and an empty string act
    // alike on Windows.
    _putenv_s (name, value.has_value() ? value->c_str() : "");
   #else
    if (value.has_value())
        setenv (name, value->c_str(), 1);
    else
        unsetenv (name);
   #endif
}

std::optional<std::string> environmentVariable (const char* name)
{
    if (const char* value = std::getenv (name))
        return std::string (value);

    return std::nullopt;
}

namespace
{
// What the innermost living ScopedUserHome pointed the code under test at; homes nest (a process's,
// then a test's).
juce::File pointedApplicationData;
} // namespace

ScopedUserHome::ScopedUserHome (const juce::File& home)
    : previousHome (environmentVariable ("HOME")), previousApplicationData (pointedApplicationData)
{
    pointedApplicationData = home.getChildFile (".config");
    pointedApplicationData.createDirectory();
   #if ! JUCE_WINDOWS
    setEnvironmentVariable ("HOME", home.getFullPathName().toStdString());
   #endif
    pointCodeUnderTestAt (pointedApplicationData);
}

ScopedUserHome::~ScopedUserHome()
{
    // For the outermost home this is a default-constructed File, which sends the code back to its
    // own folder.
    pointedApplicationData = previousApplicationData;
    pointCodeUnderTestAt (pointedApplicationData);
   #if ! JUCE_WINDOWS
    setEnvironmentVariable ("HOME", previousHome);
   #endif
}
} // namespace testsupport
