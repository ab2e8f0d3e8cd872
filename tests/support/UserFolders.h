#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

/** Where a test process finds the user's folders, so that tests never meet the user's own files
    nor each other's. The application-data folder is <home>/.config on every platform: on Linux
    that follows from HOME, on Windows the roaming AppData shell folder is pointed there. */
namespace testsupport
{
/** Sets an environment variable of this process, or removes it when there is no value. */
inline void setEnvironmentVariable (const char* name, const std::optional<std::string>& value)
{
   #if JUCE_WINDOWS
    _putenv_s (name, value.has_value() ? value->c_str() : "");
   #else
    if (value.has_value())
        setenv (name, value->c_str(), 1);
    else
        unsetenv (name);
   #endif
}

inline std::optional<std::string> environmentVariable (const char* name)
{
    if (const char* value = std::getenv (name))
        return std::string (value);

    return std::nullopt;
}

#if JUCE_WINDOWS
/** The per-user shell folder that Windows reports as the roaming application data (CSIDL_APPDATA),
    read and written in the registry, where the shell looks it up on every request. */
class RoamingAppDataSetting
{
public:
    static std::optional<std::wstring> read()
    {
        wchar_t value[MAX_PATH] {};
        DWORD size = sizeof (value) - sizeof (wchar_t);

        if (RegGetValueW (HKEY_CURRENT_USER, keyPath, valueName, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                          nullptr, value, &size)
            != ERROR_SUCCESS)
            return std::nullopt;

        return std::wstring (value);
    }

    static void write (const std::optional<std::wstring>& value)
    {
        HKEY key {};

        if (RegCreateKeyExW (HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;

        if (value.has_value())
            RegSetValueExW (key, valueName, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*> (value->c_str()),
                            (DWORD) ((value->size() + 1) * sizeof (wchar_t)));
        else
            RegDeleteValueW (key, valueName);

        RegCloseKey (key);
    }

private:
    static constexpr const wchar_t* keyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* valueName = L"AppData";
};
#endif

/** Makes home the user's home for the product while it lives (see above), then restores the
    previous one. */
class ScopedUserHome
{
public:
    explicit ScopedUserHome (const juce::File& home)
    {
       #if JUCE_WINDOWS
        home.getChildFile (".config").createDirectory();
        RoamingAppDataSetting::write (home.getChildFile (".config").getFullPathName().toWideCharPointer());
       #else
        setEnvironmentVariable ("HOME", home.getFullPathName().toStdString());
       #endif
    }

    ~ScopedUserHome()
    {
       #if JUCE_WINDOWS
        RoamingAppDataSetting::write (previousAppData);
       #else
        setEnvironmentVariable ("HOME", previousHome);
       #endif
    }

    ScopedUserHome (const ScopedUserHome&) = delete;
    ScopedUserHome& operator= (const ScopedUserHome&) = delete;

private:
   #if JUCE_WINDOWS
    const std::optional<std::wstring> previousAppData = RoamingAppDataSetting::read();
   #else
    const std::optional<std::string> previousHome = environmentVariable ("HOME");
   #endif
};
} // namespace testsupport
