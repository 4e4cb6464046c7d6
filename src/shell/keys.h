// Key handling shared by the window events and the demo clock's navigation.
#pragma once

#include <SDL2/SDL_keycode.h>

// A key press (or its auto-repeat) with the show's window focused.
void handleKeyDown(SDL_Keycode key);

// Pause, Page Up, Page Down and Home: freeze and seek the demo clock. Other keys are ignored.
void handleNavigationKey(SDL_Keycode key);
