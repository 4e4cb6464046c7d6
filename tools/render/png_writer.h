// Writing frames as PNG files.
#pragma once

#include <cstdint>

// rgba holds height rows of width pixels, bottom row first (as GL reads them); the file gets the
// colour of them top row first, opaque, as the picture looks on screen. False when the file
// cannot be written.
bool writePng(const char* path, const uint8_t* rgba, int width, int height);
