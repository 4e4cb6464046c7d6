// The blob field on the lattice: octree culling, sampling and the per-frame surface rebuild.
#include <cmath>
#include <cstring>

#include "metaballs/field_grid.h"
#include "metaballs/metaballs.h"

MetaballSurface metaballSurface;
GridPoint fieldGrid[kGridPoints];
int32_t sliceCountX[kGridSize];
int32_t sliceCountY[kGridSize];
int32_t sliceCountZ[kGridSize];
uint32_t insideRows[kGridSize][kGridSize];

namespace {

// Lattice position + this = grid coordinate.
constexpr float kGridCentre = 16.0f;
// Boxes this wide or narrower are sampled outright instead of being tested against the blobs.
constexpr int32_t kLeafSize = 4;
constexpr int32_t kLeafPoints = kLeafSize * kLeafSize * kLeafSize;
// Vertices whose four normal samples are evaluated in one batch.
constexpr int32_t kNormalBatch = 64;
constexpr float kNormalStep = 0.01f;
// Blobs that may reach one box or batch of points; with more blobs than this the narrowing is skipped.
constexpr int32_t kMaxNearBlobs = 64;
// Slack on the influence bounds so that float rounding in the field can never reach past them.
constexpr float kReachSlack = 1.001f;

bool gridReady = false;

// Four points at a time; the lanes do exactly the arithmetic of the single-point loop.
using Float4 = float __attribute__((vector_size(16)));

// (0.5 - d)^2 written as d^2 - d + 0.25 for d < 0.5, else 0. Clamping d to 0.5 (not-a-number
// included) makes that exact 0 without a branch, so the loop stays vectorised.
inline Float4 falloff(Float4 d) {
    const Float4 half = {0.5f, 0.5f, 0.5f, 0.5f};
    Float4 e = d < half ? d : half;
    return e * e - e + 0.25f;
}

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
bool boxTouchesBlob(const Blob* blobs, int32_t count, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                    int32_t z0, int32_t z1) {
    for (int32_t b = 0; b < count; ++b) {
        const Blob& blob = blobs[b];
        float reach = 0.707f * blob.radius;
        if (blob.shape == 1) reach *= 0.70710677f;
        float cx = blob.x + kGridCentre;
        float cy = blob.y + kGridCentre;
        float cz = blob.z + kGridCentre;
        if (x0 <= cx + reach && x1 >= cx - reach && y0 <= cy + reach && y1 >= cy - reach &&
            z0 <= cz + reach && z1 >= cz - reach)
            return true;
    }
    return false;
}

// False only when the blob's field is exactly 0 everywhere in the box [lo, hi] (grid coordinates):
// a sphere is zero from distance r * sqrt(0.5) on, a cube-like blob from r * 0.5^(1/4) along any axis.
bool blobMayReach(const Blob& blob, const float* lo, const float* hi) {
    const float centre[3] = {blob.x + kGridCentre, blob.y + kGridCentre, blob.z + kGridCentre};
    float gap[3];
    for (int32_t axis = 0; axis < 3; ++axis) {
        float below = lo[axis] - centre[axis], above = centre[axis] - hi[axis];
        gap[axis] = below > 0 ? below : above > 0 ? above : 0.0f;
    }
    float radius = std::fabs(blob.radius) * kReachSlack;
    if (blob.shape == 0) return gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2] <= 0.5f * radius * radius;
    if (blob.shape == 1) {
        float reach = 0.8408965f * radius;
        return gap[0] <= reach && gap[1] <= reach && gap[2] <= reach;
    }
    return false;
}

// The blobs of a set that may reach the box [lo, hi], in array order, or the whole set when it is
// too long to copy. Summing only these gives the same field in the box, since the others add exactly 0.
struct NearBlobs {
    Blob blobs[kMaxNearBlobs];
    int32_t count;
};

