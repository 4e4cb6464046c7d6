// Speed of one surface rebuild for a 30-blob chain like the finale's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "metaballs/metaballs.h"

namespace {

// The finale's chain at local time t (from 4.25 on, at full radius): blobs 0.8 lattice units apart
// winding through the lattice.
void chainAt(double t, Blob* blobs) {
    double v = 6 * (t - 4);
    double w = std::fmod(v, 0.05);
    double f = w / 0.05;
    float W = float(96 * (t - 4) - 10);
    float X = std::fmod(W + 256.0f, 2.0f);
    for (int32_t j = 0; j < 30; ++j) {
        float B = float(v - 0.05 * j - w);
        double s = B < 18 ? 11 : B < 24 ? 11 - 10 * std::pow((B - 18) / 6, 2) : 1;
        double e = j == 0 ? f : j == 29 ? 1 - f : 1;
        blobs[j] = {float(s * std::sin(1.89421 * B - M_PI / 2)),
                    float(s * std::cos(2.84217 * B)),
                    16 * B - (W - X),
                    float(4 * std::sqrt(e)),
                    0,
                    0};
    }
}

void BM_BuildMetaballsChain(benchmark::State& state) {
    Blob blobs[30];
    int32_t frame = 0;
    int64_t vertices = 0;
    for (auto _ : state) {
        // A new chain position each frame, as in the show (60 frames per pattern from t = 4.5).
        chainAt(4.5 + (frame++ % 240) / 60.0, blobs);
        buildMetaballs(blobs, 30);
        vertices += metaballSurface.vertexCount;
    }
    state.counters["vertices"] = benchmark::Counter(double(vertices) / double(state.iterations()));
}
BENCHMARK(BM_BuildMetaballsChain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
