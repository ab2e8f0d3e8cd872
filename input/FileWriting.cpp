#include "input/FileWriting.h"

#include "input/FileReading.h"

#include <optional>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>

 #include <algorithm>
#else
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace vexmora
{
WritePlan planWrite (const juce::String& fileName, const std::vector<ListedName>& entries, FileNameComparison sameName)
{
    WritePlan plan;
    auto matchedByName = 0;
    auto matchedByAlias = false;

    for (const auto& entry : entries)
    {
        if (sameName (entry.name, fileName))
        {
            ++matchedByName;
            plan.listedName = entry.name;
        }
        else if (entry.shortName.isNotEmpty() && sameName (entry.shortName, fileName))
        {
            matchedByAlias = true;
        }
    }

    if (matchedByAlias || matchedByName > 1)
        return {};

    plan.action = matchedByName == 1 ? WritePlan::Action::replace : WritePlan::Action::create;
    return plan;
}

namespace
{
enum class Creation
{
    created,
    nameTaken,
    failed
};

/** The entry of that name in the folder, whatever the name ("~x" included), never a path elsewhere. */
juce::File entryIn (const juce::File& folder, const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

#if JUCE_WINDOWS
/** The folder's entries that a lookup of fileName reaches, by their names or by their 8.3 aliases;
    nothing when the folder cannot be listed. */
std::optional<std::vector<ListedName>> entriesNamed (const juce::File& folder, const juce::String& fileName)
{
    WIN32_FIND_DATAW found;
    const auto pattern = entryIn (folder, "*").getFullPathName();
    const auto search = FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoStandard, &found, FindExSearchNameMatch, nullptr, 0);

    if (search == INVALID_HANDLE_VALUE)
        return {};

    std::vector<ListedName> entries;
    do
    {
        const ListedName entry { juce::String (found.cFileName), juce::String (found.cAlternateFileName) };
        if (isSameFileName (entry.name, fileName) || (entry.shortName.isNotEmpty() && isSameFileName (entry.shortName, fileName)))
            entries.push_back (entry);
    } while (FindNextFileW (search, &found));

    const auto listedAll = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose (search);
    return listedAll ? std::optional<std::vector<ListedName>> (std::move (entries)) : std::nullopt;
}

Creation createFileHolding (const juce::File& file, const void* bytes, size_t size)
{
    const auto& path = file.getFullPathName();
    const auto handle = CreateFileW (path.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::nameTaken : Creation::failed;
    }

    auto written = true;
    for (size_t done = 0; written && done < size;)
    {
        DWORD wrote = 0;
        const auto asked = (DWORD) std::min<size_t> (size - done, 1 << 30);
        written = WriteFile (handle, static_cast<const char*> (bytes) + done, asked, &wrote, nullptr) && wrote > 0;
        done += wrote;
    }

    written = FlushFileBuffers (handle) && written;
    written = CloseHandle (handle) && written;

    if (! written)
        DeleteFileW (path.toWideCharPointer());

    return written ? Creation::created : Creation::failed;
}

/** Moves the file to the path, onto an existing file there only when replacing. An indexer or a
    virus scanner may hold the target open for a moment, so a refusal is tried again, as the
    framework does. */
bool moveInto (const juce::File& from, const juce::File& to, bool replacing)
{
    for (int attempt = 0;; ++attempt)
    {
        if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                         replacing ? MOVEFILE_REPLACE_EXISTING : 0))
            return true;

        const auto error = GetLastError();
        if (attempt == 4 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION))
            return false;

        Sleep (100);
    }
}

void removeFile (const juce::File& file)
{
    DeleteFileW (file.getFullPathName().toWideCharPointer());
}
#else
/** The folder's entry named exactly fileName, as Linux compares names; nothing when the folder
    cannot be listed. */
std::optional<std::vector<ListedName>> entriesNamed (const juce::File& folder, const juce::String& fileName)
{
    auto* const listing = ::opendir (folder.getFullPathName().toRawUTF8());
    if (listing == nullptr)
        return {};

    std::vector<ListedName> entries;
    while (const auto* entry = ::readdir (listing))
        if (std::strcmp (entry->d_name, fileName.toRawUTF8()) == 0)
            entries.push_back ({ fileName, {} });

    ::closedir (listing);
    return entries;
}

Creation createFileHolding (const juce::File& file, const void* bytes, size_t size)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    const auto descriptor = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return errno == EEXIST ? Creation::nameTaken : Creation::failed;

    auto written = true;
    for (size_t done = 0; written && done < size;)
    {
        const auto wrote = ::write (descriptor, static_cast<const char*> (bytes) + done, size - done);
        if (wrote > 0)
            done += (size_t) wrote;
        else
            written = wrote < 0 && errno == EINTR; // an interrupted write is tried again
    }

    written = ::fsync (descriptor) == 0 && written;
    written = ::close (descriptor) == 0 && written;

    if (! written)
        ::unlink (path);

    return written ? Creation::created : Creation::failed;
}

/** Moves the file to the path, onto an existing entry there only when replacing. A name that
    reaches an entry without being listed under it (a folder that ignores letter case, a FAT
    volume's short names) counts as existing. */
bool moveInto (const juce::File& from, const juce::File& to, bool replacing)
{
    struct stat existing;
    if (! replacing && (::lstat (to.getFullPathName().toRawUTF8(), &existing) == 0 || errno != ENOENT))
        return false;

    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

void removeFile (const juce::File& file)
{
    ::unlink (file.getFullPathName().toRawUTF8());
}
#endif

/** A new file beside the target, hidden where a leading dot hides it, holding the bytes. */
juce::File temporaryFileHolding (const juce::File& folder, const juce::String& fileName, const juce::MemoryOutputStream& bytes)
{
    juce::Random random;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        const auto name = "." + fileName + "." + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8) + ".tmp";
        const auto temporary = entryIn (folder, name);

        switch (createFileHolding (temporary, bytes.getData(), bytes.getDataSize()))
        {
            case Creation::created: return temporary;
            case Creation::nameTaken: continue;
            case Creation::failed: return {};
        }
    }

    return {};
}
} // namespace

bool isSameFileName (const juce::String& a, const juce::String& b)
{
   #if JUCE_WINDOWS
    return CompareStringOrdinal (a.toWideCharPointer(), -1, b.toWideCharPointer(), -1, TRUE) == CSTR_EQUAL;
   #else
    return a == b;
   #endif
}

bool writeTextFile (const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();
    const auto fileName = target.getFileName();

    if (fileName.isEmpty() || isReservedDeviceName (fileName) || ! isFolder (folder))
        return false;

    const auto entries = entriesNamed (folder, fileName);
    if (! entries.has_value())
        return false;

    const auto plan = planWrite (fileName, *entries, isSameFileName);
    const auto replacing = plan.action == WritePlan::Action::replace;

    if (plan.action == WritePlan::Action::refuse || (replacing && ! isRegularFile (entryIn (folder, plan.listedName))))
        return false;

    juce::MemoryOutputStream bytes;
    if (! bytes.writeText (text, false, false, "\r\n"))
        return false;

    const auto temporary = temporaryFileHolding (folder, fileName, bytes);
    if (temporary == juce::File())
        return false;

    // Onto the name as typed, as the framework did: which spelling a file replaced in other letter
    // case keeps is the file system's choice (Wine keeps the listed one).
    if (moveInto (temporary, entryIn (folder, fileName), replacing))
        return true;

    removeFile (temporary);
    return false;
}
} // namespace vexmora