const Blob* narrowBlobs(const Blob* blobs, int32_t count, const float* lo, const float* hi, NearBlobs& near,
                        int32_t* nearCount) {
    if (count > kMaxNearBlobs) {
        *nearCount = count;
        return blobs;
    }
    near.count = 0;
    for (int32_t b = 0; b < count; ++b)
        if (blobMayReach(blobs[b], lo, hi)) near.blobs[near.count++] = blobs[b];
    *nearCount = near.count;
    return near.blobs;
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

// `near` holds at least every blob whose field reaches the leaf.
void sampleLeaf(const Blob* near, int32_t nearCount, int32_t x0, int32_t y0, int32_t z0) {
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
    const float lo[3] = {float(x0), float(y0), float(z0)};
    const float hi[3] = {float(x0 + kLeafSize - 1), float(y0 + kLeafSize - 1), float(z0 + kLeafSize - 1)};
    NearBlobs leafBlobs;
    int32_t leafCount = 0;
    const Blob* blobs = narrowBlobs(near, nearCount, lo, hi, leafBlobs, &leafCount);
    fieldValue(blobs, leafCount, xs, ys, zs, values, kLeafPoints);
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
                    insideRows[k][j] |= 1u << i;
                }
                ++n;
            }
        }
    }
}

// The octree decides with every blob's reach box whether to descend; alongside it, `near` narrows
// down the blobs whose field can reach the box, so a leaf sums only those.
void cullAndSample(const Blob* blobs, int32_t count, const Blob* near, int32_t nearCount, int32_t x0,
                   int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
    if (x1 - x0 <= kLeafSize) {
        sampleLeaf(near, nearCount, x0, y0, z0);
        return;
    }
    if (!boxTouchesBlob(blobs, count, x0, x1, y0, y1, z0, z1)) {
        clearBox(x0, x1, y0, y1, z0, z1);
        return;
    }
    const float lo[3] = {float(x0), float(y0), float(z0)};
    const float hi[3] = {float(x1 - 1), float(y1 - 1), float(z1 - 1)};
    NearBlobs boxBlobs;
    int32_t boxCount = 0;
    const Blob* inBox = narrowBlobs(near, nearCount, lo, hi, boxBlobs, &boxCount);
    int32_t xm = x0 + (x1 - x0) / 2;
    int32_t ym = y0 + (y1 - y0) / 2;
    int32_t zm = z0 + (z1 - z0) / 2;
    const int32_t xs[3] = {x0, xm, x1};
    const int32_t ys[3] = {y0, ym, y1};
    const int32_t zs[3] = {z0, zm, z1};
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t b = 0; b < 2; ++b)
            for (int32_t a = 0; a < 2; ++a)
                cullAndSample(blobs, count, inBox, boxCount, xs[a], xs[a + 1], ys[b], ys[b + 1], zs[c],
                              zs[c + 1]);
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
            sum[axis] =
                s.vertices[corner[0]][axis] + s.vertices[corner[1]][axis] + s.vertices[corner[2]][axis];
        for (int32_t c = 0; c < 3; ++c) {
            for (int32_t axis = 0; axis < 3; ++axis)
                smoothSums[corner[c]][axis] += sum[axis];
            smoothWeights[corner[c]] += 3;
        }
    }
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        // A vertex left without triangles (only when the triangle capacity ran out) stays put.
        if (smoothWeights[v] == 0) continue;
        float weight = float(smoothWeights[v]);
        for (int32_t axis = 0; axis < 3; ++axis)
            s.vertices[v][axis] = smoothSums[v][axis] / weight;
    }
}

