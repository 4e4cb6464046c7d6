// The table sine against the library sine in a per-vertex style loop, and the random generator.
#include <benchmark/benchmark.h>

#include <cmath>

#include "render/math_helpers.h"

namespace {
// Each benchmark iteration runs this many calls, and SetItemsProcessed reports the rate per call
// rather than per iteration.
constexpr int kVertices = 4096;

void tableSine(benchmark::State& state) {
    float phase = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kVertices; ++i)
            sum += sinTurns(phase + i * 0.001f);
        benchmark::DoNotOptimize(sum);
        // Advancing the phase changes the arguments on every iteration, and DoNotOptimize keeps
        // the sum alive, so the work cannot be dropped or hoisted out.
        phase += 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(tableSine);

void librarySine(benchmark::State& state) {
    float phase = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kVertices; ++i)
            sum += std::sin(6.2831853f * (phase + i * 0.001f));
        benchmark::DoNotOptimize(sum);
        phase += 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(librarySine);

// There is no phase here: each randomFloat call draws a fresh value, so the loop times the
// generator itself.
void randomFloats(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kVertices; ++i)
            sum += randomFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(randomFloats);
} // namespace

BENCHMARK_MAIN();
