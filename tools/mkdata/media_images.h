// The pictures of the data pack: their designed sizes and atlas grids, and their makers.
#pragma once

#include "image.h"
#include "jpeg_encode.h"

namespace mkdata {

struct ImageSpec {
    const char* name;       // pack entry name
    int width, height;      // designed size in pixels
    int columns, rows;      // atlas grid; 1 x 1 for plain textures
    const char* colourName; // for an alpha image (red channel = alpha): its colour partner, else null
    JpegStyle style;
};

inline constexpr JpegStyle kRampStyle{false, true, 95};
inline constexpr JpegStyle kSoftStyle{false, false, 92};
inline constexpr JpegStyle kSharpStyle{true, false, 95};

inline constexpr int kImageCount = 28;
// In pack order.
inline constexpr ImageSpec kImageSpecs[kImageCount] = {
    {"data/atmopart3_a.jpg", 256, 512, 2, 4, "data/atmopart3_c.jpg", kSoftStyle},
    {"data/atmopart3_c.jpg", 256, 512, 2, 4, nullptr, kSoftStyle},
    {"data/atmopart_a.jpg", 256, 256, 1, 1, "data/atmopart_c.jpg", kSoftStyle},
    {"data/atmopart_c.jpg", 256, 256, 1, 1, nullptr, kSoftStyle},
    {"data/atmos.jpg", 256, 256, 1, 1, nullptr, kSoftStyle},
    {"data/atmos_a.jpg", 256, 256, 1, 1, "data/atmos_c.jpg", kSoftStyle},
    {"data/atmos_c.jpg", 256, 256, 1, 1, nullptr, kSoftStyle},
    {"data/atomramp.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/blueenvi5.jpg", 512, 512, 1, 1, nullptr, kSoftStyle},
    {"data/blueramp.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/cloudramp.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/clouds.jpg", 128, 64, 1, 1, nullptr, kSoftStyle},
    {"data/die.jpg", 512, 512, 1, 1, nullptr, kSharpStyle},
    {"data/die2.jpg", 1024, 1024, 1, 1, nullptr, kSharpStyle},
    {"data/die42.jpg", 2048, 1024, 1, 1, nullptr, kSoftStyle},
    {"data/flare.jpg", 128, 128, 1, 1, nullptr, kSoftStyle},
    {"data/gradient.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/gradient2.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/gradinside.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/leiska.jpg", 256, 128, 1, 1, nullptr, kSoftStyle},
    {"data/magenvi.jpg", 512, 512, 1, 1, nullptr, kSoftStyle},
    {"data/neuropol.jpg", 512, 512, 8, 8, nullptr, kSharpStyle},
    {"data/neuropol_a.jpg", 512, 512, 8, 8, "data/neuropol.jpg", kSharpStyle},
    {"data/space.jpg", 1024, 512, 1, 1, nullptr, kSoftStyle},
    {"data/treeramp.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/treeramp2.jpg", 8, 256, 1, 1, nullptr, kRampStyle},
    {"data/tree_a.jpg", 128, 512, 1, 4, "data/tree_c.jpg", kSoftStyle},
    {"data/tree_c.jpg", 128, 512, 1, 4, nullptr, kSoftStyle},
};

// The font sheet's 64 characters, cell by cell, row by row (Latin-1 bytes).
inline constexpr char kFontCharacters[65] = "abcdefghijklmnopqrstuvwxyz\xE5\xE4\xF6"
                                            "0123456789+!\"#&/()=?@$[]{}\\*';:_,.-";

// Makes the picture of one entry of kImageSpecs by name, at its designed size.
Image makeMediaImage(const char* name);

// The makers, grouped by file.
Image makeRampImage(const char* name); // ramps.cpp
Image makeFlareImage();                // glows.cpp
Image makeAtmosColourImage();
Image makeAtmosAlphaImage();
Image makeAtmosImage();
Image makePuffColourImage();
Image makePuffAlphaImage();
Image makeSparkAtlasColourImage(); // spark_atlas.cpp
Image makeSparkAtlasAlphaImage();
Image makeTreeAtlasColourImage(); // trees.cpp
Image makeTreeAtlasAlphaImage();
Image makeCloudsImage(); // skies.cpp
Image makeSpaceImage();
Image makeNebulaImage();
Image makeTilePatternImage(); // patterns.cpp
Image makeCircuitPatternImage();
Image makeEnvironmentImage(bool magenta); // envmaps.cpp
Image makeVignetteImage();                // vignette.cpp
Image makeFontSheetImage(bool alpha);     // font_sheet.cpp

} // namespace mkdata
