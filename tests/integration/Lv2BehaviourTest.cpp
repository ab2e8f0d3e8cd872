#include "Lv2Harness.h"

// The host behaviours of the table (HostBehaviours.cpp), as tests of this suite on the built LV2.
namespace
{
const bool registered = (harness::registerHostBehaviours ("HostedLv2", [] { return harness::lv2Format(); }), true);
} // namespace
