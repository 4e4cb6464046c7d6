// The message box on Win32. Alone in its file so that tests can replace it at link time.
#include <cstdio>

#include "platform/platform.h"
#include "platform/windows/win32.h"

namespace {
// How often an open box looks for a stop signal.
constexpr UINT kStopPollMilliseconds = 50;

BOOL CALLBACK closeBox(HWND window, LPARAM) {
    char className[16];
    // The system's dialog class: the box itself among the thread's windows.
    if (GetClassNameA(window, className, sizeof className) && lstrcmpA(className, "#32770") == 0)
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Runs inside the box's own message loop: a stop signal answers the box, and the caller stops.
void CALLBACK pollStopSignal(HWND, UINT, UINT_PTR, DWORD) {
    if (platformStopSignal()) EnumThreadWindows(GetCurrentThreadId(), closeBox, 0);
}
} // namespace

void platformMessageBox(const char* caption, const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s: %s\n", icon == MessageIcon::Error ? "error" : "warning", text);
    std::fflush(stderr);
    const UINT iconStyle = icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONWARNING;
    const UINT_PTR poll = SetTimer(nullptr, 0, kStopPollMilliseconds, pollStopSignal);
    // No owner; above a full-screen show window, and in front so that the viewer sees it.
    MessageBoxA(nullptr, text, caption, MB_OK | iconStyle | MB_TOPMOST | MB_SETFOREGROUND);
    if (poll) KillTimer(nullptr, poll);
}
