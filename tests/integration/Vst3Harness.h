#pragma once

#include "HostHarness.h"

#include <memory>

namespace harness
{
/** The built Vexmora.vst3 in JUCE's own VST3 host: parameters through the host's parameter objects,
    the transport as the process context of each block, the project as the host's state blob. */
std::unique_ptr<Format> vst3Format();
} // namespace harness
