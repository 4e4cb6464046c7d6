// The planet scene's numbers: forest generation and the values of each frame.
#include "scenes/planet_values.h"

#include <algorithm>
#include <cmath>

#include "geometry/noise_spheres.h"
#include "render/math_helpers.h"

namespace {

// Ground values that carry trees: above the shoreline, below the mountain tops.
constexpr float kBandLow = 0.51f;
constexpr float kBandHigh = 0.65f;
// Trees stay off the south polar cap, whose ground the planet flattens.
constexpr float kMaxTreePolar = 0.9f * kPi;
// Trees per pattern of growth time.
constexpr float kTreesPerPattern = 128.0f;
// A growing crown sits lower by this share of its distance from the centre.
constexpr float kCrownDrop = 0.03334f;

// std::fmod keeps the sign of x: frac(-0.5) is -0.5, not 0.5.
float frac(float x) {
    return std::fmod(x, 1.0f);
}

// One beat per bar: a decaying wobble around 1, phase-shifted by phi.
float pulse(float p, float phi) {
    // The reach of the wobble is 0.015 (1 - p)^1.5: 0.015 at p = 0, only 0.001875 at p = 0.75.
    return 1.0f + 0.015f * std::pow(1.0f - p, 1.5f) * std::sin(32.0f * (p - kPi / 2.0f - phi));
}

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

// (x, y, z) is normalised first, so only its direction counts, not its length.
void scaledUnit(float x, float y, float z, float length, float* out) {
    float v[3] = {x, y, z};
    normalise3(v);
    out[0] = v[0] * length;
    out[1] = v[1] * length;
    out[2] = v[2] * length;
}

float mix(float a, float b, float m) {
    return (1.0f - m) * a + m * b;
}

// The orbit's angle parameter c: a slow ramp with a small wobble per half beat until T = 12.
float orbitRamp(float t, float demoTime) {
    // Before t = 0, v is held at 0; the sine term repeats every 0.25 of t. orbitCamera and
    // orbitAngle both call this, so they see the same c.
    const float v =
        t < 0.0f ? 0.0f : t + 0.019f * easeCos(12.0f - demoTime) * std::sin(8.0f * kPi * t - kPi / 2.0f);
    return rampSquared(v) + 0.1f;
}

// The cast truncates towards zero, so the cell at zero covers (-1, 1) while every other cell is
// one unit wide.
int32_t octave(const float* d, float ax, float ay, float az, float ox, float oy, float oz) {
    return latticeNoise(static_cast<int32_t>(d[0] * ax + ox), static_cast<int32_t>(d[1] * ay + oy),
                        static_cast<int32_t>(d[2] * az + oz));
}

} // namespace

// p1 and p2 each cycle four times per unit of t, with p1 an eighth of t behind. At t = 0.375, p1 =
// 0, the strongest beat, while p2 = 0.5. Fields not set below keep the value-initialised frame's
// zero.
PlanetFrame planetFrameAt(float t, float demoTime) {
    PlanetFrame frame{};
    const float p1 = frac(4.0f * (t - 0.125f));
    const float p2 = frac(4.0f * t);
    if (demoTime < 12.0f) {
        frame.planetPulse = pulse(p1, 0.0f);
        frame.treePulse = pulse(p1, 0.05f);
        frame.tendrilPulse = pulse(p2, 0.0f);
    } else {
        frame.planetPulse = frame.treePulse = frame.tendrilPulse = 1.0f;
    }
    frame.space = clamp01(demoTime - 11.0f);
    frame.starGrow = clamp01(demoTime - 11.0f);
    // At T = 12.125, s = 0.5 and swell = 0.25; outside the window swell stays 0.
    if (demoTime >= 12.0f && demoTime < 12.25f) {
        const float s = 1.0f - 4.0f * (demoTime - 12.0f);
        frame.swell = s * s;
    }
    // At t = -0.5 the pull-back is 2048 × 0.25 = 512.
    frame.approach = t < 0.0f ? 2048.0f * t * t : 0.0f;
    frame.starSize = 10.0f * frame.swell + 20.0f * frame.starGrow;
    // h climbs to 1 by T = 13. From 13.75 it loses (4 (T - 13.75))², giving 0.75 at 13.875 and 0
    // at 14. The max keeps later frames at 0.
    if (demoTime > 12.0f) {
        float h = clamp01(demoTime - 12.0f);
        if (demoTime >= 13.75f) {
            const float f = 4.0f * (demoTime - 13.75f);
            h -= f * f;
        }
        frame.trail = std::max(h, 0.0f);
    }
    return frame;
}

