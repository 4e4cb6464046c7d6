// Writes the setup dialog's logo as a 24-bit Windows bitmap for the resource compiler. Built and
// run on the build machine: the strokes are drawn by the same code the program links.
#include <cstdint>
#include <cstdio>

#include "resources/logo.h"

namespace {
void put16(std::FILE* file, uint32_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}
void put32(std::FILE* file, uint32_t value) {
    put16(file, value & 0xffff);
    put16(file, value >> 16);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    // Rows are padded to four bytes and stored bottom first, blue before green before red.
    constexpr uint32_t kRowBytes = (kLogoWidth * 3 + 3) & ~3u;
    constexpr uint32_t kHeaderBytes = 14 + 40;
    constexpr uint32_t kPixelBytes = kRowBytes * kLogoHeight;
    std::fwrite("BM", 1, 2, file);
    put32(file, kHeaderBytes + kPixelBytes);
    put32(file, 0);
    put32(file, kHeaderBytes);
    put32(file, 40);
    put32(file, kLogoWidth);
    put32(file, kLogoHeight);
    put16(file, 1);
    put16(file, 24);
    put32(file, 0); // no compression
    put32(file, kPixelBytes);
    put32(file, 2835); // 72 dots per inch
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    const uint8_t* pixels = logoPixels();
    uint8_t row[kRowBytes] = {};
    for (int y = kLogoHeight - 1; y >= 0; --y) {
        const uint8_t* source = pixels + y * kLogoRowBytes;
        for (int x = 0; x < kLogoWidth; ++x) {
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
        std::fwrite(row, 1, kRowBytes, file);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
