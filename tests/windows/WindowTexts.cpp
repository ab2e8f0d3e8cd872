// Prints what the visible top-level windows whose titles begin with the argument show (a setup
// program adds the page's name to its title): one line per visible control with text,
// "class<TAB>text", and "[x]" or "[ ]" after a check box. The installer test reads the setup
// program's pages this way, since X sees only its top-level window.
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
std::wstring textOf (HWND window)
{
    // WM_GETTEXT, not GetWindowText: the controls belong to another process.
    wchar_t text[512] {};
    DWORD_PTR copied = 0;
    if (! SendMessageTimeoutW (window, WM_GETTEXT, (WPARAM) (sizeof (text) / sizeof (text[0])), (LPARAM) text,
                               SMTO_ABORTIFHUNG, 2000, &copied))
        return {};

    return text;
}

bool isCheckBox (HWND window)
{
    const auto type = GetWindowLongW (window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

BOOL CALLBACK printControl (HWND control, LPARAM)
{
    if (! IsWindowVisible (control))
        return TRUE;

    const auto text = textOf (control);
    if (text.empty())
        return TRUE;

    wchar_t className[64] {};
    GetClassNameW (control, className, 64);
    std::wstring line = std::wstring (className) + L"\t" + text;

    if (std::wstring (className) == L"Button" && isCheckBox (control))
        line += SendMessageW (control, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"\t[x]" : L"\t[ ]";

    std::printf ("%ls\n", line.c_str());
    return TRUE;
}

BOOL CALLBACK printWindow (HWND window, LPARAM title)
{
    if (IsWindowVisible (window) && textOf (window).rfind (reinterpret_cast<const wchar_t*> (title), 0) == 0)
        EnumChildWindows (window, printControl, 0);

    return TRUE;
}
} // namespace

int wmain (int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: WindowTexts TITLE\n");
        return 2;
    }

    return EnumWindows (printWindow, reinterpret_cast<LPARAM> (argv[1])) ? 0 : 1;
}
