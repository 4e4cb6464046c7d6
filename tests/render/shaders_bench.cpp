// Cost of the edge post-process at 1024 x 512 against one bare textured full-screen quad into a target.
#include <benchmark/benchmark.h>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "shell/app.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 512;

// The static flag builds the context, shaders and targets once. Both benchmarks share them, and
// screenCopyA holds the cleared black frame for either.
void setUpOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    openTestGlContext(kWidth, kHeight);
    viewportFraction = 1.0f;
    initShaders();
    makeRenderTargetsOfSize(kWidth, kHeight, 1.0f, 1.0f);
    setUpPostProcessing(screenCopyA);
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    clearFrame(blackColour);
}

void BM_BareTexturedQuad(benchmark::State& state) {
    setUpOnce();
    // Each iteration draws screenCopyA into the spare target and then restores screenCopyA as the
    // target. glFinish makes the wall-clock time (UseRealTime) include the GPU's work.
    for (auto _ : state) {
        currentRenderTarget = screenCopySpare;
        beginOverlay(RF_NO_DEPTH_TEST);
        bindTexture(screenCopyA, 0);
        drawFullScreenQuad();
        currentRenderTarget = screenCopyA;
        glFinish();
    }
}
BENCHMARK(BM_BareTexturedQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EdgePostProcess(benchmark::State& state) {
    setUpOnce();
    for (auto _ : state) {
        // The same bias and scale every iteration; glFinish waits for both passes to complete
        // before timing stops.
        edgePostProcess(0.0f, 512.0f);
        glFinish();
    }
}
BENCHMARK(BM_EdgePostProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
