// The letterboxed band of the window that the 16:9 picture takes.
#pragma once

#include <cstdint>

struct ViewportRect {
    int32_t x, y;          // lower-left corner, GL window coordinates
    int32_t width, height; // pixels
};

// The full width and viewportFraction of the height, centred vertically: on a 1024 x 768 mode
// with 0.75 that is (0, 96, 1024, 576).
ViewportRect letterboxViewport(int32_t screenWidth, int32_t screenHeight, float viewportFraction);
