// Cost of writing one 1280 x 720 frame of the show as a PNG file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "png_writer.h"

namespace {
// A picture with the show's kind of content: smooth gradients, a noisy band and flat black.
std::vector<uint8_t> showLikePicture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            seed = seed * 1664525u + 1013904223u;
            const bool noisy = y > height / 3 && y < height / 2;
            const bool black = y > 2 * height / 3;
            p[0] = black ? 0 : static_cast<uint8_t>(noisy ? seed >> 24 : x * 255 / width);
            p[1] = black ? 0 : static_cast<uint8_t>(noisy ? seed >> 16 : y * 255 / height);
            p[2] = black ? 0 : static_cast<uint8_t>((x + y) / 8);
            p[3] = 255;
        }
    }
    return rgba;
}

void BM_WritePng1280x720(benchmark::State& state) {
    const std::vector<uint8_t> picture = showLikePicture(1280, 720);
    for (auto _ : state) {
        if (!writePng("png_writer_bench.png", picture.data(), 1280, 720)) state.SkipWithError("write failed");
    }
    std::remove("png_writer_bench.png");
}
BENCHMARK(BM_WritePng1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
