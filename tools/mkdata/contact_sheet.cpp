// Contact sheet: pictures scaled into 256-pixel cells with their names underneath, saved with libpng.
#include "contact_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "assets/pack_directory.h"
#include "media_images.h"

namespace mkdata {

namespace {

// Each cell is 256 pixels square with an 18-pixel label strip under it, six cells to a row; for
// example 13 pictures make (13 + 5) / 6 = 3 rows, a sheet of 1536 x 822.
constexpr int kCellSize = 256, kLabelHeight = 18, kColumns = 6;

// `base` must stay the first member: libjpeg keeps only a pointer to it, and onJpegError casts
// that pointer back to the whole struct to reach `jump`.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process, with a jump back to the
// setjmp in decodeJpegBytes; there the decompressor is destroyed and false returned.
void onJpegError(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// `rgb` holds width * height pixels, three bytes each, row after row with no padding.
struct Picture {
    std::string label;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Returns null both when no entry has this name and when the pack is too short to hold it, so a
// truncated pack reads as an undecodable picture; `size` is set only on success.
const uint8_t* entryBytes(const std::vector<uint8_t>& pack, const char* name, size_t& size) {
    for (const PackEntry& entry : packDirectory)
        if (std::strcmp(entry.name, name) == 0 && size_t(entry.offset) + size_t(entry.size) <= pack.size()) {
            size = size_t(entry.size);
            return &pack[size_t(entry.offset)];
        }
    return nullptr;
}

// Nearest-neighbour scaling into a cell, keeping the aspect, except that thin ramps are widened.
void drawPicture(std::vector<uint8_t>& sheet, int sheetWidth, int cellX, int cellY, const Picture& p) {
    // An 8-pixel margin leaves 248 for the longer side. A 512x128 picture scales by 248/512 to
    // 248x62; a 4x512 ramp would become 1x248, so it is widened to 48x248.
    int maxSide = kCellSize - 8;
    double scale = std::min(double(maxSide) / p.width, double(maxSide) / p.height);
    int w = std::max(1, int(p.width * scale)), h = std::max(1, int(p.height * scale));
    if (w < 48) w = 48;
    // Centres the scaled picture in its cell; a 48-wide ramp starts 104 pixels in from the cell's
    // left edge.
    int x0 = cellX + (kCellSize - w) / 2, y0 = cellY + (kCellSize - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division picks the source pixel; the clamp keeps the index inside the
            // picture.
            int sx = std::min(p.width - 1, x * p.width / w), sy = std::min(p.height - 1, y * p.height / h);
            std::memcpy(&sheet[(size_t(y0 + y) * sheetWidth + x0 + x) * 3],
                        &p.rgb[(size_t(sy) * p.width + sx) * 3], 3);
        }
}

// Each byte of `text` is drawn as one character; a glyph FreeType cannot load is skipped without
// moving the pen.
void drawLabel(std::vector<uint8_t>& sheet, int sheetWidth, int x0, int baseline, const std::string& text,
               FT_Face face) {
    int pen = x0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                // bitmap_left and bitmap_top place the glyph relative to the pen and the baseline,
                // so rows above the baseline get smaller y.
                int x = pen + face->glyph->bitmap_left + int(c),
                    y = baseline - face->glyph->bitmap_top + int(r);
                // Glyph pixels that fall outside the sheet are dropped rather than written.
                if (x < 0 || x >= sheetWidth || y < 0 || size_t(y) * sheetWidth * 3 >= sheet.size()) continue;
                uint8_t v = bm.buffer[r * bm.pitch + c];
                uint8_t* px = &sheet[(size_t(y) * sheetWidth + x) * 3];
                for (int k = 0; k < 3; ++k)
                    px[k] = uint8_t(std::max<int>(px[k], v));
            }
        // The advance is in 26.6 fixed point, so shifting by 6 gives whole pixels.
        pen += int(face->glyph->advance.x >> 6);
    }
}

// Colour over a grey checkerboard, weighted by the alpha image's red channel.
Picture compose(const Picture& colour, const Picture& alpha) {
    // The label loses everything from its last dot on; with no dot, rfind gives npos and the whole
    // label is kept.
    Picture out{
        colour.label.substr(0, colour.label.rfind('.')) + " composed", colour.width, colour.height, {}};
    out.rgb.resize(colour.rgb.size());
    for (int y = 0; y < colour.height; ++y)
        for (int x = 0; x < colour.width; ++x) {
            size_t i = (size_t(y) * colour.width + x) * 3;
            // The alpha comes from the red byte at the same index, which assumes both pictures
            // hold the same number of pixels; the caller checks that their rgb sizes match.
            float a = alpha.rgb[i] / 255.0f;
            // Squares of 8 pixels alternate between greys 90 and 50; the + 0.5 below rounds rather
            // than truncates.
            uint8_t check = ((x / 8 + y / 8) & 1) ? 90 : 50;
            for (int k = 0; k < 3; ++k)
                out.rgb[i + k] = uint8_t(colour.rgb[i + k] * a + check * (1.0f - a) + 0.5f);
        }
    return out;
}

bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error jumps back here, where the write struct is freed and the file closed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &rgb[size_t(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failing fclose, for example a flush that cannot be written, counts as failure too.
    return std::fclose(file) == 0;
}

} // namespace

bool decodeJpegBytes(const uint8_t* bytes, size_t size, int& width, int& height, std::vector<uint8_t>& rgb) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    // The jump target is set before any libjpeg call that can raise an error, so a corrupt header
    // or a truncated stream both end here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output makes every row three bytes a pixel, matching the buffer sized below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    rgb.assign(size_t(width) * height * 3, 0);
    // Each call decodes one scanline straight into its own row of `rgb`.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[size_t(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool writeContactSheet(const std::vector<uint8_t>& pack, const std::string& path, std::string& error) {
    std::vector<Picture> pictures;
    for (const ImageSpec& spec : kImageSpecs) {
        size_t size = 0;
        const uint8_t* bytes = entryBytes(pack, spec.name, size);
        Picture p;
        p.label = std::string(spec.name + 5); // without "data/"
        // A missing entry and a failed decode stop the whole sheet with the same message; no
        // partial sheet is written.
        if (!bytes || !decodeJpegBytes(bytes, size, p.width, p.height, p.rgb)) {
            error = std::string("cannot decode ") + spec.name;
            return false;
        }
        pictures.push_back(std::move(p));
    }
    // Image i acts as the alpha and the image named by its colourName as the colour; pairs whose
    // pixel data differ in size are skipped without an error, and composites go after all the
    // plain pictures.
    for (int i = 0; i < kImageCount; ++i) {
        if (!kImageSpecs[i].colourName) continue;
        for (int j = 0; j < kImageCount; ++j)
            if (std::strcmp(kImageSpecs[j].name, kImageSpecs[i].colourName) == 0 &&
                pictures[size_t(i)].rgb.size() == pictures[size_t(j)].rgb.size())
                pictures.push_back(compose(pictures[size_t(j)], pictures[size_t(i)]));
    }
    int rows = int((pictures.size() + kColumns - 1) / kColumns);
    int width = kColumns * kCellSize, height = rows * (kCellSize + kLabelHeight);
    std::vector<uint8_t> sheet(size_t(width) * height * 3, 24);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Labels are optional: if FreeType or the font file fails to load, the sheet is still drawn
    // and saved without text.
    bool labels = FT_Init_FreeType(&library) == 0 &&
                  FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0;
    if (labels) FT_Set_Pixel_Sizes(face, 0, 12);
    for (size_t i = 0; i < pictures.size(); ++i) {
        int cx = int(i % kColumns) * kCellSize, cy = int(i / kColumns) * (kCellSize + kLabelHeight);
        drawPicture(sheet, width, cx, cy, pictures[i]);
        if (labels)
            drawLabel(sheet, width, cx + 6, cy + kCellSize + 13,
                      pictures[i].label + "  " + std::to_string(pictures[i].width) + "x" +
                          std::to_string(pictures[i].height),
                      face);
    }
    // Frees the face and the library even when only FreeType's initialisation succeeded.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (!savePng(path, width, height, sheet)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace mkdata
