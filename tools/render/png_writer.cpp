// PNG files through libpng's simplified interface; the same pixels always give the same bytes.
#include "png_writer.h"

#include "output_path.h"

#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

bool writePng(const char* path, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; y++) {
        const uint8_t* source = rgba + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; x++) {
            row[x * 3 + 0] = source[x * 4 + 0];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Speed over size: libpng then writes without row filters at a low zlib level.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // Written beside the path and renamed when whole: a failed write leaves what was there before
    // untouched, and libpng removes only the file it made itself.
    const std::string file = writtenPath(path);
    const std::string partial = file + "." + std::to_string(getpid()) + ".part";
    if (!png_image_write_to_file(&image, partial.c_str(), 0, rgb.data(), 0, nullptr)) return false;
    if (std::rename(partial.c_str(), file.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
