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

} // namespace

void handleNavigationKey(PlatformKey key) {
    const bool frozen = clockFrozen();
    switch (key) {
    case PlatformKey::Pause:
        freezeOrThawClock();
        break;
    case PlatformKey::PageUp:
        if (frozen) {
            stepFrozenClock(-kFrozenStep);
        } else {
            seekDemo(patternStart(-1));
        }
        break;
    case PlatformKey::PageDown:
        if (frozen) {
            stepFrozenClock(kFrozenStep);
        } else {
            seekDemo(patternStart(1));
        }
        break;
    case PlatformKey::Home:
        // While frozen the picture keeps its time; only the music goes back.
        seekDemo(0.0f);
        break;
    default:
        break;
    }
}
