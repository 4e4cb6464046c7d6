// PNG files read back whole as 8-bit RGB, for tests that check what was written.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct RgbPicture {
    int width = 0, height = 0; // 0 x 0 when the file could not be read
    std::vector<uint8_t> rgb;  // rows from the top, three bytes a pixel
};

inline RgbPicture readPngRgb(const std::string& path) {
    RgbPicture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}
