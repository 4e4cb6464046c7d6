// The font sheet: 8 x 8 cells of 64 pixels, one glyph each in the order of kFontCharacters,
// white on black. Each glyph's ink is centred in its cell, because the text layout places every
// glyph at the middle of its cell and advances by the measured ink width.
//
// The texts are drawn over every kind of picture, from black space to a screen full of pale
// puffs, so the alpha carries a dark treatment round the ink: a thin soft outline and a drop
// shadow cast down and to the right. The colour there is black, and the colour image keeps
// exactly the ink's footprint, so the measured widths and the layout do not change.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "det_math.h"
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

// The dark treatment's opacity round the glyphs: a thin outline on every side, and a shadow
// offset down and to the right. The offset points along the writing, so a glyph's shadow falls
// into the gap before the next glyph, which is drawn later and covers it, and never onto the ink
// of the glyph before. It stays translucent so that the sheet's opaque parts remain the ink.
std::vector<float> treatmentAround(const Coverage& sheet) {
    constexpr int kSize = kCell * 8;
    constexpr double kOutlineRadius = 1.8; // pixels beyond the ink where the outline has faded
    constexpr double kOutlineOpacity = 0.6;
    constexpr int kShadowDx = 2, kShadowDy = 3;
    constexpr double kShadowSigma = 1.6;
    constexpr double kShadowOpacity = 0.72;
    constexpr int kReach = 5;

    // Weights of the outline's dilation and of the shadow's blur.
    double outlineWeight[2 * kReach + 1][2 * kReach + 1];
    double shadowWeight[2 * kReach + 1][2 * kReach + 1];
    double shadowSum = 0.0;
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const double d = std::sqrt(double(dx * dx + dy * dy));
            outlineWeight[dy + kReach][dx + kReach] = 1.0 - smoothstep(0.6, kOutlineRadius, d);
            const double g = detExp(-double(dx * dx + dy * dy) / (2.0 * kShadowSigma * kShadowSigma));
            shadowWeight[dy + kReach][dx + kReach] = g;
            shadowSum += g;
        }

    std::vector<float> treatment(size_t(kSize) * kSize, 0.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cellX = x / kCell * kCell, cellY = y / kCell * kCell;
            double outline = 0.0, shadow = 0.0;
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    // Only the own cell's ink counts, so nothing reaches across into a neighbour.
                    const int ox = x + dx, oy = y + dy;
                    if (ox >= cellX && ox < cellX + kCell && oy >= cellY && oy < cellY + kCell)
                        outline = std::max(outline, sheet.values[size_t(oy) * kSize + ox] *
                                                        outlineWeight[dy + kReach][dx + kReach]);
                    const int sx = ox - kShadowDx, sy = oy - kShadowDy;
                    if (sx >= cellX && sx < cellX + kCell && sy >= cellY && sy < cellY + kCell)
                        shadow +=
                            sheet.values[size_t(sy) * kSize + sx] * shadowWeight[dy + kReach][dx + kReach];
                }
            shadow /= shadowSum;
            // Fade out towards the cell's border: mipmaps and filtering must not carry it over.
            const double lx = double(x - cellX) + 0.5, ly = double(y - cellY) + 0.5;
            const double border =
                std::min(std::min(lx, double(kCell) - lx), std::min(ly, double(kCell) - ly));
            const double window = smoothstep(1.0, 3.0, border);
            const double around =
                std::max(outline * kOutlineOpacity, clamp01(shadow * 1.6) * kShadowOpacity) * window;
            treatment[size_t(y) * kSize + x] = float(around);
        }
    }
    return treatment;
}

} // namespace

Image makeFontSheetImage(bool alpha) {
    Coverage sheet = renderGlyphs();
    constexpr int kSize = kCell * 8;
    Image image = makeImage(kSize, kSize);
    const std::vector<float> around = alpha ? treatmentAround(sheet) : std::vector<float>{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float v = sheet.values[size_t(y) * kSize + x];
            if (!alpha) {
                // The colour is one pixel bolder than the ink, inside the same cell, so that
                // filtering at the glyph's edge blends white; the outline's black begins beyond.
                int cellX = x / kCell * kCell, cellY = y / kCell * kCell;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < cellX || sx >= cellX + kCell || sy < cellY || sy >= cellY + kCell) continue;
                        v = std::max(v, sheet.values[size_t(sy) * kSize + sx]);
                    }
            }
            if (alpha) v += (1.0f - v) * around[size_t(y) * kSize + x];
            setPixel(image, x, y, grey(v));
        }
    }
    return image;
}

} // namespace mkdata
