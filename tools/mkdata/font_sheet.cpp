// The font sheet: 8 x 8 cells of 64 pixels, one glyph each in the order of kFontCharacters,
// white on black. Each glyph's ink is centred in its cell, because the text layout places every
// glyph at the middle of its cell and advances by the measured ink width.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "media_images.h"

namespace mkdata {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kCell = 64;
constexpr int kPixelSize = 40; // the widest glyphs ('m', 'w', '@') keep a margin in a 64-pixel cell
constexpr int kBaseline = 47;  // from the cell's top: room for the ring of 'å' and for descenders

struct Coverage {
    std::vector<float> values; // 512 x 512, 0..1
};

Coverage renderGlyphs() {
    Coverage sheet;
    sheet.values.assign(size_t(kCell * 8) * kCell * 8, 0.0f);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kFontFile, 0, &face)) {
        std::fprintf(stderr, "ostravel-mkdata: cannot load the font %s\n", kFontFile);
        std::exit(1);
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    for (int i = 0; i < 64; ++i) {
        // The table is Latin-1, which is the first block of Unicode.
        unsigned long code = static_cast<unsigned char>(kFontCharacters[i]);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "ostravel-mkdata: the font has no glyph for character %lu\n", code);
            std::exit(1);
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int cellX = (i % 8) * kCell, cellY = (i / 8) * kCell;
        int left = cellX + (kCell - int(bitmap.width)) / 2;
        int top = cellY + kBaseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int x = left + int(column), y = top + int(row);
                // Never let ink leave its own cell, where it would count towards a neighbour.
                if (x < cellX + 1 || x >= cellX + kCell - 1 || y < cellY + 1 || y >= cellY + kCell - 1)
                    continue;
                float v = float(bitmap.buffer[row * bitmap.pitch + column]) / 255.0f;
                sheet.values[size_t(y) * kCell * 8 + x] = v;
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return sheet;
}

} // namespace

Image makeFontSheetImage(bool alpha) {
    Coverage sheet = renderGlyphs();
    constexpr int kSize = kCell * 8;
    Image image = makeImage(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float v = sheet.values[size_t(y) * kSize + x];
            if (!alpha) {
                // The colour is one pixel bolder than the alpha, inside the same cell, so that
                // filtering at the glyph's edge blends white rather than the black around it.
                int cellX = x / kCell * kCell, cellY = y / kCell * kCell;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < cellX || sx >= cellX + kCell || sy < cellY || sy >= cellY + kCell) continue;
                        v = std::max(v, sheet.values[size_t(sy) * kSize + sx]);
                    }
            }
            setPixel(image, x, y, grey(v));
        }
    }
    return image;
}

} // namespace mkdata
