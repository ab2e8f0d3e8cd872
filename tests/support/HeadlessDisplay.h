#pragma once

#include <cstdlib>

/** Without DISPLAY, JUCE falls back to the X server on :0, which may be another test's Xvfb that
    comes and goes. Unit tests and benchmarks run headless unless a display is given explicitly. */
inline void keepHeadlessUnlessDisplayGiven()
{
    setenv ("DISPLAY", ":65000", 0);
}
