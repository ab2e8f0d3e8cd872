#include "Vst3Harness.h"

// The host behaviours of the table (HostBehaviours.cpp), as tests of this suite on the built VST3.
namespace
{
const bool registered = (harness::registerHostBehaviours ("HostedVexmora", [] { return harness::vst3Format(); }), true);
} // namespace
