// K-weighted, gated loudness; the filters are derived for any sample rate from their analogue
// prototypes, as the standard's 48 kHz coefficients are.
#include "loudness.h"

#include <cmath>
#include <vector>

#include "det_math.h"

namespace mkdata {

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

// Transposed direct form II: y uses the stored z1, then z1 and z2 are refreshed. The state is per
// instance, so each channel needs its own filters.
double run(Biquad& f, double x) {
    double y = f.b0 * x + f.z1;
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

// Sine over cosine from det_math, for the bilinear prewarp k = tan(pi f0 / rate).
double tanOf(double x) {
    return detSin(x) / detCos(x);
}

Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = tanOf(kPi * f0 / rate);
    double vh = detPow(10.0, gainDb / 20.0);
    double vb = detPow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = tanOf(kPi * f0 / rate);
    double a0 = 1.0 + k / q + k * k;
    // The numerator is a double zero at z = 1, which removes DC; only the poles depend on the
    // rate.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double meanSquare) {
    // A mean square of 0.1 gives -10.691 LUFS.
    return -0.691 + 10.0 * detLog(meanSquare) / detLog(10.0);
}

} // namespace

double integratedLoudness(const float* left, const float* right, size_t frames, int sampleRate) {
    // Mean square of the K-weighted signal per 100 ms step; blocks are four steps long.
    const size_t step = size_t(sampleRate) / 10;
    std::vector<double> stepPower;
    Biquad shelf[2] = {highShelf(sampleRate), highShelf(sampleRate)};
    Biquad pass[2] = {highPass(sampleRate), highPass(sampleRate)};
    double acc = 0.0;
    // A trailing partial step is dropped; at 48000 Hz a step is 4800 frames, so 10000 frames give
    // two steps.
    for (size_t i = 0; i < frames; ++i) {
        double l = run(pass[0], run(shelf[0], left[i]));
        double r = run(pass[1], run(shelf[1], right[i]));
        acc += l * l + r * r;
        if ((i + 1) % step == 0) {
            stepPower.push_back(acc / double(step));
            acc = 0.0;
        }
    }
    std::vector<double> blocks;
    // Blocks overlap by three steps: 10 steps give 7 blocks, and under four steps there are none,
    // so the result is -70.
    for (size_t i = 0; i + 4 <= stepPower.size(); ++i)
        blocks.push_back((stepPower[i] + stepPower[i + 1] + stepPower[i + 2] + stepPower[i + 3]) * 0.25);
    double sum = 0.0;
    size_t count = 0;
    for (double z : blocks)
        if (z > 0.0 && toLufs(z) > -70.0) {
            sum += z;
            ++count;
        }
    if (count == 0) return -70.0;
    // Relative gate, 10 LU below the mean power of the absolutely gated blocks: a mean at -20 LUFS
    // gates at -30.
    double relativeGate = toLufs(sum / double(count)) - 10.0;
    sum = 0.0;
    count = 0;
    for (double z : blocks)
        if (z > 0.0 && toLufs(z) > -70.0 && toLufs(z) > relativeGate) {
            sum += z;
            ++count;
        }
    return count ? toLufs(sum / double(count)) : -70.0;
}

} // namespace mkdata
