// Textures from JPEG colour/alpha pairs in the data pack, padded to powers of two.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "assets/pack.h"
#include "assets/texture.h"
#include "platform/errors.h"
#include "render/texture_binding.h"

namespace {
// Larger images cannot be uploaded by any driver we run on, and their padded copies would need
// hundreds of megabytes; such a file is treated as damaged.
constexpr JDIMENSION kMaxImageSide = 8192;

struct JpegErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to the whole record
    jmp_buf failure;
};

// libjpeg's own handler ends the process; we return to decodeStream and report the entry instead.
[[noreturn]] void leaveDecoder(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->failure, 1);
}

// Corrupt-data warnings are recovered from quietly; a file that ends early is an error, since
// libjpeg would fill the missing rows with grey.
void screenWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) leaveDecoder(info);
}

// Decodes into pixels (RGB rows, top to bottom). On failure fills message and returns false.
// longjmp skips destructors: nothing that owns memory may be created after setjmp; the output
// vector belongs to the caller and the row buffer to libjpeg's pool.
bool decodeStream(FILE* file, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
                  char (&message)[JMSG_LENGTH_MAX]) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveDecoder;
    errors.base.emit_message = screenWarning;
    jpeg_create_decompress(&info);
    if (setjmp(errors.failure)) {
        errors.base.format_message(reinterpret_cast<j_common_ptr>(&info), message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Refuse an oversized picture on its header's word, before libjpeg allocates anything for it:
    // a progressive file of a few hundred bytes can otherwise claim gigabytes of coefficients.
    if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) {
        std::snprintf(message, JMSG_LENGTH_MAX, "unsupported image: %u x %u", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.jpeg_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3) {
        std::snprintf(message, JMSG_LENGTH_MAX, "unsupported image: %u x %u with %d components",
                      info.output_width, info.output_height, components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int32_t>(info.output_width);
    height = static_cast<int32_t>(info.output_height);
    pixels.resize(static_cast<size_t>(width) * height * 3);
    // Freed with the decompressor, also when a jump leaves early.
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * components, 1);
    while (info.output_scanline < info.output_height) {
        uint8_t* out = pixels.data() + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, row, 1);
        if (components == 3) {
            std::memcpy(out, row[0], static_cast<size_t>(width) * 3);
        } else {
            for (int32_t x = 0; x < width; ++x)
                out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = row[0][x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// An image that failed to decode stands in as this size, white (and opaque).
constexpr int32_t kFallbackSide = 1;
} // namespace

uint32_t alphaThresholdFilter(uint32_t texel) {
    return (texel & 0x00FFFFFFu) | ((texel >> 24) >= 128 ? 0xFF000000u : 0u);
}

std::vector<uint8_t> decodeJpeg(const char* name, int32_t* width, int32_t* height) {
    std::vector<uint8_t> pixels;
    *width = 0;
    *height = 0;
    FILE* file = packOpen(name);
    if (!file) return pixels; // packOpen has reported it
    char message[JMSG_LENGTH_MAX] = "";
    int32_t decodedWidth = 0;
    int32_t decodedHeight = 0;
    const bool decoded = decodeStream(file, pixels, decodedWidth, decodedHeight, message);
    std::fclose(file);
    if (!decoded) {
        pixels.clear();
        fatalErrorf("error decoding %s: %s", name, message);
        return pixels;
    }
    *width = decodedWidth;
    *height = decodedHeight;
    return pixels;
}

std::vector<uint8_t> halvedLevels(const uint8_t* pixels, int32_t width, int32_t height) {
    std::vector<uint8_t> levels;
    size_t total = 0;
    for (int32_t w = width, h = height; w > 1 || h > 1;) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        total += static_cast<size_t>(w) * h * 4;
    }
    levels.resize(total);
    const uint8_t* source = pixels;
    uint8_t* out = levels.data();
    int32_t w = width, h = height;
    while (w > 1 || h > 1) {
        const int32_t halfWidth = std::max(w / 2, 1);
        const int32_t halfHeight = std::max(h / 2, 1);
        for (int32_t y = 0; y < halfHeight; ++y) {
            for (int32_t x = 0; x < halfWidth; ++x) {
                uint8_t* texel = out + (static_cast<size_t>(y) * halfWidth + x) * 4;
                for (int c = 0; c < 4; ++c) {
                    if (w > 1 && h > 1) {
                        const uint8_t* row0 = source + (static_cast<size_t>(2 * y) * w + 2 * x) * 4 + c;
                        const uint8_t* row1 = row0 + static_cast<size_t>(w) * 4;
                        texel[c] = static_cast<uint8_t>((row0[0] + row0[4] + row1[0] + row1[4] + 2) / 4);
                    } else {
                        // One side left: pairs along the other, truncated.
                        const size_t step = w > 1 ? 4 : static_cast<size_t>(w) * 4;
                        const uint8_t* first = source + (static_cast<size_t>(w > 1 ? x : y) * 2) * step + c;
                        texel[c] = static_cast<uint8_t>((first[0] + first[step]) / 2);
                    }
                }
            }
        }
        source = out;
        out += static_cast<size_t>(halfWidth) * halfHeight * 4;
        w = halfWidth;
        h = halfHeight;
    }
    return levels;
}

int32_t nextPowerOfTwo(int32_t n) {
    int32_t size = 2;
    while (size < n && size < (1 << 30))
        size <<= 1;
    return size;
}

Texture* loadTexture(const char* colourFile, const char* alphaFile, TexelFilter filter, float scaleS,
                     float scaleT, float scaleR, RenderFlags flags) {
    Texture* texture = new Texture{};
    if (!colourFile && !alphaFile) fatalError("stoopid");

    int32_t alphaWidth = 0, alphaHeight = 0;
    std::vector<uint8_t> alpha;
    if (alphaFile) alpha = decodeJpeg(alphaFile, &alphaWidth, &alphaHeight);
    int32_t colourWidth = 0, colourHeight = 0;
    std::vector<uint8_t> colour;
    if (colourFile) colour = decodeJpeg(colourFile, &colourWidth, &colourHeight);

    // The colour image's size rules; an alpha image of another size cannot be matched to it.
    if (!colour.empty() && !alpha.empty() && (alphaWidth != colourWidth || alphaHeight != colourHeight)) {
        fatalErrorf("%s is %d x %d but its alpha image %s is %d x %d", colourFile, colourWidth, colourHeight,
                    alphaFile, alphaWidth, alphaHeight);
        alpha.clear();
    }
    int32_t width = kFallbackSide, height = kFallbackSide;
    if (!colour.empty()) {
        width = colourWidth;
        height = colourHeight;
    } else if (!alpha.empty()) {
        width = alphaWidth;
        height = alphaHeight;
    }

    const int32_t paddedWidth = nextPowerOfTwo(width);
    const int32_t paddedHeight = nextPowerOfTwo(height);
    std::vector<uint8_t> padded(static_cast<size_t>(paddedWidth) * paddedHeight * 4, 0xFF);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            uint8_t red = 255, green = 255, blue = 255, opacity = 255;
            if (!colour.empty()) {
                red = colour[i];
                green = colour[i + 1];
                blue = colour[i + 2];
            }
            if (!alpha.empty()) opacity = alpha[i];
            if (filter) {
                const uint32_t texel =
                    filter(red | green << 8 | blue << 16 | static_cast<uint32_t>(opacity) << 24);
                red = texel & 0xFF;
                green = (texel >> 8) & 0xFF;
                blue = (texel >> 16) & 0xFF;
                opacity = texel >> 24;
            }
            uint8_t* out = &padded[(static_cast<size_t>(y) * paddedWidth + x) * 4];
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out[3] = opacity;
        }
    }

    texture->flags = flags & RF_CREATION_MASK;
    texture->width = paddedWidth;
    texture->height = paddedHeight;
    texture->scaleR = scaleR;
    texture->scaleS = static_cast<float>(width) / static_cast<float>(paddedWidth) * scaleS;
    texture->scaleT = static_cast<float>(height) / static_cast<float>(paddedHeight) * scaleT;

    const bool mipmapped = !(texture->flags & RF_NO_MIPMAPS);
    const std::vector<uint8_t> levels =
        mipmapped ? halvedLevels(padded.data(), paddedWidth, paddedHeight) : std::vector<uint8_t>();
    uploadTexture(texture, padded.data(), levels.data());
    advanceLoadingBar();
    return texture;
}

SpriteAtlas* loadSpriteAtlas(const char* colourFile, const char* alphaFile, TexelFilter filter,
                             int32_t columns, int32_t rows, RenderFlags flags) {
    SpriteAtlas* atlas = new SpriteAtlas{};
    atlas->texture = loadTexture(colourFile, alphaFile, filter, 1.0f, 1.0f, 1.0f, flags);
    atlas->columns = columns;
    atlas->rows = rows;
    return atlas;
}
