// Presenting the back buffer of the window whose GL context is current.
#include <SDL2/SDL.h>

#include "platform/platform.h"

void platformSwapBuffers() {
    SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
}
