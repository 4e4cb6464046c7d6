// The blob field on the lattice: octree culling, sampling and the per-frame surface rebuild.
#include <cstring>

#include "metaballs/field_grid.h"
#include "metaballs/metaballs.h"

MetaballSurface metaballSurface;
GridPoint fieldGrid[kGridPoints];
int32_t sliceCountX[kGridSize];
int32_t sliceCountY[kGridSize];
int32_t sliceCountZ[kGridSize];

namespace {

// Lattice position + this = grid coordinate.
constexpr float kGridCentre = 16.0f;
// Boxes this wide or narrower are sampled outright instead of being tested against the blobs.
constexpr int32_t kLeafSize = 4;
constexpr int32_t kLeafPoints = kLeafSize * kLeafSize * kLeafSize;
// Vertices whose four normal samples are evaluated in one batch.
constexpr int32_t kNormalBatch = 64;
constexpr float kNormalStep = 0.01f;

bool gridReady = false;

// Per-vertex sums of the smoothing pass; static because the rebuild runs every frame.
float smoothSums[kMaxSurfaceVertices][3];
int32_t smoothWeights[kMaxSurfaceVertices];

void setUpGrid() {
    for (int32_t k = 0; k < kGridSize; ++k) {
        for (int32_t j = 0; j < kGridSize; ++j) {
            for (int32_t i = 0; i < kGridSize; ++i) {
                int32_t index = k * kGridSize * kGridSize + j * kGridSize + i;
                GridPoint& point = fieldGrid[index];
                point.x = i - 16;
                point.y = j - 16;
                point.z = k - 16;
                point.index = index;
                point.value = 0.0f;
                point.inside = 0;
            }
        }
    }
    std::memset(metaballSurface.vertices, 0, sizeof metaballSurface.vertices);
    std::memset(metaballSurface.normals, 0, sizeof metaballSurface.normals);
    std::memset(metaballSurface.triangles, 0, sizeof metaballSurface.triangles);
    clearEdgeCache();
}

// True when some blob's reach box touches the box of points [x0, x1) x [y0, y1) x [z0, z1).
bool boxTouchesBlob(const Blob* blobs, int32_t count, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0,
                    int32_t z1) {
    for (int32_t b = 0; b < count; ++b) {
        const Blob& blob = blobs[b];
        float reach = 0.707f * blob.radius;
        if (blob.shape == 1) reach *= 0.70710677f;
        float cx = blob.x + kGridCentre;
        float cy = blob.y + kGridCentre;
        float cz = blob.z + kGridCentre;
        if (x0 <= cx + reach && x1 >= cx - reach && y0 <= cy + reach && y1 >= cy - reach && z0 <= cz + reach &&
            z1 >= cz - reach)
            return true;
    }
    return false;
}

void clearBox(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
    for (int32_t k = z0; k < z1; ++k) {
        for (int32_t j = y0; j < y1; ++j) {
            for (int32_t i = x0; i < x1; ++i) {
                GridPoint& point = fieldGrid[k * kGridSize * kGridSize + j * kGridSize + i];
                point.value = 0.0f;
                point.inside = 0;
            }
        }
    }
}

void sampleLeaf(const Blob* blobs, int32_t count, int32_t x0, int32_t y0, int32_t z0) {
    float xs[kLeafPoints], ys[kLeafPoints], zs[kLeafPoints], values[kLeafPoints];
    int32_t n = 0;
    for (int32_t k = z0; k < z0 + kLeafSize; ++k) {
        for (int32_t j = y0; j < y0 + kLeafSize; ++j) {
            for (int32_t i = x0; i < x0 + kLeafSize; ++i) {
                xs[n] = float(i);
                ys[n] = float(j);
                zs[n] = float(k);
                ++n;
            }
        }
    }
    fieldValue(blobs, count, xs, ys, zs, values, kLeafPoints);
    n = 0;
    for (int32_t k = z0; k < z0 + kLeafSize; ++k) {
        for (int32_t j = y0; j < y0 + kLeafSize; ++j) {
            for (int32_t i = x0; i < x0 + kLeafSize; ++i) {
                GridPoint& point = fieldGrid[k * kGridSize * kGridSize + j * kGridSize + i];
                point.value = values[n];
                point.inside = values[n] >= kIsoLevel ? 1 : 0;
                if (point.inside) {
                    ++sliceCountX[i];
                    ++sliceCountY[j];
                    ++sliceCountZ[k];
                }
                ++n;
            }
        }
    }
}

void cullAndSample(const Blob* blobs, int32_t count, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0,
                   int32_t z1) {
    if (x1 - x0 > kLeafSize) {
        if (!boxTouchesBlob(blobs, count, x0, x1, y0, y1, z0, z1)) {
            clearBox(x0, x1, y0, y1, z0, z1);
            return;
        }
        int32_t xm = x0 + (x1 - x0) / 2;
        int32_t ym = y0 + (y1 - y0) / 2;
        int32_t zm = z0 + (z1 - z0) / 2;
        const int32_t xs[3] = {x0, xm, x1};
        const int32_t ys[3] = {y0, ym, y1};
        const int32_t zs[3] = {z0, zm, z1};
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t b = 0; b < 2; ++b)
                for (int32_t a = 0; a < 2; ++a)
                    cullAndSample(blobs, count, xs[a], xs[a + 1], ys[b], ys[b + 1], zs[c], zs[c + 1]);
        return;
    }
    sampleLeaf(blobs, count, x0, y0, z0);
}

