#include "input/FileReading.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace vexmora
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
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

/** Reads until end of file or until the buffer is full; the number of bytes read, or -1. */
std::int64_t readInto (int descriptor, char* buffer, std::int64_t capacity)
{
    std::int64_t filled = 0;

    while (filled < capacity)
    {
        const auto got = ::read (descriptor, buffer + filled, (size_t) (capacity - filled));

        if (got > 0)
            filled += got;
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return -1;
    }

    return filled;
}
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

    // One byte more than the size, to notice a file that grows while it is read.
    const auto size = (std::int64_t) info.st_size;
    juce::MemoryBlock bytes ((size_t) size + 1);
    const auto got = readInto (opened.descriptor, static_cast<char*> (bytes.getData()), size + 1);

    if (got < 0 || got > size)
        return {};

    bytes.setSize ((size_t) got);
    return bytes;
}
#else
// Elsewhere the framework's checks and a bounded read stand in.
bool isRegularFile (const juce::File& file)
{
    return file.existsAsFile();
}

bool isFolder (const juce::File& file)
{
    return file.isDirectory();
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::int64_t largestSize)
{
    if (! file.existsAsFile() || file.getSize() > largestSize)
        return {};

    juce::FileInputStream stream (file);
    juce::MemoryBlock bytes;
    if (! stream.openedOk() || stream.readIntoMemoryBlock (bytes, (juce::pointer_sized_int) largestSize + 1) > (size_t) largestSize)
        return {};

    return bytes;
}
#endif
} // namespace vexmora
