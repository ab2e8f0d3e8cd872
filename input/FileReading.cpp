#include "input/FileReading.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>

 #include <vector>
#else
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <memory>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace vexmora
{
namespace
{
/** The content of an opened file of the given size, read through readSome (which fills at most
    the given number of bytes and returns how many it read, 0 at the end, -1 on failure). One byte
    more than the size is asked for, to notice a file that grows while it is read. */
template <typename ReadSome>
std::optional<juce::MemoryBlock> readOpenedFile (std::int64_t size, ReadSome&& readSome)
{
    juce::MemoryBlock bytes ((size_t) size + 1);
    auto* const buffer = static_cast<char*> (bytes.getData());
    const auto capacity = size + 1;
    std::int64_t filled = 0;

    while (filled < capacity)
    {
        const auto got = readSome (buffer + filled, capacity - filled);

        if (got < 0)
            return {};
        if (got == 0)
            break;

        filled += got;
    }

    if (filled > size)
        return {};

    bytes.setSize ((size_t) filled);
    return bytes;
}
} // namespace

bool isReservedDeviceName (const juce::String& fileName)
{
    // Windows looks only at what comes before the first dot, and drops the spaces at its end.
    const auto stem = fileName.upToFirstOccurrenceOf (".", false, false).trimCharactersAtEnd (" ");

    if (stem.equalsIgnoreCase ("CON") || stem.equalsIgnoreCase ("PRN") || stem.equalsIgnoreCase ("AUX")
        || stem.equalsIgnoreCase ("NUL"))
        return true;

    const auto isNumberedPort = stem.startsWithIgnoreCase ("COM") || stem.startsWithIgnoreCase ("LPT");
    return isNumberedPort && stem.length() == 4 && stem[3] >= '1' && stem[3] <= '9';
}

#if JUCE_WINDOWS
namespace
{
class OpenHandle
{
public:
    explicit OpenHandle (HANDLE handleToOwn) : handle (handleToOwn) {}
    ~OpenHandle()
    {
        if (isValid())
            CloseHandle (handle);
    }
    OpenHandle (const OpenHandle&) = delete;
    OpenHandle& operator= (const OpenHandle&) = delete;

    bool isValid() const { return handle != INVALID_HANDLE_VALUE; }

    const HANDLE handle;
};

constexpr DWORD shareWithEveryone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/** Paths in the device namespace (\\.\pipe\..., \\.\PhysicalDrive0, \\?\GLOBALROOT\...), and file
    names that open a device in any folder. Only \\?\ before a drive or a share is a file path. */
bool leadsToDeviceByName (const juce::File& file)
{
    const auto path = file.getFullPathName().replaceCharacter ('/', '\\');

    if (path.startsWith ("\\\\.\\") || path.startsWith ("\\??\\"))
        return true;

    if (path.startsWith ("\\\\?\\"))
    {
        const auto rest = path.substring (4);
        const auto isDrivePath = juce::CharacterFunctions::isLetter (rest[0]) && rest[1] == ':' && rest[2] == '\\';

        if (! isDrivePath && ! rest.startsWithIgnoreCase ("UNC\\"))
            return true;
    }

    return isReservedDeviceName (file.getFileName());
}

/** Opens what the path leads to (links followed) with the given access, only if it is a file or
    folder on a disk: never a device or a pipe. */
HANDLE openOnDisk (const juce::File& file, DWORD access, DWORD flags)
{
    if (file.getFullPathName().isEmpty() || leadsToDeviceByName (file))
        return INVALID_HANDLE_VALUE;

    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), access, shareWithEveryone, nullptr,
                                     OPEN_EXISTING, flags, nullptr);

    if (handle != INVALID_HANDLE_VALUE && GetFileType (handle) != FILE_TYPE_DISK)
    {
        CloseHandle (handle);
        return INVALID_HANDLE_VALUE;
    }

    return handle;
}

/** The attributes of what the path leads to, links followed; nothing for a missing path, a device
    or a pipe. A path that is no link is answered without opening it. */
