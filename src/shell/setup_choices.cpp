// Mode filtering and formatting for the setup dialog, and the settings its Run button writes.
#include "shell/setup_choices.h"

#include <cstdio>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/app.h"

namespace {
constexpr int32_t kMinWidth = 640, kMaxWidth = 1280;
constexpr int32_t kMinHeight = 480, kMaxHeight = 1024;
constexpr int32_t kMinBitsPerPixel = 32;

// The monitor shapes' width over height.
constexpr double kShapeAspects[kShapeCount] = {4.0 / 3.0, 16.0 / 10.0, 16.0 / 9.0};
constexpr double kPictureAspect = 16.0 / 9.0;
} // namespace

int32_t readDisplayModes(DisplayMode* modes, int32_t capacity) {
    int32_t count = 0;
    while (count < capacity && platformDisplayMode(count, &modes[count]))
        ++count;
    return count;
}

bool modeIsListed(const DisplayMode& mode, bool sizeLimitsDropped) {
    if (mode.bitsPerPixel < kMinBitsPerPixel) return false;
    if (sizeLimitsDropped) return true;
    return mode.width >= kMinWidth && mode.width <= kMaxWidth && mode.height >= kMinHeight &&
           mode.height <= kMaxHeight;
}

void formatModeLine(const DisplayMode& mode, char* text, size_t size) {
    std::snprintf(text, size, "%s: %d x %d, %d bpp %d Hz", mode.deviceName, mode.width, mode.height,
                  mode.bitsPerPixel, mode.refreshRate);
}

int32_t listDisplayModes(const DisplayMode* modes, int32_t modeCount, ModeLine* lines, int32_t capacity) {
    const bool sizeLimitsDropped = platformEnvironmentSet("FUCK_TRESK");
    int32_t count = 0;
    for (int32_t i = 0; i < modeCount && count < capacity; ++i) {
        if (!modeIsListed(modes[i], sizeLimitsDropped)) continue;
        formatModeLine(modes[i], lines[count].text, sizeof lines[count].text);
        lines[count].modeNumber = i;
        ++count;
    }
    if (count == 0) fatalErrorf("Could not find any suitable display modes");
    return count;
}

void applySetupChoice(const SetupChoice& choice) {
    fullscreen = choice.fullscreen ? 1 : 0;
    loopMusic = choice.loopMusic ? 1 : 0;
    antiAlias = choice.antiAlias ? 1 : 0;
    displayModeIndex = choice.modeNumber;
    if (choice.shapeItem < 0 || choice.shapeItem >= kShapeCount) {
        fatalError("Error 9218");
        return;
    }
    // Both worked out in double and kept as float. The share of the height comes from the exact
    // shape, not from the rounded float, so that 16:10 keeps exactly 0.9f: 800 lines then give
    // a 720-line picture with 40-line bars.
    const double shape = kShapeAspects[choice.shapeItem];
    aspectRatio = static_cast<float>(shape);
    viewportFraction = static_cast<float>(shape / kPictureAspect);
}
