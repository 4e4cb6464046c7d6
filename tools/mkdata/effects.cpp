// Delay, reverb, filters and the look-ahead limiter of the soundtrack's mix.
#include "effects.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "det_math.h"

namespace mkdata {

// Only the frames both buffers share are mixed, counted from the left channels; the rest of
// `target` is left as it was.
void mixInto(StereoBuffer& target, const StereoBuffer& source, float gain) {
    size_t n = std::min(target.left.size(), source.left.size());
    for (size_t i = 0; i < n; ++i) {
        target.left[i] += source.left[i] * gain;
        target.right[i] += source.right[i] * gain;
    }
}

void applyGainCurve(StereoBuffer& buffer, const std::vector<float>& gain) {
    size_t n = std::min(buffer.left.size(), gain.size());
    for (size_t i = 0; i < n; ++i) {
        buffer.left[i] *= gain[i];
        buffer.right[i] *= gain[i];
    }
}

// One-pole smoothing coefficient 1 - e^(-2 pi hz / rate), computed with detExp so the result does
// not depend on the host's libm.
static float onePoleCoefficient(float hz) {
    return float(1.0 - detExp(-kTwoPi * double(hz) / kSampleRate));
}

StereoBuffer pingPongDelay(const StereoBuffer& input, int64_t delayFrames, float feedback, float dampingHz) {
    size_t n = input.left.size();
    StereoBuffer out = makeStereoBuffer(n);
    // delayFrames must be at least 1: each frame reads the value written delayFrames frames ago
    // before writing over that slot.
    std::vector<float> lineL(size_t(delayFrames), 0.0f), lineR(size_t(delayFrames), 0.0f);
    float dampL = 0.0f, dampR = 0.0f;
    const float k = onePoleCoefficient(dampingHz);
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        float echoL = lineL[pos], echoR = lineR[pos];
        out.left[i] = echoL;
        out.right[i] = echoR;
        // Each channel's echo passes through a one-pole low-pass before feeding back, so every
        // repeat loses more treble.
        dampL += k * (echoL - dampL);
        dampR += k * (echoR - dampR);
        // The mono input enters on the left; each echo crosses to the other side.
        float mono = (input.left[i] + input.right[i]) * 0.5f;
        // Input written at frame 0 comes out on the left at delayFrames, then on the right at 2 *
        // delayFrames, scaled by feedback, and keeps alternating.
        lineL[pos] = mono + dampR * feedback;
        lineR[pos] = dampL * feedback;
        if (++pos == size_t(delayFrames)) pos = 0;
    }
    return out;
}

namespace {

struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0.0f;
};

struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
};

// The comb's output is read before its slot is overwritten; `store` low-passes the feedback, with
// damp 0 passing it unchanged.
float runComb(Comb& c, float input, float feedback, float damp) {
    float out = c.line[c.pos];
    c.store = out * (1.0f - damp) + c.store * damp;
    c.line[c.pos] = input + c.store * feedback;
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

// All-pass with a fixed gain of 0.5: the output is the delayed value minus the input.
float runAllPass(AllPass& a, float input) {
    float buffered = a.line[a.pos];
    float out = buffered - input;
    a.line[a.pos] = input + buffered * 0.5f;
    if (++a.pos == a.line.size()) a.pos = 0;
    return out;
}

} // namespace

