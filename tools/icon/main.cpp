// ostravel-icon FILE: writes the show's 256 x 256 icon, the dialog's lettering on a black square.
#include <cstdio>
#include <vector>

#include "png_writer.h"
#include "resources/logo.h"

namespace {
constexpr int kIconSide = 256;
// The lettering spans the icon less a margin; its height follows the logo's shape.
constexpr int kMargin = 8;
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostravel-icon FILE\n");
        return 2;
    }
    const uint8_t* logo = logoPixels();
    const int width = kIconSide - 2 * kMargin;
    const int height = width * kLogoHeight / kLogoWidth;
    const int top = (kIconSide - height) / 2;
    std::vector<uint8_t> rgba(kIconSide * kIconSide * 4, 0);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            uint8_t* out = &rgba[((kIconSide - 1 - y) * kIconSide + x) * 4]; // bottom row first
            out[3] = 255;
            const int ly = y - top;
            const int lx = x - kMargin;
            if (ly < 0 || ly >= height || lx < 0 || lx >= width) continue;
            // Box filter over the logo pixels this icon pixel covers, so the strokes stay smooth.
            const int x0 = lx * kLogoWidth / width, x1 = (lx + 1) * kLogoWidth / width;
            const int y0 = ly * kLogoHeight / height, y1 = (ly + 1) * kLogoHeight / height;
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++count)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += logo[sy * kLogoRowBytes + sx * 3 + c];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
        }
    }
    if (!writePng(argv[1], rgba.data(), kIconSide, kIconSide)) {
        std::fprintf(stderr, "ostravel-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
