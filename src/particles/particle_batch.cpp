// Depth keys, the radix sort, visibility selection and billboard corners for the particle drawers.
#include "particles/particle_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/errors.h"
#include "render/camera.h"

// Four byte passes go A to B, B to A, A to B and B to A, so the sorted pairs end in A.
DepthPair depthPairsA[kMaxParticles];
DepthPair depthPairsB[kMaxParticles];

namespace {

// One histogram of 256 counters per key byte.
int32_t byteHistograms[4][256];

// The key's bits made to order like the float: negatives (sign set) flipped whole, positives
// with the sign bit set, so -0.0 lands just below +0.0.
uint32_t orderedBits(float key) {
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    // Example: 1.0f (0x3F800000) becomes 0xBF800000, while -1.0f (0xBF800000) becomes 0x407FFFFF
    // and so sorts below it; -0.0 gives 0x7FFFFFFF, just under +0.0's 0x80000000.
    return (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
}

// Expects its histogram already turned into starting offsets. Copying in input order keeps pairs
// with equal digits in their old order, which makes each pass stable. It advances the offsets as
// it goes, so each histogram serves one pass only.
void scatterByByte(const DepthPair* from, DepthPair* to, int32_t count, int32_t byte) {
    int32_t* next = byteHistograms[byte];
    int32_t shift = 8 * byte;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t digit = (orderedBits(from[i].key) >> shift) & 0xFFu;
        to[next[digit]++] = from[i];
    }
}

} // namespace

// One counting pass fills all four histograms before any scatter.
void radixSortDepths(int32_t count) {
    // If fatalError returns, the sort goes on with the first kMaxParticles pairs.
    if (count > kMaxParticles) {
        fatalError("dumbass");
        count = kMaxParticles;
    }
    if (count <= 0) return;
    // The histograms are file-level and the last sort used them up as offsets, so they must start
    // from zero.
    std::memset(byteHistograms, 0, sizeof byteHistograms);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = orderedBits(depthPairsA[i].key);
        ++byteHistograms[0][bits & 0xFFu];
        ++byteHistograms[1][(bits >> 8) & 0xFFu];
        ++byteHistograms[2][(bits >> 16) & 0xFFu];
        ++byteHistograms[3][bits >> 24];
    }
    // Exclusive prefix sums: counts {2, 0, 3} become starting offsets {0, 2, 2}.
    for (auto& histogram : byteHistograms) {
        int32_t sum = 0;
        for (int32_t& counter : histogram) {
            int32_t here = counter;
            counter = sum;
            sum += here;
        }
    }
    // Lowest byte first: because every pass is stable, the order from the lower bytes survives
    // among equal higher bytes.
    scatterByByte(depthPairsA, depthPairsB, count, 0);
    scatterByByte(depthPairsB, depthPairsA, count, 1);
    scatterByByte(depthPairsA, depthPairsB, count, 2);
    scatterByByte(depthPairsB, depthPairsA, count, 3);
}

void buildParticleShapes(ParticleTables& tables) {
    if (tables.shapesBuilt) return;
    constexpr double pi = std::numbers::pi;
    for (int32_t j = 0; j < kAngleSteps; ++j) {
        // The -pi/4 turn places angle step 0 at st = -0.707 s and ct = 0.707 s. The unrotated quad
        // is then square to the right and up axes, with its corners s from the centre.
        double theta = j * 2.0 * pi / kAngleSteps - pi / 4.0;
        tables.sines[j] = float(std::sin(theta));
        tables.cosines[j] = float(std::cos(theta));
    }
    tables.shapesBuilt = true;
}

void buildParticleTables(ParticleTables& tables) {
    if (tables.built) return;
    // Shapes come first and skip themselves if made while the show loads; only the random angles
    // still draw from the generator here.
    buildParticleShapes(tables);
    for (int32_t j = 0; j < kAngleSteps; ++j)
        tables.randomAngles[j] = randomInt();
    tables.built = true;
}

// In a column-major matrix, elements 0, 4, 8 and 1, 5, 9 are the first two rows of the rotation
// part. Normalising removes any scale the modelview carries.
void billboardAxes(const float* modelview, float* right, float* up) {
    right[0] = modelview[0], right[1] = modelview[4], right[2] = modelview[8];
    up[0] = modelview[1], up[1] = modelview[5], up[2] = modelview[9];
    normalise3(right);
    normalise3(up);
}

void computeDepthKeys(const float* positions, int32_t count, const Camera& camera) {
    float dx = camera.targetX - camera.eyeX;
    float dy = camera.targetY - camera.eyeY;
    float dz = camera.targetZ - camera.eyeZ;
    float lengthSquared = dx * dx + dy * dy + dz * dz;
    // Dividing by the squared length gives keys in eye-target lengths: with the target 10 ahead, a
    // point 5 ahead gets key 0.5.
    float kx = dx / lengthSquared, ky = dy / lengthSquared, kz = dz / lengthSquared;
    for (int32_t i = 0; i < count; ++i) {
        const float* p = &positions[3 * i];
        depthPairsA[i].key =
            (p[0] - camera.eyeX) * kx + (p[1] - camera.eyeY) * ky + (p[2] - camera.eyeZ) * kz;
        depthPairsA[i].index = i;
    }
}

