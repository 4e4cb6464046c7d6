// The finale's per-frame values: plain arithmetic on t, shared by the drawing and its tests.
#include "scenes/finale_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/math_helpers.h"

namespace {

constexpr double kPiD = std::numbers::pi;
// sinTurns takes turns; angles in radians are scaled by this.
constexpr double kTurnsPerRadian = 0.15915494309189535;
// The same factor as a float, for the spike sizes, which are computed entirely in float.
constexpr float kTurnsPerRadianF = 0.15915494309189535f;

// The product is taken in double and only then narrowed, so a large angle such as 32π t keeps its
// precision before the conversion to turns.
float sinOfRadians(double angle) {
    return sinTurns(static_cast<float>(angle * kTurnsPerRadian));
}

// 11 along most of the path, narrowing to 1 between parameters 18 and 24.
double pathScale(float b) {
    if (b < 18.0f) return 11.0;
    // The narrowing is quadratic in the step: at b = 21, q = 0.5 and the scale is 11 − 2.5 = 8.5;
    // at b = 24 it reaches 1, matching the last branch.
    if (b < 24.0f) {
        const double q = (b - 18.0) / 6.0;
        return 11.0 - 10.0 * q * q;
    }
    return 1.0;
}

// Only the direction of (x, y, z) matters; distance sets how far the eye sits from the origin, and
// the target stays as defaultCamera left it.
void setEye(Camera& camera, float distance, float x, float y, float z) {
    float direction[3] = {x, y, z};
    normalise3(direction);
    camera.eyeX = distance * direction[0];
    camera.eyeY = distance * direction[1];
    camera.eyeZ = distance * direction[2];
}

} // namespace

FinaleTimes finaleTimesAt(float t) {
    FinaleTimes times;
    times.u = static_cast<float>(t + kPiD);
    times.s = static_cast<float>(times.u + 0.5 * std::sin(1.42174 * times.u));
    // Jumps at each half pattern: t = 2.7 gives trunc(5.4) = 5, so k = 10.821.
    times.k = t < 2.0f ? 0.0 : std::trunc(2.0 * t) * 2.1642;
    times.v = 6.0 * (t - 4.0);
    // fmod keeps the sign of v, so before t = 4 both w and f are negative: t = 3.99 gives v =
    // −0.06, w = −0.01, f = −0.2.
    times.w = std::fmod(times.v, 0.05);
    times.f = times.w / 0.05;
    times.W = static_cast<float>(96.0 * (t - 4.0) - 10.0);
    // W − X is a whole multiple of 2 while W + 256 is not negative, which is what placeChainBlobs
    // relies on.
    times.X = static_cast<float>(std::fmod(times.W + 256.0, 2.0));
    const double ramp = 4.0 * (t - 4.0);
    // Clamps the ramp into 0..1: t = 4.1 gives 0.4.
    times.grow = ramp < 0.0 ? 0.0f : (ramp <= 1.0 ? static_cast<float>(ramp) : 1.0f);
    return times;
}

void placeChainBlobs(const FinaleTimes& times, Blob* blobs) {
    for (int32_t j = 0; j < kChainBlobCount; j++) {
        // A multiple of 0.05, so blobs sit on fixed steps of the path.
        const float b = static_cast<float>(times.v - 0.05 * j - times.w);
        const double scale = pathScale(b);
        // The head grows in and the tail shrinks away over a step. Before t = 4 the step
        // fraction is negative, and the root of it would be NaN.
        double weight = 1.0;
        if (j == 0) weight = times.f;
        // Head and tail weights sum to 1, so the chain's total size stays steady as a step passes.
        if (j == kChainBlobCount - 1) weight = 1.0 - times.f;
        weight = std::max(weight, 0.0);
        Blob& blob = blobs[j];
        blob.x = static_cast<float>(scale * std::sin(1.89421 * b - kPiD / 2.0));
        blob.y = static_cast<float>(scale * std::cos(2.84217 * b));
        // Subtracting W − X instead of W moves the blobs only in jumps of 2; the spiked chain's
        // translate by −X adds back the fraction, so the drawn z is 16b − W.
        blob.z = static_cast<float>(16.0 * b - (static_cast<double>(times.W) - times.X));
        // A weight of 0.25 halves the radius to 2 at full grow.
        blob.radius = std::max(static_cast<float>(4.0 * std::sqrt(weight) * times.grow), 0.0f);
        blob.negative = 0;
        blob.shape = 0;
    }
}