StereoBuffer reverb(const StereoBuffer& input, float roomSize, float damping) {
    // Delay lengths of the classic tuning, scaled from 44.1 kHz; the right channel is offset.
    const int combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allPassLengths[4] = {556, 441, 341, 225};
    constexpr int kSpread = 23;
    Comb combs[2][8];
    AllPass allPasses[2][4];
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i)
            combs[ch][i].line.assign(size_t(combLengths[i] + ch * kSpread), 0.0f);
        for (int i = 0; i < 4; ++i)
            allPasses[ch][i].line.assign(size_t(allPassLengths[i] + ch * kSpread), 0.0f);
    }
    // roomSize 0 gives feedback 0.7 and roomSize 1 gives 0.98, so the tail lengthens as the room
    // grows.
    const float feedback = 0.7f + 0.28f * roomSize;
    size_t n = input.left.size();
    StereoBuffer out = makeStereoBuffer(n);
    for (size_t i = 0; i < n; ++i) {
        // Both channels get the same mono input, scaled down before entering eight parallel combs
        // whose outputs are summed.
        float in = (input.left[i] + input.right[i]) * 0.015f;
        for (int ch = 0; ch < 2; ++ch) {
            float sum = 0.0f;
            for (Comb& c : combs[ch])
                sum += runComb(c, in, feedback, damping);
            for (AllPass& a : allPasses[ch])
                sum = runAllPass(a, sum);
            (ch == 0 ? out.left : out.right)[i] = sum;
        }
    }
    return out;
}

void filterLowPass(StereoBuffer& buffer, const std::vector<float>& cutoffHz, float resonance) {
    Svf left, right;
    SvfCoefficients c{};
    for (size_t i = 0; i < buffer.left.size(); ++i) {
        // Coefficients are recomputed every 16 frames from the curve; a curve shorter than the
        // buffer holds its last value. The curve must not be empty.
        if ((i & 15) == 0) c = svfCoefficients(cutoffHz[std::min(i, cutoffHz.size() - 1)], resonance);
        buffer.left[i] = runSvf(left, buffer.left[i], c).low;
        buffer.right[i] = runSvf(right, buffer.right[i], c).low;
    }
}

void filterHighPass(StereoBuffer& buffer, float cutoffHz) {
    Svf left, right;
    const SvfCoefficients c = svfCoefficients(cutoffHz, 0.3f);
    for (size_t i = 0; i < buffer.left.size(); ++i) {
        buffer.left[i] = runSvf(left, buffer.left[i], c).high;
        buffer.right[i] = runSvf(right, buffer.right[i], c).high;
    }
}

void limitPeaks(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds) {
    const size_t n = buffer.left.size();
    // The | 1 makes the window odd and at least 1; 240 frames of look-ahead become 241.
    const size_t window = size_t(lookaheadSeconds * kSampleRate) | 1;
    // Gain each frame needs on its own.
    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) {
        float peak = std::max(std::fabs(buffer.left[i]), std::fabs(buffer.right[i]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // Minimum over the coming window (monotonic queue), with a smooth release afterwards.
    std::vector<float> held(n);
    std::deque<size_t> queue;
    size_t next = 0;
    const float release = float(1.0 - detExp(-1.0 / (releaseSeconds * kSampleRate)));
    float gain = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        while (next < n && next < i + window) {
            // Entries whose need is no smaller than the new one can never be a minimum again, so
            // the queue's front is always the smallest need in [i, i + window).
            while (!queue.empty() && need[queue.back()] >= need[next])
                queue.pop_back();
            queue.push_back(next++);
        }
        // Drops indices the current frame has passed; the queue cannot empty here because the
        // frame i was pushed at or before this step.
        while (queue.front() < i)
            queue.pop_front();
        float target = need[queue.front()];
        // A lower target is taken at once; a higher one is approached by the release fraction each
        // frame.
        gain = target < gain ? target : gain + (target - gain) * release;
        held[i] = gain;
    }
    // A moving average of the past window turns the steps into ramps that still reach each
    // peak's gain in time: every value averaged at a peak's frame already holds that gain.
    double sum = 0.0;
    std::vector<float> smooth(n);
    for (size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i >= window) sum -= held[i - window];
        // For the first window frames the average covers only the frames seen so far.
        size_t count = std::min(i + 1, window);
        smooth[i] = float(sum / double(count));
    }
    for (size_t i = 0; i < n; ++i) {
        float g = std::min(smooth[i], need[i]); // a last guard for rounding at the window's edge
        buffer.left[i] *= g;
        buffer.right[i] *= g;
    }
}

} // namespace mkdata
