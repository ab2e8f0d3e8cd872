// Repaints every visible top-level window of the desktop at once. JUCE's Windows window peer
// paints only when IDXGIOutput::WaitForVBlank returns, which Wine stubs, so under Wine a window
// keeps its first picture; the standalone tests run this before they take a screenshot.
#include <windows.h>

namespace
{
BOOL CALLBACK redraw (HWND window, LPARAM)
{
    if (IsWindowVisible (window))
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    return TRUE;
}
} // namespace

int main()
{
    return EnumWindows (redraw, 0) ? 0 : 1;
}