std::optional<DWORD> attributesFollowingLinks (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || leadsToDeviceByName (file))
        return {};

    WIN32_FILE_ATTRIBUTE_DATA data;
    if (! GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return {};

    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return data.dwFileAttributes;

    // A link or a junction: its target, opened for its attributes only.
    const OpenHandle opened (openOnDisk (file, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info;
    if (! opened.isValid() || ! GetFileInformationByHandle (opened.handle, &info))
        return {};

    return info.dwFileAttributes;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    const auto attributes = attributesFollowingLinks (file);
    return attributes.has_value() && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool isFolder (const juce::File& file)
{
    const auto attributes = attributesFollowingLinks (file);
    return attributes.has_value() && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

juce::File realFolderOf (const juce::File& folder)
{
    const OpenHandle opened (openOnDisk (folder, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info;
    if (! opened.isValid() || ! GetFileInformationByHandle (opened.handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {};

    constexpr DWORD pathForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const auto length = GetFinalPathNameByHandleW (opened.handle, nullptr, 0, pathForm);
    if (length == 0)
        return {};

    std::vector<wchar_t> buffer (length + 1);
    const auto written = GetFinalPathNameByHandleW (opened.handle, buffer.data(), (DWORD) buffer.size(), pathForm);
    if (written == 0 || written >= buffer.size())
        return {};

    // The answer has the \\?\ form; the framework's Files use the plain one.
    auto path = juce::String (buffer.data(), (size_t) written);
    if (path.startsWith ("\\\\?\\UNC\\"))
        path = "\\\\" + path.substring (8);
    else if (path.startsWith ("\\\\?\\"))
        path = path.substring (4);

    return juce::File (path);
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::int64_t largestSize)
{
    // Everything is checked on the opened handle itself, so nothing can take the file's place
    // between the check and the read.
    const OpenHandle opened (openOnDisk (file, GENERIC_READ, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
    BY_HANDLE_FILE_INFORMATION info;
    if (! opened.isValid() || ! GetFileInformationByHandle (opened.handle, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};

    const auto size = (std::int64_t) (((std::uint64_t) info.nFileSizeHigh << 32) | info.nFileSizeLow);
    if (size > largestSize)
        return {};

    return readOpenedFile (size, [&opened] (char* buffer, std::int64_t capacity) -> std::int64_t
                           {
                               DWORD got = 0;
                               const auto asked = (DWORD) std::min<std::int64_t> (capacity, 1 << 30);
                               return ReadFile (opened.handle, buffer, asked, &got, nullptr) ? (std::int64_t) got : -1;
                           });
}
#else
namespace
{
bool statFollowingLinks (const juce::File& file, struct stat& info)
{
    const auto& path = file.getFullPathName();
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0;
}

class OpenDescriptor
{
public:
    explicit OpenDescriptor (int descriptorToOwn) : descriptor (descriptorToOwn) {}
    ~OpenDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    OpenDescriptor (const OpenDescriptor&) = delete;
    OpenDescriptor& operator= (const OpenDescriptor&) = delete;

    const int descriptor;
};
} // namespace

bool isRegularFile (const juce::File& file)
{
    struct stat info;
    return statFollowingLinks (file, info) && S_ISREG (info.st_mode);
}

bool isFolder (const juce::File& file)
{
    struct stat info;
    return statFollowingLinks (file, info) && S_ISDIR (info.st_mode);
}

juce::File realFolderOf (const juce::File& folder)
{
    const auto& path = folder.getFullPathName();
    if (path.isEmpty())
        return {};

    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (path.toRawUTF8(), nullptr), &std::free);
    if (resolved == nullptr)
        return {};

    const juce::File real (juce::String (juce::CharPointer_UTF8 (resolved.get())));
    return isFolder (real) ? real : juce::File();
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::int64_t largestSize)
{
    // Looked at before it is opened, so that a FIFO or a device is never opened at all.
    struct stat checked;
    if (! statFollowingLinks (file, checked) || ! S_ISREG (checked.st_mode) || checked.st_size > largestSize)
        return {};

    // Should something else take the file's place meanwhile, a non-blocking open still returns at
    // once, and no terminal becomes the program's controlling terminal; fstat then tells.
    const OpenDescriptor opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &info) != 0 || ! S_ISREG (info.st_mode)
        || info.st_dev != checked.st_dev || info.st_ino != checked.st_ino || info.st_size > largestSize)
        return {};

    return readOpenedFile ((std::int64_t) info.st_size, [&opened] (char* buffer, std::int64_t capacity) -> std::int64_t
                           {
                               for (;;)
                               {
                                   const auto got = ::read (opened.descriptor, buffer, (size_t) capacity);
                                   if (got >= 0 || errno != EINTR)
                                       return got;
                               }
                           });
}
#endif
} // namespace vexmora