// Adding a quarter turn gives the cosine. So y = cos polar, x = sin polar sin azimuth and z = sin
// polar cos azimuth; polar 0 points to +y.
void forestDirection(float polar, float azimuth, float* direction) {
    const float polarTurns = polar / (2.0f * kPi);
    const float azimuthTurns = azimuth / (2.0f * kPi);
    const float s = sinTurns(polarTurns);
    direction[0] = s * sinTurns(azimuthTurns);
    direction[1] = sinTurns(polarTurns + 0.25f);
    direction[2] = s * sinTurns(azimuthTurns + 0.25f);
}

// The octave frequencies are 48, 96, 144 and 192 times the axis factors. The integer sum weights
// the octaves 4, 2, 1 and 1 before the single division.
float forestNoise(const float* d) {
    // The noise planet's own octaves, so that trees stand on its columns.
    const int32_t o1 = octave(d, 67.0f * 48.0f, 55.0f * 48.0f, 47.0f * 48.0f, 105.0f, -2771.0f, 471.0f);
    const int32_t o2 =
        octave(d, 41.0f * 2.0f * 48.0f, 75.0f * 2.0f * 48.0f, 60.0f * 2.0f * 48.0f, 573.0f, -489.0f, -281.0f);
    const int32_t o3 =
        octave(d, 56.0f * 3.0f * 48.0f, 66.0f * 3.0f * 48.0f, 98.0f * 3.0f * 48.0f, -417.0f, 182.0f, 312.0f);
    const int32_t o4 =
        octave(d, 81.0f * 4.0f * 48.0f, 85.0f * 4.0f * 48.0f, 81.0f * 4.0f * 48.0f, 187.0f, -712.0f, -692.0f);
    return static_cast<float>(4 * o1 + 2 * o2 + o3 + o4) / 8000.0f;
}

// k is 0 above d.y = -0.9 and reaches 1 at the pole, where u becomes 0.5. r is the distance from
// the y axis: the dip acts only within r < 0.1 and the rise within r < 0.375. At the south pole u
// = 0.5 - 0.4 + 0.3 = 0.4, below the band.
float forestTerrain(const float* d) {
    float u = forestNoise(d);
    const float k = d[1] > -0.9f ? 0.0f : 10.0f * (-d[1] - 0.9f);
    u = u * (1.0f - k) + 0.5f * k;
    if (d[1] < 0.0f) {
        const float r = std::sqrt(d[0] * d[0] + d[2] * d[2]);
        u -= std::max(0.0f, 0.4f - 4.0f * r);
        u += std::max(0.0f, 0.3f - 0.8f * r);
    }
    return u;
}

bool inForestBand(float terrain) {
    return terrain >= kBandLow && terrain <= kBandHigh;
}

// Across the band, rise runs 0.03 .. 0.45 and b about 0.525 .. 0.626, so the clamp never acts. The
// ground then lies about 101 .. 105 from the centre.
void placeTree(PlanetForest* forest, int32_t j, const float* d, float terrain) {
    const float rise = (terrain - 0.5f) * 3.0f;
    const float b = clamp01(rise * rise * 0.5f + 0.525f);
    const float ground = 40.0f * b + 80.0f;
    for (int axis = 0; axis < 3; axis++) {
        forest->treeBases[j * 3 + axis] = d[axis] * (ground + 8.0f);
        forest->treeTrunks[j * 6 + axis] = d[axis] * (ground - 2.0f);
        forest->treeTrunks[j * 6 + 3 + axis] = d[axis] * (ground + 5.0f);
    }
    // j = 0 and 1 take row 0, j = 2 and 3 take row 1, and j = 8 and 9 take row 0 again.
    forest->treePictures[j] = (j / 2) % 4;
    forest->treeFrames[j] = 0.0f;
}

// Every draw is counted, rejected ones too; j moves on only when a tree is accepted. Polar is
// drawn before azimuth, and that order fixes what later users of the shared generator get. Since
// polar stays at or below 0.9π, d.y stays at or above about -0.951 and r at or above about 0.309,
// so forestTerrain's narrow southern dip never meets a candidate.
int32_t generateForest(PlanetForest* forest) {
    int32_t candidates = 0;
    for (int32_t j = 0; j < kForestSize; candidates++) {
        const float polar = kMaxTreePolar * randomFloat();
        const float azimuth = 2.0f * kPi * randomFloat();
        float d[3];
        forestDirection(polar, azimuth, d);
        const float u = forestTerrain(d);
        if (!inForestBand(u)) continue;
        placeTree(forest, j, d, u);
        j++;
    }
    return candidates;
}

// t = 3.5 gives 0.5, s holds at 1 for t in [4, 5), and t = 6 gives 2. Both joins are continuous.
float forestGrowthTime(float t) {
    if (t < 4.0f) return t - 3.0f;
    if (t < 5.0f) return 1.0f;
    return t - 4.0f;
}

