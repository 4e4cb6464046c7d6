// Window events, taken one at a time between frames on the main thread.
#include <SDL2/SDL.h>

#include "platform/video.h"

namespace {
// Only these five keys are told apart; every other keycode becomes PlatformKey::Other.
PlatformKey keyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return PlatformKey::Escape;
    case SDLK_PAUSE:
        return PlatformKey::Pause;
    case SDLK_PAGEUP:
        return PlatformKey::PageUp;
    case SDLK_PAGEDOWN:
        return PlatformKey::PageDown;
    case SDLK_HOME:
        return PlatformKey::Home;
    default:
        return PlatformKey::Other;
    }
}
} // namespace

// Takes one queued event per call; returns false when the queue is empty or SDL events are not
// initialised.
bool platformPeekEvent(PlatformEvent* event) {
    SDL_Event sdlEvent;
    if (!SDL_WasInit(SDL_INIT_EVENTS) || !SDL_PollEvent(&sdlEvent)) return false;
    *event = PlatformEvent{PlatformEventKind::Other, PlatformKey::Other, nullptr};
    // The event was first reset to Other with a null window, so unhandled SDL types come back as
    // Other.
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event->kind = PlatformEventKind::Quit;
        break;
    case SDL_KEYDOWN:
        event->kind = PlatformEventKind::KeyDown;
        event->key = keyOf(sdlEvent.key.keysym.sym);
        break;
    case SDL_WINDOWEVENT:
        // Other window events stay Other.
        if (sdlEvent.window.event == SDL_WINDOWEVENT_CLOSE) {
            event->kind = PlatformEventKind::WindowClose;
            event->window = reinterpret_cast<PlatformWindow*>(SDL_GetWindowFromID(sdlEvent.window.windowID));
        }
        break;
    default:
        break;
    }
    return true;
}

// Pushed onto SDL's queue, so it arrives as a Quit event from a later platformPeekEvent.
void platformPostQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