void placeAtomColumn(float t, const float* randoms, float* points, float* sizes) {
    float amplitude = 1.0f;
    // Eases in over the first half pattern and out over the last, full in between.
    if (t < 0.5f)
        amplitude = easeCos(2.0f * t);
    else if (t >= 3.5f)
        amplitude = 1.0f - easeCos(2.0f * (t - 3.5f));
    for (int32_t i = 0; i < kAtomCount; i++) {
        // The i / 24 offsets spread the 24 atoms evenly along the column: at t = 0, atom 6 has
        // phase 0.25 and sits at z = 2.
        const float phase = static_cast<float>(std::fmod(i / 24.0 + 4.0 * t, 1.0));
        points[3 * i + 0] = static_cast<float>(0.5 * std::sin(6.1848 * t + 17.482 * i));
        points[3 * i + 1] = static_cast<float>(0.5 * std::sin(7.7241 * t + 23.284 * i));
        points[3 * i + 2] = 4.0f - 8.0f * phase;
        sizes[i] = amplitude * (0.5f + 0.5f * randoms[i]) * std::sqrt(triangleWave(phase));
    }
}

void placeFinaleStars(float t, const float* randoms, float* positions, float* sizes) {
    for (int32_t j = 0; j < kStarCount; j++) {
        // The two offsets read different entries for x and y; the modulus keeps every index below
        // 1000, inside the 1024-entry table.
        positions[3 * j + 0] = (randoms[(j + 432) % 1000] - 0.5f) * 64.0f;
        positions[3 * j + 1] = (randoms[(j + 144) % 1000] - 0.5f) * 64.0f;
        // Each star is offset by j along the cycle; while the fmod argument is not negative, z
        // runs from 128 down towards −128.
        positions[3 * j + 2] = static_cast<float>(128.0 - std::fmod(256.0 * t + j, 256.0));
        // 32π t radians is 16 turns per pattern; adding j desynchronises neighbouring stars.
        sizes[j] = 0.5f + 0.5f * sinOfRadians(32.0 * kPiD * t + j);
    }
}

PlacedBox orangeBoxAt(float t, const FinaleTimes& times, const Blob& blob, int32_t j) {
    const float beat =
        t > 3.75f ? 1.0f : static_cast<float>(0.5 + 0.5 * std::sin(4.0 * kPiD * (t - kPiD / 2.0)));
    const float zr = blob.z - times.X + times.W; // 16 times the blob's path parameter
    PlacedBox box;
    box.position[0] = blob.x;
    box.position[1] = blob.y;
    box.position[2] = blob.z - times.X;
    box.angle = 180.0f * t + 90.0f * zr;
    box.axis[0] = static_cast<float>(std::sin(2.4182 * zr));
    box.axis[1] = static_cast<float>(std::sin(4.2481 * zr));
    box.axis[2] = static_cast<float>(std::sin(3.8291 * zr));
    box.size = std::sqrt(triangleWave(j / 30.0f)) * beat;
    return box;
}

PlacedBox finaleCubeAt(float t, int32_t j) {
    // A sharp swell eight times per pattern, the cubes in sequence.
    const double swell = 0.5 + 0.5 * std::cos(16.0 * kPiD * t + j * kPiD / 8.0);
    // The tenth power keeps the pulse near 1 except at the peak: swell 0.9 gives 1.17, swell 1
    // gives 1.5.
    const double pulse = 1.0 + 0.5 * std::pow(swell, 10.0);
    float size = 3.0f;
    if (t > 8.5f)
        size = 0.0f;
    else if (t > 7.5f)
        size = 3.0f * (8.5f - t);
    PlacedBox cube;
    cube.position[0] = 40.0f * sinOfRadians(6.7142 * j);
    cube.position[1] = 40.0f * sinOfRadians(5.624875 * j);
    // Each cube travels from z = 256 to −256 over two patterns, cube j starting j/16 of the way
    // along.
    cube.position[2] = static_cast<float>((16.0 - 32.0 * std::fmod(0.5 * t + 0.0625 * j, 1.0)) * 16.0);
    cube.angle = 720.0f * t;
    cube.axis[0] = sinOfRadians(3.242 * j);
    cube.axis[1] = sinOfRadians(7.2418 * j);
    cube.axis[2] = sinOfRadians(1.724 * j);
    cube.size = static_cast<float>(size * pulse);
    return cube;
}

