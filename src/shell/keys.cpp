// Esc ends the show; every other key goes to the demo clock's navigation.
#include "shell/keys.h"

#include "shell/app.h"

void handleKeyDown(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) {
        quitRequested += 1;
        return;
    }
    handleNavigationKey(key);
}
