#pragma once

#include <juce_core/juce_core.h>

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/sysmacros.h>
 #include <sys/un.h>
 #include <unistd.h>
#endif

/** What a user's folder may hold where a file is expected, for the tests and benchmarks of the
    readers of outside files: special entries, and files of a chosen size. Windows folders hold
    no FIFOs, sockets or device nodes, and links there need a privilege: only folders. */
namespace hostile
{
enum class Entry
{
    fifo,
    socket,
    deviceNode,
    linkToDevice,
    directory
};

/** Every kind this platform's folders can hold, and how many of them every machine can make. */
#ifdef _WIN32
inline constexpr Entry allEntries[] { Entry::directory };
inline constexpr int entriesMadeEverywhere = 1;
#else
inline constexpr Entry allEntries[] { Entry::fifo, Entry::socket, Entry::deviceNode, Entry::linkToDevice, Entry::directory };
inline constexpr int entriesMadeEverywhere = 4; // a device node needs root
#endif

inline const char* nameOf (Entry entry)
{
    switch (entry)
    {
        case Entry::fifo: return "Fifo";
        case Entry::socket: return "Socket";
        case Entry::deviceNode: return "DeviceNode";
        case Entry::linkToDevice: return "LinkToDevZero";
        case Entry::directory: return "Directory";
    }
    return "";
}

#ifndef _WIN32
/** A Unix socket at the path. Socket paths are short (108 bytes), so it is bound in a short
    temporary folder and then moved into place. */
inline bool makeSocket (const juce::File& path)
{
    char folder[] = "/tmp/vxsXXXXXX";
    if (mkdtemp (folder) == nullptr)
        return false;

    const auto temporary = std::string (folder) + "/s";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, temporary.c_str(), sizeof (address.sun_path) - 1);

    const auto descriptor = socket (AF_UNIX, SOCK_STREAM, 0);
    const auto bound = descriptor >= 0 && bind (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (descriptor >= 0)
        close (descriptor);

    const auto moved = bound && std::rename (temporary.c_str(), path.getFullPathName().toRawUTF8()) == 0;
    unlink (temporary.c_str());
    rmdir (folder);
    return moved;
}
#endif

/** Makes the entry at the path (its folder too). False when it could not be made; then, where
    this machine does not allow it, the reason is in skipReason. */
inline bool makeSpecialEntry (Entry entry, const juce::File& path, juce::String& skipReason)
{
    path.getParentDirectory().createDirectory();

   #ifdef _WIN32
    juce::ignoreUnused (skipReason);
    return entry == Entry::directory && path.createDirectory().wasOk();
   #else
    const auto* name = path.getFullPathName().toRawUTF8();

    switch (entry)
    {
        case Entry::fifo: return mkfifo (name, 0600) == 0;
        case Entry::socket: return makeSocket (path);
        case Entry::linkToDevice: return symlink ("/dev/zero", name) == 0;
        case Entry::directory: return path.createDirectory().wasOk();
        case Entry::deviceNode:
            // The numbers of /dev/zero: reading never ends.
            if (mknod (name, S_IFCHR | 0600, makedev (1, 5)) == 0)
                return true;
            skipReason = "mknod is not permitted here (it needs root): " + juce::String (std::strerror (errno));
            return false;
    }
    return false;
   #endif
}

inline bool writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (bytes.data(), bytes.size());
}

/** prefix, then filler up to size bytes in all, then suffix. */
inline std::string padded (const std::string& prefix, char filler, const std::string& suffix, std::int64_t size)
{
    return prefix + std::string ((size_t) size - prefix.size() - suffix.size(), filler) + suffix;
}
namespace detail
{
inline void appendPngBytes (png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*> (png_get_io_ptr (png))->append (reinterpret_cast<const char*> (data), length);
}

inline void flushNothing (png_structp) {}
} // namespace detail

/** A black greyscale PNG, written fast (the framework's writer takes seconds for millions of
    pixels); empty when libpng refuses the size. */
inline std::string blackPng (int width, int height)
{
    std::string bytes;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    std::vector<png_byte> row ((size_t) width, 0);

    if (setjmp (png_jmpbuf (png)) == 0)
    {
        png_set_write_fn (png, &bytes, detail::appendPngBytes, detail::flushNothing);
        png_set_compression_level (png, 1);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info (png, info);
        for (int y = 0; y < height; ++y)
            png_write_row (png, row.data());
        png_write_end (png, nullptr);
    }
    else
    {
        bytes.clear();
    }

    png_destroy_write_struct (&png, &info);
    return bytes;
}
} // namespace hostile
