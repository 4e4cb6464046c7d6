// Key handling shared by the window events and the demo clock's navigation (keys.cpp and
// navigation_keys.cpp).
#pragma once

#include "platform/video.h"

// A key press (or its auto-repeat) with the show's window focused.
void handleKeyDown(PlatformKey key);

// Pause, Page Up, Page Down and Home: freeze and seek the demo clock. Other keys are ignored.
void handleNavigationKey(PlatformKey key);
