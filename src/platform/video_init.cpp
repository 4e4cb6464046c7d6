// Starting SDL's video subsystem once for the dialog's mode list, the windows and the events.
#include <SDL2/SDL.h>

#include "platform/video.h"

bool platformInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Closing the show's window is the program's decision (the first window is closed on
    // purpose during start-up), so SDL must not turn it into a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

const char* platformVideoError() {
    return SDL_GetError();
}