// Tree j starts when s reaches j / 128. Trees start in index order, so the started trees are
// always the first count, which are the ones buildTrunkTriangles takes. At s = 1 trees 0 .. 128
// have started (count 129), with tree 64 at w = 0.5; by s = 4 all 512 have started.
int32_t growForest(float t, float treePulse, const float* treeBases, float* treeGrowth, float* treeCrowns) {
    const float s = forestGrowthTime(t);
    int32_t count = 0;
    for (int32_t j = 0; j < kForestSize; j++) {
        const float w = s - static_cast<float>(j) / kTreesPerPattern;
        float scale = treePulse;
        if (w < 0.0f) {
            treeGrowth[j] = 0.0f;
        } else {
            treeGrowth[j] = w < 1.0f ? wobbleEase(w, 32.0f) : 1.0f;
            scale = treePulse - (1.0f - treeGrowth[j]) * kCrownDrop;
            count++;
        }
        for (int axis = 0; axis < 3; axis++)
            treeCrowns[j * 3 + axis] = scale * treeBases[j * 3 + axis];
    }
    return count;
}

// axis runs from top to bottom, and a and e are perpendicular to it and to each other, spanning
// the square. Foot corners lie 2 × growth out and top corners growth out, so an ungrown tree gives
// zero-width triangles.
void buildTrunkTriangles(const float* treeTrunks, const float* treeGrowth, int32_t count, float* positions,
                         float* colours) {
    for (int32_t j = 0; j < count; ++j) {
        const float* bottom = &treeTrunks[j * 6];
        const float* top = bottom + 3;
        const float size = treeGrowth[j];
        const float axis[3] = {bottom[0] - top[0], bottom[1] - top[1], bottom[2] - top[2]};
        const float xAxis[3] = {1.0f, 0.0f, 0.0f};
        float a[3], e[3];
        cross3(axis, xAxis, a);
        cross3(axis, a, e);
        normalise3(a);
        normalise3(e);
        const float sides[5][3] = {{a[0], a[1], a[2]},
                                   {e[0], e[1], e[2]},
                                   {-a[0], -a[1], -a[2]},
                                   {-e[0], -e[1], -e[2]},
                                   {a[0], a[1], a[2]}};
        // The strip: foot and top of each side in turn, the last side closing on the first.
        float strip[10][3];
        for (int k = 0; k < 5; ++k) {
            for (int c = 0; c < 3; ++c) {
                strip[2 * k][c] = bottom[c] + 2.0f * size * sides[k][c];
                strip[2 * k + 1][c] = top[c] + size * sides[k][c];
            }
        }
        // Triangle i of a strip is (i, i+1, i+2), its odd ones turned round to (i+1, i, i+2) so all
        // face the same way.
        float* p = &positions[j * kTrunkVertices * 3];
        float* q = &colours[j * kTrunkVertices * 4];
        // i = 0 gives (0, 1, 2) and i = 1 gives (2, 1, 3). Odd corners are tops and take the top
        // colour.
        for (int i = 0; i < 8; ++i) {
            const int corners[3] = {i % 2 ? i + 1 : i, i % 2 ? i : i + 1, i + 2};
            for (int corner : corners) {
                std::copy_n(strip[corner], 3, p);
                std::copy_n(corner % 2 ? kTrunkTopColour : kTrunkFootColour, 4, q);
                p += 3;
                q += 4;
            }
        }
    }
}

// The three components come from different table offsets and are centred by subtracting 0.5 before
// being set to the radius. The term 3.9421 j staggers the stars' phases, and 64π t gives 32
// twinkles per unit of t, each between 0 and 1.
void placePlanetStars(float t, const float* r, float* starPositions, float* starTwinkle) {
    for (int32_t j = 0; j < kStarCount; j++) {
        // The radius index wraps at 2000: the last 48 entries of the table never set a radius.
        const float radius = 500.0f + 500.0f * r[(j + 345) % 2000];
        scaledUnit(r[(j + 154) % kPlanetRandomCount] - 0.5f, r[(j + 543) % kPlanetRandomCount] - 0.5f,
                   r[(j + 265) % kPlanetRandomCount] - 0.5f, radius, &starPositions[j * 3]);
        const float angle = 3.9421f * static_cast<float>(j) + 64.0f * kPi * t;
        starTwinkle[j] = 0.5f + 0.5f * sinTurns(angle / (2.0f * kPi));
    }
}

// This is the same a as orbitCamera's eye; swoopCamera uses it so that the swoop starts on the
// orbit's side.
float orbitAngle(float t, float demoTime) {
    return 4.14127f * orbitRamp(t, demoTime);
}

