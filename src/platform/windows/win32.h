// The Win32 headers as the Windows platform layer includes them, and what its files share.
// Private to src/platform/windows.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The window procedure of every show window: keys and close requests become platform events.
LRESULT CALLBACK showWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Set while a window is being destroyed on purpose, so that its WM_DESTROY is not taken as
// the viewer closing the show.
extern bool destroyingWindowOnPurpose;

struct PlatformWindow;
// Ties a show window to its platform record, which the close events carry.
void rememberPlatformWindow(HWND window, PlatformWindow* platformWindow);
