// Speed of one frame of the opening's object: build, six extrusions, triangulation, two subdivisions,
// smoothing and normals.
#include <benchmark/benchmark.h>

#include "geometry/edit_mesh.h"

namespace {

void BM_OpeningObjectFrame(benchmark::State& state) {
    EditMesh* object = nullptr;
    for (auto _ : state) {
        // Each iteration frees the previous mesh and builds a new one, so the free is part of the
        // measured time.
        freeEditMesh(object);
        object = createEditCube(1.0f);
        extrudeQuads(object, 1.0f, 0.25f, 0.6f, 1, 53, 1, 2);
        extrudeQuads(object, 1.0f, 1.0f, 1.0f, 2, 1, 2, 2);
        extrudeQuads(object, 1.0f, 3.0f, 0.1f, 4, 10, 2, 2);
        extrudeQuads(object, 1.0f, 3.5f, 0.5f, 1, 8, 1, 4);
        extrudeQuads(object, 1.0f, 1.0f, 0.1f, 2, 1, 4, 4);
        extrudeQuads(object, 1.0f, 2.0f, 0.5f, 1, 2, 1, 4);
        triangulateQuads(object);
        subdivideTriangles(object);
        subdivideTriangles(object);
        smoothVertices(object);
        computeEditNormals(object);
        // Passing the normals to DoNotOptimize keeps the work that produced them from being
        // removed.
        benchmark::DoNotOptimize(object->normals.data());
    }
    // The last mesh stays alive after the loop so that its triangle count can be reported, and it
    // is freed after that.
    state.counters["triangles"] = object->triangleCount;
    freeEditMesh(object);
}
// The benchmark runs five times and reports only the aggregates, in microseconds.
BENCHMARK(BM_OpeningObjectFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
