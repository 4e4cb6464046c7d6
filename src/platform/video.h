// Display modes, windows with a GL context, and window events, over SDL2's video subsystem.
// Defined in video_init.cpp, display_modes.cpp, gl_window.cpp and events.cpp.
#pragma once

#include <cstdint>

// Starts the video subsystem (once). False when no display can be opened; platformVideoError
// then says why.
bool platformInitVideo();
const char* platformVideoError();

struct DisplayMode {
    int32_t width;        // pixels
    int32_t height;       // pixels
    int32_t bitsPerPixel; // as stored: an X server's 24-bit depth kept in 32-bit pixels counts 32
    int32_t refreshRate;  // Hz; 0 when the system does not say
    char deviceName[64];  // the display's name
};

// Mode number `index` of the primary display. Modes are numbered from 0 without gaps, so the
// first index that fails ends the list.
bool platformDisplayMode(int32_t index, DisplayMode* mode);

// The outcome of a display-mode change, named like the results the show reports.
enum class DisplayChange { Successful, Restart, BadFlags, Failed, BadMode, NotUpdated };

// Opaque handles: a window on the display, and a GL context made for one.
struct PlatformWindow;
struct PlatformContext;

// What the window's framebuffer must offer. Colour bits count red, green and blue only, as a
// pixel-format request does; zero in a field means "any".
struct GlFormat {
    int32_t colourBits;
    int32_t alphaBits;
    int32_t depthBits;
    int32_t stencilBits; // at least; 0 gets none where a format without stencil exists
    int32_t samples;     // 0: no multisample buffer
    bool accelerated;    // refuse formats the driver marks as slow
};

struct WindowRequest {
    const char* className; // the X window class, so that tools can tell the windows apart
    const char* title;
    int32_t x, y;
    int32_t width, height; // the client area
    bool fullscreen;       // undecorated at the origin; platformSwitchDisplayMode follows
    GlFormat format;
};

// Creates and shows a window whose visual matches the format. On failure returns null and sets
// *noPixelFormat when the reason was that no visual offers the format.
PlatformWindow* platformCreateWindow(const WindowRequest& request, bool* noPixelFormat);
void platformDestroyWindow(PlatformWindow* window);
// The client area's size in pixels.
void platformWindowSize(PlatformWindow* window, int32_t* width, int32_t* height);

// Switches the display to mode number modeIndex with the window covering it.
DisplayChange platformSwitchDisplayMode(PlatformWindow* window, int32_t modeIndex);
// Gives the desktop its own mode back after a switch; Successful when nothing was switched.
DisplayChange platformRestoreDisplayMode();

// An OpenGL 3.3 core context for the window (any context the driver gives when it has no core
// profile, so that the driver checks can say so), made current on success.
PlatformContext* platformCreateContext(PlatformWindow* window);
bool platformMakeCurrent(PlatformWindow* window, PlatformContext* context);
// Makes no context current, then deletes the context.
void platformDeleteContext(PlatformContext* context);
// An entry point of the GL driver, or null.
void* platformGetProcAddress(const char* name);

void platformShowCursor(bool visible);

enum class PlatformEventKind { Other, Quit, KeyDown, WindowClose };

// The keys the show answers to; every other key arrives as Other.
enum class PlatformKey { Other, Escape, Pause, PageUp, PageDown, Home };

struct PlatformEvent {
    PlatformEventKind kind;
    PlatformKey key;        // KeyDown (auto-repeat included)
    PlatformWindow* window; // WindowClose: the window asked to close; null when it is gone
};

// Takes one waiting event, without blocking; false when none is waiting.
bool platformPeekEvent(PlatformEvent* event);
// Queues a quit event, which the frame loop takes as the end of the show.
void platformPostQuit();
