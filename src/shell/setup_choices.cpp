// Mode filtering and formatting for the setup dialog, and the settings its Run button writes.
#include "shell/setup_choices.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/video.h"
#include "shell/app.h"

namespace {
constexpr int32_t kMinWidth = 640, kMaxWidth = 1280;
constexpr int32_t kMinHeight = 480, kMaxHeight = 1024;
constexpr int32_t kMinBitsPerPixel = 32;

// Single-precision shapes, as the camera and the letterbox read them.
constexpr float kShapeAspects[kShapeCount] = {4.0f / 3.0f, 16.0f / 10.0f, 16.0f / 9.0f};
}  // namespace

int32_t readDisplayModes(DisplayMode* modes, int32_t capacity) {
    int32_t count = 0;
    while (count < capacity && platformDisplayMode(count, &modes[count])) ++count;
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
    if (choice.shapeItem >= 0 && choice.shapeItem < kShapeCount)
        aspectRatio = kShapeAspects[choice.shapeItem];
    else
        fatalError("Error 9218");
    // The 16:9 picture's share of the height, worked out in double and kept as float.
    viewportFraction = static_cast<float>(static_cast<double>(aspectRatio) / (16.0 / 9.0));
}
