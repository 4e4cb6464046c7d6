// The setup dialog's logo: white lettering "vaskorine" on black, 320 x 100, 24 bits per pixel.
#pragma once

#include <cstdint>

inline constexpr int kLogoWidth = 320;
inline constexpr int kLogoHeight = 100;
inline constexpr int kLogoRowBytes = kLogoWidth * 3;

// Rows from top to bottom, three bytes (red, green, blue) per pixel. Drawn on the first call
// from the letter strokes compiled into the program.
const uint8_t* logoPixels();
