// JPEG encoding of the generator's pictures into a byte budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image.h"

namespace mkdata {

struct JpegStyle {
    bool fullChroma = false;   // 4:4:4 instead of 4:2:0: sharp colour edges (font, patterns)
    bool sharedTables = false; // one quantisation and one Huffman table pair for all components:
                               // saves about 120 bytes, which matters for the tiny ramps
    int maxQuality = 95;
};

// One encoding at a fixed quality: baseline, optimised Huffman tables, no JFIF or Adobe marker.
std::vector<uint8_t> encodeJpeg(const Image& image, int quality, const JpegStyle& style);

// The best quality (searched from style.maxQuality down) whose file fits in `budget` bytes;
// empty when even the lowest quality does not fit.
std::vector<uint8_t> encodeJpegWithin(const Image& image, size_t budget, const JpegStyle& style);

} // namespace mkdata
