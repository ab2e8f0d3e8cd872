#pragma once

#include "HostHarness.h"
#include "Lv2Host.h"

#include <memory>

namespace harness
{
/** The built Vexmora.lv2 in the lilv host: parameters as patch:Set and the transport as
    time:Position on the control port, bypass by the enabled port, the project as what the state
    interface stores. */
std::unique_ptr<Format> lv2Format (lv2host::PositionUpdates updates = lv2host::PositionUpdates::whenChanged);
} // namespace harness
