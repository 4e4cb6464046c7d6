// The show's window and GL context: the first window for the driver checks, then the final one.
// Defined in window.cpp and window_proc.cpp.
#pragma once

#include <cstdint>

#include "platform/video.h"
#include "render/driver_checks.h"

// Opens the first window in display mode displayModeIndex (switching to it when full screen)
// with a context current, and sets screenWidth/screenHeight. Null on failure.
PlatformWindow* createFirstWindow(int32_t fullscreen, int32_t depthBits, const char* title, int32_t x,
                                  int32_t y);

// The driver checks in their order (driver_checks.h), then the switch to the final window. Missing
// requirements are fatal; missing multisampling only clears antiAlias.
void checkExtensions();

// Replaces the first window with the final one: RGBA with 8 alpha bits, depthBits of depth, no
// stencil, double-buffered, 4 samples when antiAlias is 1. Returns 1 on success, 0 on failure.
int32_t createFinalWindow(int32_t fullscreen, int32_t depthBits, const char* title, int32_t x, int32_t y,
                          int32_t antiAlias);

// Fatal when the current framebuffer has no alpha bits.
void checkFramebufferAlpha();

// The window whose context is current: the first, then the final one; null before and after.
PlatformWindow* currentGlWindow();

// A window event: Esc and the navigation keys, and closing the window. Closing ends the show
// only for the current window, so the first window, torn down for the final one, never does.
void windowProc(const PlatformEvent& event);

// The name shown for a display-mode change result.
const char* displayChangeName(DisplayChange result);
