// What the setup dialog lists and what its Run button writes, kept apart from the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

struct DisplayMode;

// Enough for every mode a display offers in practice; enumeration stops here.
inline constexpr int32_t kMaxDisplayModes = 512;
inline constexpr int32_t kModeLineSize = 128;

struct ModeLine {
    char text[kModeLineSize];
    int32_t modeNumber; // the line's item data: the platform's display-mode number
};

// Reads the primary display's modes, numbered from 0 up to the first that fails.
int32_t readDisplayModes(DisplayMode* modes, int32_t capacity);

// 640..1280 wide and 480..1024 high (both inclusive), unless the size limits are dropped, and
// in every case more than 31 bits per pixel.
bool modeIsListed(const DisplayMode& mode, bool sizeLimitsDropped);
// "%s: %d x %d, %d bpp %d Hz" with device name, width, height, bits per pixel and refresh rate.
void formatModeLine(const DisplayMode& mode, char* text, size_t size);

// The lines for modes[0..modeCount), where modes[i] is mode number i. "FUCK_TRESK" in the
// environment drops the size limits. No line at all is fatal:
// "Could not find any suitable display modes".
int32_t listDisplayModes(const DisplayMode* modes, int32_t modeCount, ModeLine* lines, int32_t capacity);

// The monitor shapes, in list order; a line's item data is its index.
inline constexpr int32_t kShapeCount = 3;
inline constexpr const char* kShapeNames[kShapeCount] = {"4:3", "16:10", "16:9"};

// What the dialog's controls hold when Run is pressed.
struct SetupChoice {
    bool fullscreen;
    bool loopMusic;
    bool antiAlias;
    int32_t modeNumber;
    int32_t shapeItem; // item data of the selected shape line
};

// Writes fullscreen, loopMusic, antiAlias, displayModeIndex, aspectRatio and viewportFraction.
// A shape item other than 0, 1 or 2 is fatal ("Error 9218").
void applySetupChoice(const SetupChoice& choice);

// The dialog's results.
inline constexpr int32_t kDialogRun = 1;
inline constexpr int32_t kDialogExit = 0;
