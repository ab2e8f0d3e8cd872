/*
 * Keeps one process-wide folder override behind a mutex; lookups return it when set and the
 * framework's per-user folder otherwise.
 */
#include "input/ApplicationDataFolder.h"

#include <mutex>

namespace vexmora
{
namespace
{
struct MovedFolder
{
    std::mutex lock;
    juce::File folder;
};

MovedFolder& movedFolder()
{
    // Built on first use, so callers running during static initialisation also find it ready.
    static MovedFolder moved;
    return moved;
}
} // namespace

juce::File applicationDataFolder()
{
    auto& moved = movedFolder();
    const std::lock_guard<std::mutex> guard (moved.lock);

    if (moved.folder != juce::File())
        return moved.folder;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

void moveApplicationDataFolder (const juce::File& folder)
{
    auto& moved = movedFolder();
    const std::lock_guard<std::mutex> guard (moved.lock);
    moved.folder = folder;
}
} // namespace vexmora
