// The show's window events, dispatched by the frame loop between frames.
#include "shell/keys.h"
#include "shell/window.h"

void windowProc(const PlatformEvent& event) {
    switch (event.kind) {
    case PlatformEventKind::KeyDown:
        handleKeyDown(event.key);
        break;
    case PlatformEventKind::WindowClose:
        // The first window's events can outlive it; only the current window ends the show.
        if (event.window && event.window == currentGlWindow()) platformPostQuit();
        break;
    case PlatformEventKind::Quit:
    case PlatformEventKind::Other:
        break;
    }
}
