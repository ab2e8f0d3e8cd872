#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** Where a test process finds the user's folders, so that tests never meet the user's own files
    nor each other's. The application-data folder is <home>/.config on every platform: on Linux
    that follows from HOME, on Windows the roaming AppData shell folder is pointed there. */
namespace testsupport
{
/** Sets an environment variable of this process, or removes it when there is no value. */
void setEnvironmentVariable (const char* name, const std::optional<std::string>& value);

std::optional<std::string> environmentVariable (const char* name);

/** Makes home the user's home for the product while it lives (see above), then restores the
    previous one. */
class ScopedUserHome
{
public:
    explicit ScopedUserHome (const juce::File& home);
    ~ScopedUserHome();

    ScopedUserHome (const ScopedUserHome&) = delete;
    ScopedUserHome& operator= (const ScopedUserHome&) = delete;

private:
    std::optional<std::string> previous; // HOME, or on Windows the AppData shell folder setting
};
} // namespace testsupport
