// Window events, taken one at a time between frames on the main thread.
#include <SDL2/SDL.h>

#include "platform/video.h"

bool platformPeekEvent(PlatformEvent* event) {
    SDL_Event sdlEvent;
    if (!SDL_WasInit(SDL_INIT_EVENTS) || !SDL_PollEvent(&sdlEvent)) return false;
    *event = PlatformEvent{PlatformEventKind::Other, SDLK_UNKNOWN, nullptr};
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event->kind = PlatformEventKind::Quit;
        break;
    case SDL_KEYDOWN:
        event->kind = PlatformEventKind::KeyDown;
        event->key = sdlEvent.key.keysym.sym;
        break;
    case SDL_WINDOWEVENT:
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

void platformPostQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
