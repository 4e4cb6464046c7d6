// The show windows' procedure and the events it hands to the frame loop, on Win32.
#include <climits>

#include "platform/video.h"
#include "platform/windows/win32.h"

bool destroyingWindowOnPurpose = false;

namespace {
// Events the window procedure produced while a message was dispatched, taken in order. A
// message yields at most a few; more than this many waiting means nobody is reading them.
constexpr int kQueueSize = 64;
PlatformEvent queued[kQueueSize];
int queueHead = 0, queueCount = 0;

void queueEvent(const PlatformEvent& event) {
    if (queueCount == kQueueSize) return;
    queued[(queueHead + queueCount) % kQueueSize] = event;
    ++queueCount;
}

bool takeQueued(PlatformEvent* event) {
    if (queueCount == 0) return false;
    *event = queued[queueHead];
    queueHead = (queueHead + 1) % kQueueSize;
    --queueCount;
    return true;
}

PlatformKey keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_ESCAPE:
        return PlatformKey::Escape;
    case VK_PAUSE:
        return PlatformKey::Pause;
    case VK_PRIOR:
        return PlatformKey::PageUp;
    case VK_NEXT:
        return PlatformKey::PageDown;
    case VK_HOME:
        return PlatformKey::Home;
    default:
        return PlatformKey::Other;
    }
}

PlatformWindow* platformWindowOf(HWND window) {
    return reinterpret_cast<PlatformWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
} // namespace

LRESULT CALLBACK showWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        // Auto-repeat arrives as further key-downs and repeats the action.
        queueEvent(PlatformEvent{PlatformEventKind::KeyDown, keyOf(wParam), nullptr});
        break;
    case WM_GETMINMAXINFO: {
        // A windowed show's client area is the whole display mode, so its frame reaches past the
        // screen: the system would otherwise cut the window to the screen's size.
        MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxTrackSize.x = SHRT_MAX;
        limits->ptMaxTrackSize.y = SHRT_MAX;
        return 0;
    }
    case WM_CLOSE:
        // The show decides whether closing this window ends it; the window stays until then.
        queueEvent(
            PlatformEvent{PlatformEventKind::WindowClose, PlatformKey::Other, platformWindowOf(window)});
        return 0;
    case WM_DESTROY:
        // A window destroyed from outside (not by the show) ends the show as a close does.
        if (!destroyingWindowOnPurpose)
            queueEvent(
                PlatformEvent{PlatformEventKind::WindowClose, PlatformKey::Other, platformWindowOf(window)});
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void rememberPlatformWindow(HWND window, PlatformWindow* platformWindow) {
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(platformWindow));
}

bool platformPeekEvent(PlatformEvent* event) {
    if (takeQueued(event)) return true;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        *event = PlatformEvent{PlatformEventKind::Quit, PlatformKey::Other, nullptr};
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    if (!takeQueued(event)) *event = PlatformEvent{PlatformEventKind::Other, PlatformKey::Other, nullptr};
    return true;
}

void platformPostQuit() {
    PostQuitMessage(0);
}
