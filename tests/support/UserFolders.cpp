/*
 * Sets, removes and reads environment variables of the process, and moves the user's home for as
 * long as a ScopedUserHome lives. Its constructor saves the old setting before it writes the new
 * one, and its destructor writes the saved one back, an absent value meaning removal. On Windows
 * the setting is a registry value of the current user, elsewhere it is HOME.
 */
#include "support/UserFolders.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace testsupport
{
void setEnvironmentVariable (const char* name, const std::optional<std::string>& value)
{
   #if JUCE_WINDOWS
    // _putenv_s removes a variable when given an empty value, so here an empty string and no value
    // do the same.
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

#if JUCE_WINDOWS
namespace
{
// The per-user shell folder that Windows reports as the roaming application data (CSIDL_APPDATA),
// kept in the registry, where the shell looks it up on every request.
constexpr const wchar_t* shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const wchar_t* appDataValue = L"AppData";

std::optional<std::string> readAppDataSetting()
{
    wchar_t value[MAX_PATH] {};
    // In bytes, one wchar_t short of the array: with MAX_PATH at 260 that is 518, and the last
    // element stays zero.
    DWORD size = sizeof (value) - sizeof (wchar_t);

    // RRF_NOEXPAND keeps a text such as %USERPROFILE% as it stands, so the destructor can write
    // back exactly what was read.
    if (RegGetValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataValue, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                      nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;

    return juce::String (value).toStdString();
}

void writeAppDataSetting (const std::optional<std::string>& value)
{
    HKEY key {};

    if (RegCreateKeyExW (HKEY_CURRENT_USER, shellFoldersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;

    if (value.has_value())
    {
        const auto text = juce::String::fromUTF8 (value->c_str());
        const wchar_t* wide = text.toWideCharPointer();
        // The size is in bytes and counts the closing zero: a path of 10 characters takes 22.
        RegSetValueExW (key, appDataValue, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*> (wide),
                        (DWORD) ((wcslen (wide) + 1) * sizeof (wchar_t)));
    }
    else
    {
        RegDeleteValueW (key, appDataValue);
    }

    RegCloseKey (key);
}
} // namespace

ScopedUserHome::ScopedUserHome (const juce::File& home) : previous (readAppDataSetting())
{
    const auto applicationData = home.getChildFile (".config");
    applicationData.createDirectory();
    writeAppDataSetting (applicationData.getFullPathName().toStdString());
}

ScopedUserHome::~ScopedUserHome()
{
    writeAppDataSetting (previous);
}
#else
ScopedUserHome::ScopedUserHome (const juce::File& home) : previous (environmentVariable ("HOME"))
{
    setEnvironmentVariable ("HOME", home.getFullPathName().toStdString());
}

ScopedUserHome::~ScopedUserHome()
{
    setEnvironmentVariable ("HOME", previous);
}
#endif
} // namespace testsupport
