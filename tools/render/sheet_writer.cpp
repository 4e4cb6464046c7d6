// The contact sheet: tiles copied into one picture, labels drawn with FreeType in DejaVu Sans.
#include "sheet_writer.h"

#include "output_path.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// The font path is fixed, and openSheet fails with a message when the file is absent.
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLabelPixels = 11;
// Dark grey behind the labels and between tiles; the labels in light grey.
constexpr uint8_t kBackground = 24;
constexpr uint8_t kInk = 225;

// Pixels are RGB at 3 bytes each, stored row by row from the top. x and y must lie within the
// sheet.
uint8_t* sheetPixel(ContactSheet* sheet, int x, int y) {
    return &sheet->pixels[(static_cast<size_t>(y) * sheet->width + x) * 3];
}

// Blends the ink over each pixel by glyph coverage: p + (225 - p) × c / 255. For example,
// background 24 at coverage 128 becomes 24 + 201 × 128 / 255 = 124. Characters that fail to load
// are skipped without moving the pen, and pixels outside the sheet are clipped.
void drawLabel(ContactSheet* sheet, int left, int baseline, const char* text) {
    FT_Face face = static_cast<FT_Face>(sheet->face);
    int pen = left;
    for (const char* c = text; *c; c++) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; r++)
            for (unsigned col = 0; col < bitmap.width; col++) {
                const int x = pen + glyph->bitmap_left + static_cast<int>(col);
                const int y = baseline - glyph->bitmap_top + static_cast<int>(r);
                if (x < 0 || x >= sheet->width || y < 0 || y >= sheet->height) continue;
                const int coverage = bitmap.buffer[r * bitmap.pitch + col];
                uint8_t* p = sheetPixel(sheet, x, y);
                for (int k = 0; k < 3; k++)
                    p[k] = static_cast<uint8_t>(p[k] + (kInk - p[k]) * coverage / 255);
            }
        // FreeType gives the advance in 26.6 fixed point; shifting right by 6 gives whole pixels.
        pen += static_cast<int>(glyph->advance.x >> 6);
    }
}
} // namespace

// Chooses ceil(sqrt(n × cellHeight / cellWidth)) columns so the sheet comes out near square. For
// example, cells 160 wide and 112 tall have aspect 0.7, so 20 tiles give ceil(sqrt(14)) = 4
// columns and 5 rows. Columns are clamped to between 1 and the tile count; zero tiles give 1
// column and 0 rows.
void sheetGrid(int tileCount, int tileWidth, int tileHeight, int* columns, int* rows) {
    const double cellAspect = static_cast<double>(tileHeight + kSheetLabelHeight) / tileWidth;
    int c = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tileCount) * cellAspect)));
    c = std::clamp(c, 1, std::max(tileCount, 1));
    *columns = c;
    *rows = (tileCount + c - 1) / c;
}

// The size is checked before FreeType starts, so an oversized sheet has nothing to release. The
// buffer starts filled with the background, which then shows in the label strips and in unused
// cells of the last row.
bool openSheet(ContactSheet* sheet, int tileCount, int tileWidth, int tileHeight, std::string* error) {
    sheet->tileWidth = tileWidth;
    sheet->tileHeight = tileHeight;
    sheetGrid(tileCount, tileWidth, tileHeight, &sheet->columns, &sheet->rows);
    const int64_t width = static_cast<int64_t>(sheet->columns) * tileWidth;
    const int64_t height = static_cast<int64_t>(sheet->rows) * (tileHeight + kSheetLabelHeight);
    if (width > kMaxSheetSide || height > kMaxSheetSide) {
        *error = "the sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels, more than " + std::to_string(kMaxSheetSide) +
                 " a side: give a smaller --size or a larger --step";
        return false;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "cannot start FreeType for the sheet's labels";
        return false;
    }
    // face may already be set when only FT_Set_Pixel_Sizes fails, so it is released along with the
    // library.
    if (FT_New_Face(library, kLabelFont, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kLabelPixels) != 0) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        *error = std::string("cannot load the label font ") + kLabelFont + " (Debian's fonts-dejavu-core)";
        return false;
    }
    sheet->library = library;
    sheet->face = face;
    sheet->width = static_cast<int>(width);
    sheet->height = static_cast<int>(height);
    sheet->pixels.assign(static_cast<size_t>(width) * height * 3, kBackground);
    return true;
}

void placeSheetTile(ContactSheet* sheet, int index, const uint8_t* rgba, const char* label) {
    // Tiles fill left to right, then top to bottom. Each cell is the tile with its label strip
    // below it.
    const int left = (index % sheet->columns) * sheet->tileWidth;
    const int top = (index / sheet->columns) * (sheet->tileHeight + kSheetLabelHeight);
    for (int y = 0; y < sheet->tileHeight; y++) {
        // Tile row y from the top is row tileHeight - 1 - y of the bottom-up frame.
        const uint8_t* source = rgba + static_cast<size_t>(sheet->tileHeight - 1 - y) * sheet->tileWidth * 4;
        uint8_t* target = sheetPixel(sheet, left, top + y);
        for (int x = 0; x < sheet->tileWidth; x++)
            std::memcpy(target + x * 3, source + x * 4, 3);
    }
    // The label's baseline sits 4 pixels above the bottom of the strip, inset 4 pixels from the
    // tile's left edge.
    drawLabel(sheet, left + 4, top + sheet->tileHeight + kSheetLabelHeight - 4, label);
}

// Prints four decimals, then trims trailing zeros and a bare dot. For example, 2.5 goes "2.5000"
// to "2.5", and 3 becomes "3". A tiny negative such as -0.00001 prints "-0.0000", trims to "-0"
// and becomes "0".
std::string sheetTimeLabel(double time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", time);
    std::string label = text;
    while (label.back() == '0')
        label.pop_back();
    if (label.back() == '.') label.pop_back();
    if (label == "-0") label = "0";
    return label;
}

// The sheet is already stored top row first, so unlike the frames no flip is needed. FreeType is
// closed whether or not the write succeeds.
bool writeSheet(ContactSheet* sheet, const char* path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(sheet->width);
    image.height = static_cast<png_uint_32>(sheet->height);
    image.format = PNG_FORMAT_RGB;
    // Written beside the path and renamed when whole, as the frames are.
    const std::string file = writtenPath(path);
    const std::string partial = file + "." + std::to_string(getpid()) + ".part";
    bool written = png_image_write_to_file(&image, partial.c_str(), 0, sheet->pixels.data(), 0, nullptr) != 0;
    if (written && std::rename(partial.c_str(), file.c_str()) != 0) {
        std::remove(partial.c_str());
        written = false;
    }
    closeSheet(sheet);
    return written;
}

// The handles are nulled so a second call, or a call after writeSheet, does nothing.
void closeSheet(ContactSheet* sheet) {
    if (sheet->face) FT_Done_Face(static_cast<FT_Face>(sheet->face));
    if (sheet->library) FT_Done_FreeType(static_cast<FT_Library>(sheet->library));
    sheet->face = nullptr;
    sheet->library = nullptr;
}
