// Pause, Page Up, Page Down and Home on the demo clock; a held key repeats its step.
#include <cmath>
#include <cstdint>

#include "shell/keys.h"
#include "sound/music.h"

namespace {

// While frozen, Page Up and Page Down step a 64th of a beat.
constexpr float kFrozenStep = 1.0f / 256.0f;

// The start of the pattern `offset` patterns away from the one playing.
float patternStart(int32_t offset) {
    const auto current = static_cast<int32_t>(std::floor(static_cast<double>(demoTime())));
    return static_cast<float>(current + offset);
}

}  // namespace

void handleNavigationKey(SDL_Keycode key) {
    const bool frozen = frozenTime != 0.0f;
    switch (key) {
    case SDLK_PAUSE:
        // Freezing at exactly 0 leaves the clock live: a frozen time of 0 means live.
        frozenTime = frozen ? 0.0f : demoTime();
        break;
    case SDLK_PAGEUP:
        if (frozen) {
            frozenTime -= kFrozenStep;
        } else {
            seekDemo(patternStart(-1));
        }
        break;
    case SDLK_PAGEDOWN:
        if (frozen) {
            frozenTime += kFrozenStep;
        } else {
            seekDemo(patternStart(1));
        }
        break;
    case SDLK_HOME:
        // While frozen the picture keeps its time; only the music goes back.
        seekDemo(0.0f);
        break;
    default:
        break;
    }
}
