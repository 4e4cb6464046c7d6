// Cost of the planet scene: whole frames at 1280 x 720 at three moments, and the forest it grows
// on its first frame.
#include <benchmark/benchmark.h>

#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/math_helpers.h"
#include "render/render_flags.h"
#include "scenes/planet_values.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

void openShowOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    openShowContext(1280, 720);
    // The scene's first frame makes its tables; the measured frames are the ones that follow.
    timelineFrameAt(4.0f);
    glFinish();
}

// Everything the timeline draws at T: the planet scene, the overlay image and any text.
void BM_PlanetFrame(benchmark::State& state, float demoTime) {
    openShowOnce();
    for (auto _ : state) {
        timelineFrameAt(demoTime);
        glFinish();
    }
}
// Pulse window and credits; the forest in full growth; space, sepia, stars and trails.
BENCHMARK_CAPTURE(BM_PlanetFrame, T5, 5.0f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlanetFrame, T10, 10.0f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlanetFrame, T12_5, 12.5f)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ForestGeneration(benchmark::State& state) {
    static PlanetForest forest;
    for (auto _ : state) {
        randomState = 4740u;
        benchmark::DoNotOptimize(generateForest(&forest));
    }
}
BENCHMARK(BM_ForestGeneration)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
