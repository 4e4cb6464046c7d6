// Writing small JPEG files for tests, with libjpeg's compressor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

// Colour of pixel (x, y), row 0 at the top; for greyscale files only the first byte is used.
using PixelSource = std::function<void(int x, int y, uint8_t* rgb)>;

// Writes width x height pixels at the highest quality without chroma subsampling, so that flat
// areas come back within a step or two. Returns the path.
inline std::string writeJpeg(const std::string& path, int width, int height, const PixelSource& source,
                             bool greyscale = false) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return path;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = greyscale ? 1 : 3;
    info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const int components = greyscale ? 1 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(width) * components);
    uint8_t rgb[3];
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            source(x, y, rgb);
            for (int c = 0; c < components; ++c)
                row[static_cast<size_t>(x) * components + c] = rgb[c];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

inline PixelSource flatColour(uint8_t r, uint8_t g, uint8_t b) {
    return [=](int, int, uint8_t* rgb) {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    };
}
