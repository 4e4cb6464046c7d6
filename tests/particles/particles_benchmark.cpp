// Speed of the CPU side of drawParticles for 4096 sorted particles: keys, sort, selection, corners.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/scratch.h"
#include "particles/particle_batch.h"
#include "render/camera.h"
#include "render/math_helpers.h"

namespace {

constexpr int32_t kCount = 4096;

// x and y fall in [−32, 32). z = fmod(i / 32, 128) − 64 gives 32 particles per z step, so i = 100
// sits at 3.125 − 64 = −60.875.
void BM_ParticleCpuSide(benchmark::State& state) {
    // A flare stream like the opening's, seen from a camera off the axis.
    std::vector<float> positions(3 * kCount);
    for (int32_t i = 0; i < kCount; ++i) {
        positions[3 * i] = 64 * (randomFloat() - 0.5f);
        positions[3 * i + 1] = 64 * (randomFloat() - 0.5f);
        positions[3 * i + 2] = std::fmod(i / 32.0f, 128.0f) - 64;
    }
    Camera camera = defaultCamera(1.0f);
    camera.eyeX = 0.5f, camera.eyeY = 0.7f, camera.eyeZ = -0.3f;
    const float modelview[16] = {0.8f, 0.1f,   -0.59f, 0, 0, 0.98f, 0.2f, 0,
                                 0.6f, -0.13f, 0.79f,  0, 0, 0,     -1,   1};
    // The tables and billboard axes are built once, outside the timed loop, so only the per-frame
    // work is measured.
    ParticleTables tables{};
    buildParticleTables(tables);
    SpriteShape shape{positions.data(), nullptr, nullptr, 0.2f, PARTICLE_SORT | PARTICLE_ROTATE, {}, {}};
    billboardAxes(modelview, shape.right, shape.up);
    int64_t drawn = 0;
    for (auto _ : state) {
        computeDepthKeys(positions.data(), kCount, camera);
        radixSortDepths(kCount);
        int32_t visible = selectVisibleParticles(kCount);
        // A zero-size allocation marks where this iteration's scratch begins; it is released after
        // all the batches.
        void* mark = scratchAlloc(0);
        for (int32_t first = 0; first < visible; first += kParticleBatch) {
            // n is the rest of the visible particles, capped at kParticleBatch.
            int32_t n = visible - first < kParticleBatch ? visible - first : kParticleBatch;
            float* vertices = static_cast<float*>(scratchAlloc(sizeof(float) * 12 * n));
            float* texCoords = static_cast<float*>(scratchAlloc(sizeof(float) * 8 * n));
            float* colours = static_cast<float*>(scratchAlloc(sizeof(float) * 16 * n));
            buildQuadCorners(tables, shape, &depthPairsB[first], n, vertices);
            fillPlainQuads(n, 1.0f, texCoords, colours);
            // DoNotOptimize and ClobberMemory make the corner writes count as used, so they are
            // not optimised away.
            benchmark::DoNotOptimize(vertices);
            benchmark::ClobberMemory();
            scratchRelease(vertices);
        }
        scratchRelease(mark);
        drawn += visible;
    }
    // Reports the average count of visible particles per iteration.
    state.counters["visible"] = benchmark::Counter(double(drawn) / double(state.iterations()));
}
// Five repetitions, with only their aggregates reported.
BENCHMARK(BM_ParticleCpuSide)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
