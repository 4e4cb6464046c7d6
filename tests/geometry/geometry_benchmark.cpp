// Timings of the geometry that costs: the planets at start-up, the tunnel rebuild, sphere instances.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/column_cells.h"
#include "geometry/noise_spheres.h"
#include "geometry/welded_spheres.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"

namespace {

void openContext() {
    openTestGlContext(256, 256);
    resetGLState(nullptr);
    const int32_t viewport[4] = {0, 0, 256, 256};
    for (int i = 0; i < 4; ++i)
        renderState.viewport[i] = viewport[i];
    loadIdentity(projectionMatrix);
    orthographicMatrix(projectionMatrix, -150, 150, -150, 150, -300, 300);
    loadIdentity(modelviewMatrix);
}

// The cells of both planets, as their first calls fill them (noise lookups and all).
void BM_PlanetCells(benchmark::State& state) {
    for (auto _ : state) {
        fillNoisePlanet();
        fillHollowPlanet();
        benchmark::DoNotOptimize(noisePlanetCells.positions[0]);
    }
}
BENCHMARK(BM_PlanetCells)->Unit(benchmark::kMillisecond);

// Both planets' start-up work: cells plus uploading each into buffers of its own.
void BM_PlanetStartup(benchmark::State& state) {
    openContext();
    for (auto _ : state) {
        fillNoisePlanet();
        fillHollowPlanet();
        for (const ColumnCells* cells : {&noisePlanetCells, &hollowPlanetCells}) {
            GpuMesh mesh = uploadColumnCells(*cells);
            glDeleteVertexArrays(1, &mesh.vertexArray);
            glDeleteBuffers(1, &mesh.vertexBuffer);
            glDeleteBuffers(1, &mesh.indexBuffer);
        }
        glFinish();
    }
}
BENCHMARK(BM_PlanetStartup)->Unit(benchmark::kMillisecond);

// The tunnel's per-frame rebuild alone (table sines, no noise).
void BM_ColumnTunnelRebuild(benchmark::State& state) {
    float t = 2.0f;
    for (auto _ : state) {
        fillColumnTunnel(t);
        t += 0.01f;
        benchmark::DoNotOptimize(columnTunnelCells.positions[0]);
    }
}
BENCHMARK(BM_ColumnTunnelRebuild)->Unit(benchmark::kMicrosecond);

// drawColumnTunnel with the rebuild bit, finished by the software rasteriser.
void BM_ColumnTunnelRebuildAndDraw(benchmark::State& state) {
    openContext();
    float t = 2.0f;
    for (auto _ : state) {
        drawColumnTunnel(t, METABALL_REBUILD);
        glFinish();
        t += 0.01f;
    }
}
BENCHMARK(BM_ColumnTunnelRebuildAndDraw)->Unit(benchmark::kMicrosecond);

// 24 spheres in a ring where neighbours touch, so each copy is darkened by two others.
void BM_SphereInstances24(benchmark::State& state) {
    openContext();
    buildGeoSphere(4);
    float positions[24 * 3];
    float radii[24];
    for (int i = 0; i < 24; ++i) {
        const float angle = float(i) * 6.2831853f / 24.0f;
        positions[3 * i] = 60.0f * std::cos(angle);
        positions[3 * i + 1] = 60.0f * std::sin(angle);
        positions[3 * i + 2] = 0.0f;
        radii[i] = 9.0f;
    }
    for (auto _ : state) {
        drawSphereInstances(positions, radii, 24);
        glFinish();
    }
}
BENCHMARK(BM_SphereInstances24)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
