// Display modes of the primary display, and the full-screen mode switch with its restore.
#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/video.h"

namespace {
constexpr int kPrimaryDisplay = 0;
// The window that holds a switched mode; SDL ties the mode to it and gives the desktop mode
// back when it leaves full screen or is destroyed.
Uint32 fullscreenWindowId = 0;

bool sameMode(const SDL_DisplayMode& a, const SDL_DisplayMode& b) {
    return a.w == b.w && a.h == b.h && a.format == b.format && a.refresh_rate == b.refresh_rate;
}
} // namespace

bool platformDisplayMode(int32_t index, DisplayMode* mode) {
    if (index < 0 || !platformInitVideo()) return false;
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(kPrimaryDisplay, index, &sdlMode) != 0) return false;
    mode->width = sdlMode.w;
    mode->height = sdlMode.h;
    // Bytes per pixel, not significant bits: a 24-bit depth is stored in 32-bit pixels.
    mode->bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) * 8;
    mode->refreshRate = sdlMode.refresh_rate;
    const char* name = SDL_GetDisplayName(kPrimaryDisplay);
    std::snprintf(mode->deviceName, sizeof mode->deviceName, "%s", name ? name : "display");
    return true;
}

DisplayChange platformSwitchDisplayMode(PlatformWindow* window, int32_t modeIndex) {
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(kPrimaryDisplay, modeIndex, &sdlMode) != 0) return DisplayChange::BadMode;
    if (SDL_SetWindowDisplayMode(sdlWindow, &sdlMode) != 0) return DisplayChange::BadMode;
    if (SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN) != 0) return DisplayChange::Failed;
    fullscreenWindowId = SDL_GetWindowID(sdlWindow);
    return DisplayChange::Successful;
}

DisplayChange platformRestoreDisplayMode() {
    if (fullscreenWindowId == 0) return DisplayChange::Successful;
    if (SDL_Window* window = SDL_GetWindowFromID(fullscreenWindowId)) {
        if (SDL_SetWindowFullscreen(window, 0) != 0) return DisplayChange::Failed;
    }
    fullscreenWindowId = 0;
    SDL_DisplayMode current, desktop;
    if (SDL_GetCurrentDisplayMode(kPrimaryDisplay, &current) != 0 ||
        SDL_GetDesktopDisplayMode(kPrimaryDisplay, &desktop) != 0)
        return DisplayChange::Failed;
    return sameMode(current, desktop) ? DisplayChange::Successful : DisplayChange::NotUpdated;
}
