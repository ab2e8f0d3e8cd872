#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/** The one way files from outside (patients, skin.ini, the selection file, skin images) are read.
    A FIFO nobody writes would block an open() for good, a device such as /dev/zero never ends, so
    only regular files are read, never more than a stated size (input/InputLimits.h), and nothing
    is opened just to find out what it is. */
namespace vexmora
{
/** True when the path, with symbolic links followed, is a regular file. Never opens it. */
bool isRegularFile (const juce::File& file);

/** True when the path, with symbolic links followed, is a directory. Never opens it. (The
    framework's File::isDirectory also says so of sockets and block devices.) */
bool isFolder (const juce::File& file);

/** The whole content of a regular file of at most largestSize bytes. Nothing for anything else:
    a missing file, a FIFO, socket, device or directory (symbolic links followed), a larger file,
    or one that is replaced or grows while it is read. Never blocks on open. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::int64_t largestSize);
} // namespace vexmora