// Normals from the field itself: the drop of the field over a small step along each axis.
void computeFieldNormals(const Blob* blobs, int32_t count) {
    MetaballSurface& s = metaballSurface;
    float xs[kNormalBatch * 4], ys[kNormalBatch * 4], zs[kNormalBatch * 4], values[kNormalBatch * 4];
    for (int32_t first = 0; first < s.vertexCount; first += kNormalBatch) {
        int32_t n = s.vertexCount - first < kNormalBatch ? s.vertexCount - first : kNormalBatch;
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int32_t v = 0; v < n; ++v) {
            float px = s.vertices[first + v][0] + kGridCentre;
            float py = s.vertices[first + v][1] + kGridCentre;
            float pz = s.vertices[first + v][2] + kGridCentre;
            int32_t o = 4 * v;
            xs[o] = px, ys[o] = py, zs[o] = pz;
            xs[o + 1] = px + kNormalStep, ys[o + 1] = py, zs[o + 1] = pz;
            xs[o + 2] = px, ys[o + 2] = py + kNormalStep, zs[o + 2] = pz;
            xs[o + 3] = px, ys[o + 3] = py, zs[o + 3] = pz + kNormalStep;
            const float low[3] = {px, py, pz}, high[3] = {xs[o + 1], ys[o + 2], zs[o + 3]};
            for (int32_t axis = 0; axis < 3; ++axis) {
                lo[axis] = low[axis] < lo[axis] ? low[axis] : lo[axis];
                hi[axis] = high[axis] > hi[axis] ? high[axis] : hi[axis];
            }
        }
        NearBlobs batchBlobs;
        int32_t batchCount = 0;
        const Blob* near = narrowBlobs(blobs, count, lo, hi, batchBlobs, &batchCount);
        fieldValue(near, batchCount, xs, ys, zs, values, 4 * n);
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
    for (int32_t p = 0; p < pointCount; ++p)
        values[p] = 0.0f;
    // Blob by blob over all points, so the inner loop is straight-line arithmetic over arrays;
    // each point still sums its blobs in array order.
    for (int32_t b = 0; b < count; ++b) {
        const Blob& blob = blobs[b];
        if (blob.shape > 1) continue;
        bool fourth = blob.shape == 1;
        float cx = blob.x + kGridCentre;
        float cy = blob.y + kGridCentre;
        float cz = blob.z + kGridCentre;
        float sign = blob.negative ? -1.0f : 1.0f;
        float r2 = blob.radius * blob.radius;
        float inverse = fourth ? 1.0f / (r2 * r2) : 1.0f / r2;
        int32_t p = 0;
        for (; p + 4 <= pointCount; p += 4) {
            Float4 x, y, z, v;
            __builtin_memcpy(&x, xs + p, sizeof x);
            __builtin_memcpy(&y, ys + p, sizeof y);
            __builtin_memcpy(&z, zs + p, sizeof z);
            __builtin_memcpy(&v, values + p, sizeof v);
            Float4 dx = x - cx, dy = y - cy, dz = z - cz;
            dx *= dx, dy *= dy, dz *= dz;
            if (fourth) dx *= dx, dy *= dy, dz *= dz;
            Float4 d = (dx + dy + dz) * inverse;
            v += sign * falloff(d);
            __builtin_memcpy(values + p, &v, sizeof v);
        }
        for (; p < pointCount; ++p) {
            float dx = xs[p] - cx, dy = ys[p] - cy, dz = zs[p] - cz;
            dx *= dx, dy *= dy, dz *= dz;
            if (fourth) dx *= dx, dy *= dy, dz *= dz;
            float d = (dx + dy + dz) * inverse;
            float e = d < 0.5f ? d : 0.5f;
            values[p] += sign * (e * e - e + 0.25f);
        }
    }
}

void prepareMetaballs() {
    if (gridReady) return;
    setUpGrid();
    gridReady = true;
}

void buildMetaballs(const Blob* blobs, int32_t count) {
    prepareMetaballs();
    std::memset(sliceCountX, 0, sizeof sliceCountX);
    std::memset(sliceCountY, 0, sizeof sliceCountY);
    std::memset(sliceCountZ, 0, sizeof sliceCountZ);
    metaballSurface.vertexCount = 0;
    metaballSurface.triangleCount = 0;
    std::memset(insideRows, 0, sizeof insideRows);
    cullAndSample(blobs, count, blobs, count, 0, kGridSize, 0, kGridSize, 0, kGridSize);
    polygonize();
    smoothSurface();
    computeFieldNormals(blobs, count);
    ++metaballSurface.rebuildCount;
}
