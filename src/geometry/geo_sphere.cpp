// The welded geodesic sphere: an octahedron subdivided with shared edge midpoints.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/welded_spheres.h"
#include "platform/errors.h"

// Shared result of buildGeoSphere: positions and triangles are replaced on every subdivision pass,
// and shade and texCoords are filled once after the last pass.
GeoSphere geoSphere = {};

namespace {

// Edges recorded per smaller endpoint; a vertex of the subdivided octahedron has at most six.
constexpr int32_t kWeldSlots = 32;
// A row scanned beyond this slot has overflowed.
constexpr int32_t kLastWeldSlot = 30;

// One remembered edge in a vertex's row: otherEnd is the edge's larger vertex index, midpoint is
// the index of the vertex made for it, and used marks the slot as taken (zero in a fresh table).
struct WeldSlot {
    int32_t otherEnd;
    int32_t midpoint;
    uint8_t used;
};

// Vertex 0 at +y and 5 at -y, with four equator corners at (±1, 0, ±1) between them; each pass of
// buildGeoSphere scales every vertex to unit length after subdividing.
constexpr float kOctahedronPositions[6 * 3] = {0, 1, 0, -1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1, 0, -1, 0};
// Faces 0-3 fan around vertex 0 and faces 4-7 around vertex 5, each triangle sharing its equator
// edge with one from the other fan.
constexpr int32_t kOctahedronTriangles[8 * 3] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4,
                                                 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1};

int32_t addMidpoint(std::vector<float>& positions, int32_t p, int32_t q) {
    // The new vertex takes the next free index, which equals the old vertex count; for example,
    // the first midpoint of an octahedron pass gets index 6.
    const int32_t index = int32_t(positions.size() / 3);
    for (int axis = 0; axis < 3; ++axis)
        positions.push_back((positions[3 * p + axis] + positions[3 * q + axis]) * 0.5f);
    return index;
}

int32_t weldedMidpoint(std::vector<WeldSlot>& table, std::vector<float>& positions, int32_t p, int32_t q) {
    // Keying by the smaller index sends (p, q) and (q, p) to the same row, so the two triangles
    // sharing an edge get one midpoint.
    const int32_t lo = std::min(p, q), hi = std::max(p, q);
    WeldSlot* row = table.data() + size_t(lo) * kWeldSlots;
    int32_t slot = 0;
    while (slot < kWeldSlots && row[slot].used) {
        if (row[slot].otherEnd == hi) return row[slot].midpoint;
        ++slot;
    }
    if (slot > kLastWeldSlot) fatalError("out of hash");
    if (slot == kWeldSlots) {
        // The slot past the row belongs to the next vertex: never written, so the edge goes unwelded.
        fatalError("tunari");
        return addMidpoint(positions, p, q);
    }
    // First sighting of this edge: make the vertex and claim the first free slot so the
    // neighbouring triangle finds it.
    const int32_t midpoint = addMidpoint(positions, p, q);
    row[slot] = {hi, midpoint, 1};
    return midpoint;
}

} // namespace

void subdivideWelded() {
    GeoSphere& s = geoSphere;
    // One row of kWeldSlots per existing vertex; every edge endpoint is an old vertex, so lo
    // always falls inside the table.
    std::vector<WeldSlot> table(size_t(s.vertexCount) * kWeldSlots, WeldSlot{0, 0, 0});
    std::vector<float> positions(s.positions.begin(), s.positions.begin() + 3 * s.vertexCount);
    // The most new vertices a pass can make: three per triangle.
    positions.reserve(size_t(s.vertexCount + 3 * s.faceCount) * 3);
    std::vector<int32_t> triangles;
    // Each old face becomes four, so twelve indices per face.
    triangles.reserve(size_t(s.faceCount) * 12);
    for (int32_t f = 0; f < s.faceCount; ++f) {
        const int32_t a = s.triangles[3 * f], b = s.triangles[3 * f + 1], c = s.triangles[3 * f + 2];
        const int32_t ab = weldedMidpoint(table, positions, a, b);
        const int32_t bc = weldedMidpoint(table, positions, b, c);
        const int32_t ca = weldedMidpoint(table, positions, c, a);
        // Corner triangles at a, b and c plus the middle one, each listed in the same turning
        // order as (a, b, c), so winding is kept. One pass on the octahedron gives 6 + 12 = 18
        // vertices and 32 faces.
        for (int32_t index : {a, ab, ca, ab, b, bc, ab, bc, ca, ca, bc, c})
            triangles.push_back(index);
    }
    s.positions = std::move(positions);
    s.triangles = std::move(triangles);
    s.vertexCount = int32_t(s.positions.size() / 3);
    s.faceCount = int32_t(s.triangles.size() / 3);
}

void buildGeoSphere(int32_t passes) {
    GeoSphere& s = geoSphere;
    s.positions.assign(std::begin(kOctahedronPositions), std::end(kOctahedronPositions));
    s.triangles.assign(std::begin(kOctahedronTriangles), std::end(kOctahedronTriangles));
    s.vertexCount = 6;
    s.faceCount = 8;
    for (int32_t pass = 0; pass < passes; ++pass) {
        subdivideWelded();
        // Midpoints lie inside the sphere: halfway between (0, 1, 0) and (1, 0, 1) has length
        // about 0.87, so every vertex is pushed back out before the next pass.
        for (int32_t v = 0; v < s.vertexCount; ++v) {
            float* p = s.positions.data() + 3 * v;
            const float scale = 1.0f / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            p[0] *= scale;
            p[1] *= scale;
            p[2] *= scale;
        }
    }
    // Four shade values per vertex, all 1.
    s.shade.assign(size_t(s.vertexCount) * 4, 1.0f);
    s.texCoords.resize(size_t(s.vertexCount) * 3);
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        const float* p = s.positions.data() + 3 * v;
        s.texCoords[3 * v] = 0.5f;
        // Since x + y lies within ±√2 on the unit sphere, t runs from about 0.15 to 0.85, rising
        // towards the +x, +y side.
        s.texCoords[3 * v + 1] = std::clamp((p[0] + p[1] + 2.0f) / 4.0f, 0.0f, 1.0f);
        s.texCoords[3 * v + 2] = 0.0f;
    }
}
