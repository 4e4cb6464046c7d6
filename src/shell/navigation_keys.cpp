// Navigation keys on the demo clock (being written).
#include "shell/keys.h"

void handleNavigationKey(SDL_Keycode) {}
