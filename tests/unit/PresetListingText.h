#pragma once

#include "patients/PresetFolders.h"

#include <vector>

namespace patienttest
{
/** A listing as text, each folder's entries sorted, for folders whose order the file system picks:
    patient names, and folders as title{entries}. */
inline juce::String describeSorted (const std::vector<vexmora::PresetListEntry>& entries)
{
    juce::StringArray parts;
    for (const auto& entry : entries)
        parts.add (entry.isFolder() ? entry.title + "{" + describeSorted (entry.children) + "}" : entry.relativeName);
    parts.sort (false);
    return parts.joinIntoString (",");
}
} // namespace patienttest
