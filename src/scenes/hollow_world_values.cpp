// The hollow world's per-frame values: no GL, so tests check them by numbers.
#include "scenes/hollow_world_values.h"

#include <algorithm>
#include <cmath>

#include "render/math_helpers.h"

namespace {
float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

// u |u|: the sign kept, small offsets pulled in towards zero and large ones stretched.
float signedSquare(float u) {
    return u * std::fabs(u);
}

void scaleTo(float* v, float length) {
    normalise3(v);
    v[0] *= length;
    v[1] *= length;
    v[2] *= length;
}

// A shell between radius 7 and 14, each puff wobbling about its own place.
void placePuffs(float t, const float* r, float puffFrame, HollowSwarm& swarm) {
    for (int32_t i = 0; i < kPuffCount; ++i) {
        const float a = r[i % kHollowRandomCount] - 0.5f;
        const float b = r[(i + 425) % kHollowRandomCount] - 0.5f;
        const float c = r[(i + 377) % kHollowRandomCount] - 0.5f;
        const float fi = float(i);
        float* p = &swarm.swarmPositions[3 * i];
        p[0] = sinRadians(3.2272f * t + 2.418f * fi) + 4.0f * signedSquare(a);
        p[1] = sinRadians(4.042f * fi + 2.1464f * t) + 4.0f * signedSquare(b);
        p[2] = sinRadians(3.382f * fi + 5.5328f * t) + 4.0f * signedSquare(c);
        scaleTo(p, 14.0f * (0.5f * r[(i + 882) % kHollowRandomCount] + 0.5f));
        swarm.swarmSizes[i] = 2.0f;
        swarm.swarmFrames[i] = puffFrame;
        swarm.swarmPictures[i] = 0;
        swarm.swarmRotations[i] = 0.4512545f * fi;
    }
}

// Odd sparks twinkle 32 times a pattern in a shell between radius 14.4 and 32.4. The table is
// read modulo 1000 and 1003 rather than its length, so these sparks repeat other places of it.
void placeTwinklingSpark(float t, int32_t j, const float* r, float* p, float* size) {
    p[0] = r[(j + 321) % 1000] - 0.5f;
    p[1] = r[(j + 754) % 1000] - 0.5f;
    p[2] = r[(j + 538) % 1000] - 0.5f;
    const float shell = r[j % 1003];
    scaleTo(p, (shell * shell + 0.8f) * 18.0f);
    *size = 0.3f * sinRadians(64.0f * kPi * t + 5.11851254f * float(j)) + 0.3f;
}

// Even sparks lie next to each other along a Lissajous curve inside the cube of half size 14; the
// whole curve drifts as all three phases advance with t.
void placeCurveSpark(float t, int32_t j, float* p) {
    const float fj = float(j);
    p[0] = 14.0f * sinRadians(0.01717124f * fj + t + 2.77248f);
    p[1] = 14.0f * sinRadians(0.02134127f * fj + t + 3.36198f);
    p[2] = -14.0f * sinRadians(0.01922481f * fj + t + 2.63436f);
}

// Row 2 or 3 of the atlas, stepping 64 times a pattern. Wrapped into 0..63 also for times before
// the scene, where the truncated step count is negative.
int32_t curveSparkPicture(float t, int32_t j) {
    const int32_t step = int32_t(64.0f * t);
    return 2 + flickerBits[((step + j) % 64 + 64) % 64];
}
} // namespace

HollowWorldValues hollowWorldValuesAt(float t) {
    HollowWorldValues v{};
    v.roll = 30.0f * std::sin(kPi * t - kPi / 2.0f);
    v.glow = clamp01(7.0f * (3.75f - t));
    v.open = clamp01(4.0f * (3.75f - t));
    v.solid = 1.0f - v.open * v.open * v.open;
    v.puffFrame = t < 2.5f ? 0.0f : 0.5f * std::min(0.9f * (t - 2.5f), 1.0f);
    return v;
}

void computeHollowSwarm(float t, const float* hollowRandoms, HollowSwarm& swarm) {
    const HollowWorldValues values = hollowWorldValuesAt(t);
    placePuffs(t, hollowRandoms, values.puffFrame, swarm);
    for (int32_t j = 0; j < kSparkCount; ++j) {
        const int32_t n = kPuffCount + j;
        float* p = &swarm.swarmPositions[3 * n];
        swarm.swarmFrames[n] = 1.0f;
        if (j & 1) {
            placeTwinklingSpark(t, j, hollowRandoms, p, &swarm.swarmSizes[n]);
            swarm.swarmPictures[n] = 1;
            swarm.swarmRotations[n] = 0.0f;
        } else {
            placeCurveSpark(t, j, p);
            swarm.swarmSizes[n] = 0.3f;
            swarm.swarmPictures[n] = curveSparkPicture(t, j);
            swarm.swarmRotations[n] = values.roll / 360.0f;
        }
    }
}

float hollowCameraDistance(float x) {
    if (x < 0.5f) {
        const float u = 1.0f - 2.0f * x;
        return u * u * u * u * 80.0f + 24.0f;
    }
    if (x >= 3.0f) return 24.0f - 22.0f * easeCos(1.15f * (x - 3.0f));
    return 24.0f;
}

void hollowCameraDirection(float x, float* direction) {
    const float s = rampSquared(x - 0.5f);
    direction[0] = std::sin(5.48122f * s);
    direction[1] = std::sin(4.39142f * s);
    direction[2] = std::cos(3.74722f * s);
    normalise3(direction);
}

float hollowCameraSwing(float t) {
    float swing = std::cos(kPi * t);
    if (t >= 3.5f) swing *= easeCos(2.0f * (4.0f - t));
    return swing;
}

Camera hollowWorldCamera(float t) {
    Camera camera = defaultCamera(1.0f);
    float direction[3];
    hollowCameraDirection(t, direction);
    const float distance = hollowCameraDistance(t);
    camera.eyeX = distance * direction[0];
    camera.eyeY = distance * direction[1];
    camera.eyeZ = distance * direction[2];

    // The point of the path a tenth of a pattern ahead, or with negative swing the one opposite.
    const float ahead = t + 0.1f;
    hollowCameraDirection(ahead, direction);
    const float reach = hollowCameraSwing(t) * hollowCameraDistance(ahead);
    camera.targetX = reach * direction[0];
    camera.targetY = reach * direction[1];
    camera.targetZ = reach * direction[2];

    camera.upX = 0.0f;
    camera.upY = 1.0f;
    camera.upZ = 0.0f;
    camera.nearPlane = 0.1f;
    camera.farPlane = 256.0f;
    camera.fov = 100.0f;
    camera.roll = hollowWorldValuesAt(t).roll;
    return camera;
}

SmallCubePose smallCubePose(float t, int32_t j) {
    const float fj = float(j);
    SmallCubePose pose{};
    pose.offset[0] = 3.0f * std::sin(2.4281f * t + fj);
    pose.offset[1] = 3.0f * std::sin(3.8182f * t + 5.0f * fj);
    pose.offset[2] = 3.0f * std::sin(1.9872f * t + 3.0f * fj);
    pose.angle = 421.0f * fj + 500.0f * t;
    // The middle component depends on j alone: these cubes turn about axes that wander in x and z only.
    pose.axis[0] = std::sin(4.124f * t + 1.6538f * fj);
    pose.axis[1] = std::sin(7.352f * fj);
    pose.axis[2] = std::sin(2.9248f * t + 3.532f * fj);
    return pose;
}
