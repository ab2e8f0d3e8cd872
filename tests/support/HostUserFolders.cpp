#include "support/UserFolders.h"

namespace testsupport
{
// A loaded plug-in keeps its code to itself; see UserFolders.h for what it follows instead.
void pointCodeUnderTestAt (const juce::File&) {}
} // namespace testsupport