// Moves every vertex to the mean of the corners of the triangles that use it.
void smoothSurface() {
    MetaballSurface& s = metaballSurface;
    std::memset(smoothSums, 0, sizeof(float) * 3 * s.vertexCount);
    std::memset(smoothWeights, 0, sizeof(int32_t) * s.vertexCount);
    for (int32_t t = 0; t < s.triangleCount; ++t) {
        const uint32_t* corner = &s.triangles[3 * t];
        float sum[3];
        for (int32_t axis = 0; axis < 3; ++axis)
            sum[axis] = s.vertices[corner[0]][axis] + s.vertices[corner[1]][axis] + s.vertices[corner[2]][axis];
        for (int32_t c = 0; c < 3; ++c) {
            for (int32_t axis = 0; axis < 3; ++axis) smoothSums[corner[c]][axis] += sum[axis];
            smoothWeights[corner[c]] += 3;
        }
    }
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        // A vertex left without triangles (only when the triangle capacity ran out) stays put.
        if (smoothWeights[v] == 0) continue;
        float weight = float(smoothWeights[v]);
        for (int32_t axis = 0; axis < 3; ++axis) s.vertices[v][axis] = smoothSums[v][axis] / weight;
    }
}

// Normals from the field itself: the drop of the field over a small step along each axis.
void computeFieldNormals(const Blob* blobs, int32_t count) {
    MetaballSurface& s = metaballSurface;
    float xs[kNormalBatch * 4], ys[kNormalBatch * 4], zs[kNormalBatch * 4], values[kNormalBatch * 4];
    for (int32_t first = 0; first < s.vertexCount; first += kNormalBatch) {
        int32_t n = s.vertexCount - first < kNormalBatch ? s.vertexCount - first : kNormalBatch;
        for (int32_t v = 0; v < n; ++v) {
            float px = s.vertices[first + v][0] + kGridCentre;
            float py = s.vertices[first + v][1] + kGridCentre;
            float pz = s.vertices[first + v][2] + kGridCentre;
            int32_t o = 4 * v;
            xs[o] = px, ys[o] = py, zs[o] = pz;
            xs[o + 1] = px + kNormalStep, ys[o + 1] = py, zs[o + 1] = pz;
            xs[o + 2] = px, ys[o + 2] = py + kNormalStep, zs[o + 2] = pz;
            xs[o + 3] = px, ys[o + 3] = py, zs[o + 3] = pz + kNormalStep;
        }
        fieldValue(blobs, count, xs, ys, zs, values, 4 * n);
        for (int32_t v = 0; v < n; ++v) {
            const float* f = &values[4 * v];
            s.normals[first + v][0] = f[0] - f[1];
            s.normals[first + v][1] = f[0] - f[2];
            s.normals[first + v][2] = f[0] - f[3];
        }
    }
}

} // namespace

void fieldValue(const Blob* blobs, int32_t count, const float* xs, const float* ys, const float* zs,
                float* values, int32_t pointCount) {
    for (int32_t p = 0; p < pointCount; ++p) values[p] = 0.0f;
    // Blob by blob over all points, so the inner loop is straight-line arithmetic over arrays;
    // each point still sums its blobs in array order.
    for (int32_t b = 0; b < count; ++b) {
        const Blob& blob = blobs[b];
        float cx = blob.x + kGridCentre;
        float cy = blob.y + kGridCentre;
        float cz = blob.z + kGridCentre;
        float sign = blob.negative ? -1.0f : 1.0f;
        if (blob.shape == 0) {
            float inverseSquare = 1.0f / (blob.radius * blob.radius);
            for (int32_t p = 0; p < pointCount; ++p) {
                float dx = xs[p] - cx, dy = ys[p] - cy, dz = zs[p] - cz;
                float d = (dx * dx + dy * dy + dz * dz) * inverseSquare;
                float contribution = d * d - d + 0.25f;
                values[p] += d < 0.5f ? sign * contribution : 0.0f;
            }
        } else if (blob.shape == 1) {
            float r2 = blob.radius * blob.radius;
            float inverseFourth = 1.0f / (r2 * r2);
            for (int32_t p = 0; p < pointCount; ++p) {
                float dx = xs[p] - cx, dy = ys[p] - cy, dz = zs[p] - cz;
                dx *= dx, dy *= dy, dz *= dz;
                float d = (dx * dx + dy * dy + dz * dz) * inverseFourth;
                float contribution = d * d - d + 0.25f;
                values[p] += d < 0.5f ? sign * contribution : 0.0f;
            }
        }
    }
}

void buildMetaballs(const Blob* blobs, int32_t count) {
    if (!gridReady) {
        setUpGrid();
        gridReady = true;
    }
    std::memset(sliceCountX, 0, sizeof sliceCountX);
    std::memset(sliceCountY, 0, sizeof sliceCountY);
    std::memset(sliceCountZ, 0, sizeof sliceCountZ);
    metaballSurface.vertexCount = 0;
    metaballSurface.triangleCount = 0;
    cullAndSample(blobs, count, 0, kGridSize, 0, kGridSize, 0, kGridSize);
    polygonize();
    smoothSurface();
    computeFieldNormals(blobs, count);
    ++metaballSurface.rebuildCount;
}
