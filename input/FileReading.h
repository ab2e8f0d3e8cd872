#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/** The one way files from outside (patients, skin.ini, the selection file, skin images) are read.
    A FIFO nobody writes would block an open() for good, a device such as /dev/zero never ends, so
    only regular files are read, never more than a stated size (input/InputLimits.h), and nothing
    is opened just to find out what it is. On Windows the same holds for named pipes and for the
    devices that names such as CON or NUL.txt open in any folder. */
namespace vexmora
{
/** True when the path, with symbolic links followed, is a regular file. Never opens it for
    reading, and never touches a device or a pipe. */
bool isRegularFile (const juce::File& file);

/** True when the path, with symbolic links followed, is a directory. Never opens it for reading,
    and never touches a device or a pipe. (The framework's File::isDirectory also says so of
    sockets and block devices.) */
bool isFolder (const juce::File& file);

/** The folder a path leads to with every symbolic link (on Windows every junction too) resolved,
    so two paths to one folder give equal Files; a default-constructed File when the path does
    not lead to a folder. */
juce::File realFolderOf (const juce::File& folder);

/** True for a file name that Windows takes as a device in every folder: CON, PRN, AUX, NUL, COM1
    to COM9 and LPT1 to LPT9 in any letter case, alone or before a dot ("nul.txt"), also with the
    trailing spaces and dots Windows drops ("CON ", "Nul."). Checked on every platform, so that
    what is saved here can be copied to Windows. */
bool isReservedDeviceName (const juce::String& fileName);

/** The whole content of a regular file of at most largestSize bytes. Nothing for anything else:
    a missing file, a FIFO, socket, device or directory (symbolic links followed), a larger file,
    or one that is replaced or grows while it is read. Never blocks on open. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::int64_t largestSize);
} // namespace vexmora