// The eye's y is stretched by 1.5 before normalising, so it swings nearer the poles. The target
// runs 0.2 radians ahead at radius 100, so the camera looks along its path. near and far move out
// with approach, and fov swings 60 ± 10 with a period of 0.8 in t.
Camera orbitCamera(float t, float demoTime) {
    const PlanetFrame frame = planetFrameAt(t, demoTime);
    Camera camera = defaultCamera(1.0f);
    const float distance = 128.0f + 150.0f * easeCos(clamp01(1.5f - t)) + frame.approach +
                           45.0f * easeCos(patternWindow(4.0f * t - 2.0f));
    const float c = orbitRamp(t, demoTime);
    const float a = 4.14127f * c;
    const float b = 3.37182f * c;
    float eye[3], target[3], up[3];
    scaledUnit(std::sin(a), 1.5f * std::sin(b), std::cos(a), distance, eye);
    scaledUnit(std::sin(a + 0.2f), 1.25f * std::sin(b + 0.2f), std::cos(a + 0.2f), 100.0f, target);
    scaledUnit(eye[0], eye[1], eye[2], 1.0f, up);
    camera.eyeX = eye[0], camera.eyeY = eye[1], camera.eyeZ = eye[2];
    camera.targetX = target[0], camera.targetY = target[1], camera.targetZ = target[2];
    camera.upX = up[0], camera.upY = up[1], camera.upZ = up[2];
    camera.nearPlane = 2.0f + frame.approach;
    camera.farPlane = 1800.0f + frame.approach;
    camera.fov = 60.0f + 10.0f * std::sin(2.5f * kPi * t);
    // This adds 100 to the roll at T = 12 and 400 at T = 13.
    const float spin = std::max(0.0f, demoTime - 11.0f);
    camera.roll = 15.0f * std::sin(1.5f * kPi * t) + 100.0f * spin * spin;
    return camera;
}

// At T = 13.75, q ≈ 0.707, giving an eye y of about -227.4 and near about 0.62. At T = 14 and
// after, q = 0, giving an eye y of -86 and near 2.
Camera swoopCamera(float demoTime, float orbitAngle) {
    Camera camera = defaultCamera(1.0f);
    // Past T = 14 the scene is no longer drawn; the root stays real at the very end.
    const float q = std::sqrt(2.0f * std::max(0.0f, 14.0f - demoTime));
    // Without this tiny offset along the orbit azimuth, the view line would lie exactly along up
    // (0, 1, 0).
    camera.eyeX = 0.01f * std::sin(orbitAngle);
    camera.eyeY = -(200.0f * q + 86.0f);
    camera.eyeZ = 0.01f * std::cos(orbitAngle);
    camera.targetX = 0.0f;
    camera.targetY = -70.0f;
    camera.targetZ = 0.0f;
    camera.upX = 0.0f;
    camera.upY = 1.0f;
    camera.upZ = 0.0f;
    camera.nearPlane = 2.0f - 1.95f * q;
    camera.farPlane = 1500.0f;
    camera.fov = 70.0f;
    camera.roll = 720.0f * (demoTime - 12.0f);
    return camera;
}

// The swoop is built only once m leaves 0, and the early returns give each camera unblended at the
// two ends.
Camera planetCamera(float t, float demoTime) {
    const Camera orbit = orbitCamera(t, demoTime);
    const float m = easeCos(demoTime - 12.75f);
    if (m <= 0.0f) return orbit;
    const Camera swoop = swoopCamera(demoTime, orbitAngle(t, demoTime));
    if (m >= 1.0f) return swoop;
    Camera c;
    c.eyeX = mix(orbit.eyeX, swoop.eyeX, m);
    c.eyeY = mix(orbit.eyeY, swoop.eyeY, m);
    c.eyeZ = mix(orbit.eyeZ, swoop.eyeZ, m);
    c.targetX = mix(orbit.targetX, swoop.targetX, m);
    c.targetY = mix(orbit.targetY, swoop.targetY, m);
    c.targetZ = mix(orbit.targetZ, swoop.targetZ, m);
    c.upX = mix(orbit.upX, swoop.upX, m);
    c.upY = mix(orbit.upY, swoop.upY, m);
    c.upZ = mix(orbit.upZ, swoop.upZ, m);
    c.shiftX = mix(orbit.shiftX, swoop.shiftX, m);
    c.shiftY = mix(orbit.shiftY, swoop.shiftY, m);
    c.nearPlane = mix(orbit.nearPlane, swoop.nearPlane, m);
    c.farPlane = mix(orbit.farPlane, swoop.farPlane, m);
    c.fov = mix(orbit.fov, swoop.fov, m);
    c.roll = mix(orbit.roll, swoop.roll, m);
    return c;
}
