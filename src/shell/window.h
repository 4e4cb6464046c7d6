// The show's window and GL context: the first window for the driver checks, then the final one.
// Defined in window.cpp and window_proc.cpp.
#pragma once

#include <cstdint>

#include "platform/video.h"

// Opens the first window in display mode displayModeIndex (switching to it when full screen)
// with a context current, and sets screenWidth/screenHeight. Null on failure.
PlatformWindow* createFirstWindow(int32_t fullscreen, int32_t depthBits, const char* title, int32_t x,
                                  int32_t y);

// The driver checks in their order, then the switch to the final window. Missing requirements are
// fatal; missing multisampling only clears antiAlias.
void checkExtensions();

// Replaces the first window with the final one: RGBA with 8 alpha bits, depthBits of depth, no
// stencil, double-buffered, 4 samples when antiAlias is 1. Returns 1 on success, 0 on failure.
int32_t createFinalWindow(int32_t fullscreen, int32_t depthBits, const char* title, int32_t x, int32_t y,
                          int32_t antiAlias);

// Fatal when the current framebuffer has no alpha bits.
void checkFramebufferAlpha();

// What the driver offers, gathered once for the checks of checkExtensions.
struct DriverFacts {
    int32_t majorVersion, minorVersion; // of the context's OpenGL
    bool coreProfile;                   // the context is a core-profile one
    int32_t textureUnits;               // GL_MAX_TEXTURE_IMAGE_UNITS: textures one program can sample
    int32_t maxSamples;                 // GL_MAX_SAMPLES: the most samples a multisampled buffer can have
    bool hasChoosePixelFormat;          // the attribute-based format choice of the window system
};

// What the current context offers.
DriverFacts readCurrentDriverFacts();
// The checks of checkExtensions on the given facts: fatal errors in order, and antiAlias cleared
// with a warning when multisampling cannot be had.
void checkDriverFacts(const DriverFacts& facts);

// The window whose context is current: the first, then the final one; null before and after.
PlatformWindow* currentGlWindow();

// A window event: Esc and the navigation keys, and closing the window. Closing ends the show
// only for the current window, so the first window, torn down for the final one, never does.
void windowProc(const PlatformEvent& event);

// The name shown for a display-mode change result.
const char* displayChangeName(DisplayChange result);
