// Speed of the finale: whole frames at 1280 x 720, the chain's rebuild with its spike sizes, and
// the spikes' box drawing. Run by hand under Xvfb from the build folder (it needs datafile.dat).
#include <benchmark/benchmark.h>

#include "geometry/welded_spheres.h"
#include "gl_test_context.h"
#include "metaballs/metaballs.h"
#include "platform/gl.h"
#include "render/camera.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "scenes/finale_values.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

void openShow() {
    static bool opened = false;
    if (opened) return;
    openShowContext(1280, 720);
    opened = true;
}

// One whole frame of the scene at local time t, finished by the rasteriser.
void BM_FinaleFrame(benchmark::State& state) {
    openShow();
    const float t = float(state.range(0)) / 100.0f;
    drawFinaleScene(t, t + 18.0f, nullptr, 0, nullptr);
    glFinish();
    for (auto _ : state) {
        drawFinaleScene(t, t + 18.0f, nullptr, 0, nullptr);
        glFinish();
    }
}
BENCHMARK(BM_FinaleFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(700)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The chain's surface rebuilt and its spike sizes computed, as every frame from t = 4 does; the
// time moves on by a sixtieth of a pattern per iteration, so the chain winds along its path.
void BM_ChainRebuildWithSpikes(benchmark::State& state) {
    static float sizes[kSpikeCapacity * 3];
    Blob blobs[kChainBlobCount];
    int32_t frame = 0;
    int64_t vertices = 0;
    for (auto _ : state) {
        const FinaleTimes times = finaleTimesAt(4.5f + float(frame++ % 240) / 60.0f);
        placeChainBlobs(times, blobs);
        buildMetaballs(blobs, kChainBlobCount);
        computeSpikeSizes(metaballSurface.vertices, metaballSurface.vertexCount, times, sizes);
        vertices += metaballSurface.vertexCount;
    }
    state.counters["vertices"] = benchmark::Counter(double(vertices) / double(state.iterations()));
}
BENCHMARK(BM_ChainRebuildWithSpikes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One box per surface vertex of the chain at t = 6, in runs of 128, drawn as the scene draws them
// (through camera 2 at 1280 x 720) and finished by the rasteriser.
void BM_ChainSpikeBoxes(benchmark::State& state) {
    openShow();
    const float t = 6.0f;
    const FinaleTimes times = finaleTimesAt(t);
    Blob blobs[kChainBlobCount];
    placeChainBlobs(times, blobs);
    buildMetaballs(blobs, kChainBlobCount);
    static float sizes[kSpikeCapacity * 3];
    const int32_t count = metaballSurface.vertexCount;
    computeSpikeSizes(metaballSurface.vertices, count, times, sizes);
    Camera cameras[kFinaleCameraCount];
    buildFinaleCameras(t, times, cameras);
    beginScene(blackColour);
    applyCamera(cameras[finaleCameraIndex(t)]);
    scaleMatrix(modelviewMatrix, 2.0f, 2.0f, 2.0f);
    translateMatrix(modelviewMatrix, 0.0f, 0.0f, -times.X);
    disableTextureUnits();
    for (auto _ : state) {
        clearTarget(true, true);
        for (int32_t first = 0; first < count; first += kSpikeBatch) {
            const int32_t batch = count - first < kSpikeBatch ? count - first : kSpikeBatch;
            drawOrientedBoxes(metaballSurface.vertices[first], metaballSurface.normals[first], batch,
                              &sizes[3 * first], 1, 0);
        }
        glFinish();
    }
    state.counters["boxes"] = double(count);
}
BENCHMARK(BM_ChainSpikeBoxes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
