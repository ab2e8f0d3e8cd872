#pragma once

#include <cstdlib>

/** Without DISPLAY, JUCE falls back to the X server on :0, which may be another test's Xvfb that
    comes and goes. Unit tests and benchmarks run headless unless a display is given explicitly.
    Windows has no such fallback. */
inline void keepHeadlessUnlessDisplayGiven()
{
   #ifndef _WIN32
    setenv ("DISPLAY", ":65000", 0);
   #endif
}
