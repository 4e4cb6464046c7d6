// Speed of the hollow world: the whole scene frame at 1280 x 720 in a real context, and its CPU
// part alone (3 512 particles placed, keyed by depth and sorted). Run by hand under an X server.
#include <benchmark/benchmark.h>

#include <memory>

#include "gl_test_context.h"
#include "particles/particle_batch.h"
#include "platform/gl.h"
#include "render/math_helpers.h"
#include "scenes/hollow_world_values.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

void openShowOnce() {
    static bool open = false;
    if (open) return;
    openShowContext(1280, 720);
    open = true;
}

// One frame at demo time T (state.range is T in 1/16 patterns), finished by the driver.
void BM_HollowWorldFrame(benchmark::State& state) {
    openShowOnce();
    const float T = float(state.range(0)) / 16.0f;
    drawHollowWorldScene(T - 14.0f, T, nullptr, 0, nullptr);
    glFinish();
    for (auto _ : state) {
        drawHollowWorldScene(T - 14.0f, T, nullptr, 0, nullptr);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HollowWorldFrame)
    ->Arg(15 * 16)
    ->Arg(17 * 16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the CPU does for the particles every frame before anything is drawn.
void BM_HollowWorldSwarmCpu(benchmark::State& state) {
    float randoms[kHollowRandomCount];
    fillRandomTable(randoms, kHollowRandomCount);
    auto swarm = std::make_unique<HollowSwarm>();
    float t = 1.0f;
    for (auto _ : state) {
        computeHollowSwarm(t, randoms, *swarm);
        computeDepthKeys(swarm->swarmPositions, kSwarmCount, hollowWorldCamera(t));
        radixSortDepths(kSwarmCount);
        benchmark::DoNotOptimize(depthPairsA[0]);
        benchmark::ClobberMemory();
        t += 1.0f / 1024.0f;
        if (t > 3.7f) t = 1.0f;
    }
}
BENCHMARK(BM_HollowWorldSwarmCpu)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
