/*
 * Redirects the product's application data folder to the one a test gives.
 */
#include "input/ApplicationDataFolder.h"
#include "support/UserFolders.h"

namespace testsupport
{
void pointCodeUnderTestAt (const juce::File& applicationData)
{
    vexmora::moveApplicationDataFolder (applicationData);
}
} // namespace testsupport