void buildFinaleCameras(float t, const FinaleTimes& times, Camera* cameras) {
    const double u = times.u;
    const double s = times.s;
    const double k = times.k;

    Camera& orbit = cameras[0];
    orbit = defaultCamera(32.0f);
    setEye(orbit, 35.0f, static_cast<float>(std::sin(3.84127 * s + k)),
           static_cast<float>(std::sin(2.18182 * s + k)), static_cast<float>(std::sin(1.67299 * s + k)));
    orbit.targetX = static_cast<float>(5.0 * std::sin(2.4928 * u));
    orbit.targetY = static_cast<float>(5.0 * std::sin(3.7421 * u));
    orbit.targetZ = static_cast<float>(5.0 * std::sin(2.9478 * u));
    orbit.nearPlane = 1.0f;
    orbit.farPlane = 1000.0f;
    orbit.fov = static_cast<float>(90.0 + 10.0 * std::sin(2.0 * kPiD * t));
    orbit.roll = static_cast<float>(20.0 * std::sin(4.1243 * u));

    Camera& wide = cameras[1];
    wide = defaultCamera(32.0f);
    // The z component lies in 1..3, so this eye stays on the +z side.
    setEye(wide, 42.0f, static_cast<float>(std::sin(4.84127 * t)), static_cast<float>(std::sin(5.48182 * t)),
           static_cast<float>(std::sin(7.27299 * t) + 2.0));
    wide.nearPlane = 1.0f;
    wide.farPlane = 1000.0f;
    wide.fov = 80.0f;

    Camera& narrow = cameras[2];
    narrow = defaultCamera(1.0f);
    setEye(narrow, 45.0f, static_cast<float>(std::sin(3.84127 * t)),
           static_cast<float>(std::sin(5.48182 * t)), static_cast<float>(0.5 * std::sin(4.27299 * t)));
    narrow.nearPlane = 1.0f;
    narrow.farPlane = 1000.0f;
    narrow.fov = 40.0f;

    // Flies out along +z from t = 8 while the view narrows. Built at every t, so the time since
    // 8 is held at 0 before then, where the power of it is undefined and the camera unused.
    Camera& flight = cameras[3];
    flight = defaultCamera(1.0f);
    const double since = std::max(t - 8.0, 0.0);
    // The eye closes in on the z axis: c is 20 at t = 8 and 10 at t = 9.
    const double c = 20.0 - 10.0 * since * since;
    flight.eyeX = static_cast<float>(c * std::sin(3.2942 * t));
    flight.eyeY = static_cast<float>(c * std::sin(4.5381 * t));
    // From −20 at t = 8 to 40 at t = 9.
    flight.eyeZ = static_cast<float>(60.0 * std::pow(since, 1.5) - 20.0);
    flight.targetX = 0.0f;
    flight.targetY = 0.0f;
    flight.targetZ = 1000.0f;
    flight.nearPlane = 0.1f;
    flight.farPlane = 1000.0f;
    // 90 at t = 8, 10 at t = 9; the floor takes over at about t = 9.05.
    flight.fov = std::max(static_cast<float>(90.0 - 80.0 * since * since), kMinimumFieldOfView);
    flight.roll = 0.0f;
}

int32_t finaleCameraIndex(float t) {
    if (t < 3.5f) return 0;
    if (t < 4.0f) return 1;
    // First half of each pattern on camera 1, second half on camera 2.
    if (t < 8.0f) return std::fmod(t, 1.0f) < 0.5f ? 1 : 2;
    return 3;
}

void computeSpikeSizes(const float (*vertices)[3], int32_t count, const FinaleTimes& times, float* sizes) {
    // Adding W − X to a vertex z undoes the placeChainBlobs shift, so the size pattern follows the
    // path parameter rather than the lattice.
    const float offset = times.W - times.X;
    for (int32_t n = 0; n < count; n++) {
        const float x = vertices[n][0];
        const float y = vertices[n][1];
        const float z = vertices[n][2];
        const float across =
            sinTurns((1.729f * x + sinTurns(1.5276f * y * kTurnsPerRadianF)) * kTurnsPerRadianF);
        const float along = sinTurns(2.0964f * (z + offset) * kTurnsPerRadianF);
        sizes[3 * n + 0] = 0.4f;
        // With across and along both 0 the middle size is 1; their extremes give 0 and 2.
        sizes[3 * n + 1] = (across + along + 2.0f) * 0.5f;
        sizes[3 * n + 2] = 0.4f;
    }
}

float finaleFadeAt(float t) {
    // Linear over half a pattern: t = 8.75 gives 0.5.
    return std::clamp(1.0f - 2.0f * (t - 8.5f), 0.0f, 1.0f);
}