int32_t selectVisibleParticles(int32_t count) {
    int32_t kept = 0;
    // Walking backwards reverses the order: after the ascending sort, B runs from farthest to
    // nearest; unsorted, it runs from the last particle to the first.
    for (int32_t i = count - 1; i >= 0; --i) {
        // Not-a-number fails the comparison and is dropped with the keys at or behind the eye.
        if (depthPairsA[i].key > 0.0f) depthPairsB[kept++] = depthPairsA[i];
    }
    return kept;
}

void buildQuadCorners(const ParticleTables& tables, const SpriteShape& shape, const DepthPair* list,
                      int32_t n, float* vertices) {
    const float* r = shape.right;
    const float* u = shape.up;
    bool rotate = (shape.options & PARTICLE_ROTATE) != 0;
    for (int32_t q = 0; q < n; ++q) {
        int32_t p = list[q].index;
        float s = shape.sizes ? shape.sizeScale * shape.sizes[p] : shape.sizeScale;
        int32_t a = 0;
        if (rotate)
            a = shape.rotations ? int32_t(shape.rotations[p] * 1023.0f) : tables.randomAngles[p & 1023];
        // The mask wraps angles that are negative or past a turn into 0 .. 1023.
        a &= kAngleSteps - 1;
        float st = s * tables.sines[a];
        float ct = s * tables.cosines[a];
        const float* centre = &shape.positions[3 * p];
        float* v = &vertices[12 * q];
        // Each corner is the last turned 90 degrees about the centre, in the order the texture
        // corners of fillPlainQuads follow.
        for (int32_t axis = 0; axis < 3; ++axis) {
            v[axis] = centre[axis] + st * r[axis] + ct * u[axis];
            v[3 + axis] = centre[axis] + ct * r[axis] - st * u[axis];
            v[6 + axis] = centre[axis] - st * r[axis] - ct * u[axis];
            v[9 + axis] = centre[axis] - ct * r[axis] + st * u[axis];
        }
    }
}

void fillPlainQuads(int32_t n, float colourScale, float* texCoords, float* colours) {
    // Four vertices of two texture coordinates each, then four colour components per vertex, 16
    // per quad.
    static const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int32_t q = 0; q < n; ++q) {
        std::memcpy(&texCoords[8 * q], corners, sizeof corners);
        for (int32_t c = 0; c < 16; ++c)
            colours[16 * q + c] = colourScale;
    }
}

float mostTexelsPerPixel(const SpriteShape& shape, const DepthPair* list, int32_t n, const float* modelview,
                         const float* projection, int32_t viewportWidth, int32_t viewportHeight,
                         float cellTexels) {
    const float* m = modelview;
    const float* p = projection;
    // The quads lie along the view's x and y axes: an eye-space unit along each covers these many
    // pixels per unit of clip w (the projection may turn the picture about the view axis).
    const float halfWidth = 0.5f * static_cast<float>(viewportWidth);
    const float halfHeight = 0.5f * static_cast<float>(viewportHeight);
    const float alongX = std::hypot(p[0] * halfWidth, p[1] * halfHeight);
    const float alongY = std::hypot(p[4] * halfWidth, p[5] * halfHeight);
    // Right and up were normalised, so a unit along them spans the modelview's row length in eye
    // space. Taking the smaller axis counts the fewest pixels, which errs towards not magnified.
    const float perEyeUnit =
        std::min(alongX * std::hypot(m[0], m[4], m[8]), alongY * std::hypot(m[1], m[5], m[9]));
    float most = 0.0f;
    for (int32_t q = 0; q < n; ++q) {
        const int32_t i = list[q].index;
        const float* c = &shape.positions[3 * i];
        const float eye[3] = {m[0] * c[0] + m[4] * c[1] + m[8] * c[2] + m[12],
                              m[1] * c[0] + m[5] * c[1] + m[9] * c[2] + m[13],
                              m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14]};
        const float w = p[3] * eye[0] + p[7] * eye[1] + p[11] * eye[2] + p[15];
        const float size = shape.sizes ? shape.sizeScale * shape.sizes[i] : shape.sizeScale;
        // The corners lie size from the centre: a side of size x sqrt 2.
        const float pixels = size * std::numbers::sqrt2_v<float> * perEyeUnit / w;
        // Behind or at the eye, or of no size: not magnified.
        if (!(pixels > 0.0f)) return INFINITY;
        most = std::max(most, cellTexels / pixels);
    }
    // An empty list gives 0.
    return most;
}
