// Speed of the opening: its whole frame at 1280x720 on a real context, and its CPU part alone (values,
// flare and puff positions, object rebuild), at three times of the scene.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "geometry/edit_mesh.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/math_helpers.h"
#include "render/render_flags.h"
#include "scenes/opening_values.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

// Before the first t = 1.5 the object is fully grown (the costliest rebuild); at 3.0 it is the
// plain smoothed cube with the disc and puffs in front of the camera.
constexpr float kTimes[] = {0.5f, 1.5f, 3.0f};

void BM_OpeningCpuPart(benchmark::State& state) {
    const float t = kTimes[state.range(0)];
    std::vector<float> randoms(kOpeningRandomCount);
    fillRandomTable(randoms.data(), kOpeningRandomCount);
    std::vector<float> flares(3 * kFlareCount), puffs(3 * kPuffCount);
    EditMesh* object = nullptr;
    for (auto _ : state) {
        const OpeningFrame frame = openingFrameAt(t);
        computeFlarePositions(randoms.data(), t, flares.data());
        computePuffPositions(randoms.data(), t, frame.wobble, frame.cloudZ, puffs.data());
        object = rebuildOpeningObject(object, frame.growth);
        benchmark::DoNotOptimize(object->positions.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("t = " + std::to_string(t));
    freeEditMesh(object);
}
BENCHMARK(BM_OpeningCpuPart)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OpeningWholeFrame(benchmark::State& state) {
    static bool ready = false;
    if (!ready) {
        openShowContext(1280, 720);
        ready = true;
    }
    const float t = kTimes[state.range(0)];
    drawOpeningScene(t, t, nullptr, 0, nullptr);
    glFinish();
    for (auto _ : state) {
        drawOpeningScene(t, t, nullptr, 0, nullptr);
        // The frame is done when the driver has drawn it, not when the calls return.
        glFinish();
    }
    state.SetLabel("t = " + std::to_string(t));
}
// llvmpipe draws on its own threads while this one waits: wall time is the frame's cost.
BENCHMARK(BM_OpeningWholeFrame)
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
