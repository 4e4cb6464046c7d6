// Instrument voices: kick, clap, hats, crash, impact, riser, bass, pad, pluck, lead and bell.
#include "synth_voices.h"

#include <algorithm>
#include <cmath>

#include "det_math.h"

namespace mkdata {

namespace {

// Each voice renders one note or hit by looping over its samples and adding the result into the
// buffer through put, so overlapping notes sum. Loudness and pitch sweeps are per-sample
// multipliers from decayFactor, oscillators are phase accumulators in turns with PolyBLEP edges,
// and filters use svfCoefficients and runSvf. Filter coefficients are recomputed every 16 samples
// where the cutoff moves. Noise comes from a Prng seeded inside each call, so the same arguments
// always give the same samples. kInvRate turns a frequency in Hz into a phase step per sample.
constexpr float kInvRate = 1.0f / float(kSampleRate);

// Per-sample multiplier of an exponential decay with time constant `seconds`.
float decayFactor(double seconds) {
    // Applied once per sample, this reaches 1/e after `seconds`; for 0.16 s that is exp(-1/7056),
    // about 0.99986, and after 7056 samples the envelope is about 0.37.
    return float(detExp(-1.0 / (seconds * kSampleRate)));
}

// Smooths the jump where phase wraps: only within dt of 0 or 1 is it nonzero. At t = 0 it gives -1
// and just below 1 it gives +1, so the saw's jump from +1 to -1 is pulled to 0 on both sides.
float polyBlep(float t, float dt) {
    if (t < dt) {
        float x = t / dt;
        return x + x - x * x - 1.0f;
    }
    if (t > 1.0f - dt) {
        float x = (t - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

struct Oscillator {
    float phase = 0.0f; // 0..1
};

// The value is taken before the phase advances; the single subtraction keeps phase in 0..1 only
// while dt is below 1.
float sawStep(Oscillator& o, float dt) {
    float v = 2.0f * o.phase - 1.0f - polyBlep(o.phase, dt);
    o.phase += dt;
    if (o.phase >= 1.0f) o.phase -= 1.0f;
    return v;
}

// The square has two edges: a rising one at phase 0, corrected by adding a blep, and a falling one
// at 0.5, corrected by subtracting a blep at the phase shifted by half a turn.
float squareStep(Oscillator& o, float dt) {
    float v = o.phase < 0.5f ? 1.0f : -1.0f;
    v += polyBlep(o.phase, dt);
    float shifted = o.phase + 0.5f;
    if (shifted >= 1.0f) shifted -= 1.0f;
    v -= polyBlep(shifted, dt);
    o.phase += dt;
    if (o.phase >= 1.0f) o.phase -= 1.0f;
    return v;
}

// The generator's bits, read as a signed 32-bit value and scaled by 2^-31, give a sample from -1
// up to just under 1.
float noiseSample(Prng& rng) {
    return float(int32_t(nextBits(rng))) * (1.0f / 2147483648.0f);
}

// Constant-power-ish pan gains.
void panGains(float pan, float& left, float& right) {
    // Traced: pan -1 gives p = 0, so left 1 and right 0; pan 0 gives p = 0.25, both gains sin(45
    // degrees), about 0.707; pan 1 gives left 0 and right 1.
    float p = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f; // 0..0.5 turns of a quarter circle
    left = sinTurns01(p * 0.5f + 0.25f);
    right = sinTurns01(p * 0.5f);
}

// Adds a mono sample at frame i if it lies inside the buffer.
inline void put(StereoBuffer& out, int64_t i, float left, float right) {
    // Samples outside the buffer are dropped, so a note may start before frame 0 or run past the
    // end without writing out of range.
    if (i < 0 || i >= int64_t(out.left.size())) return;
    out.left[size_t(i)] += left;
    out.right[size_t(i)] += right;
}

int64_t seconds(double s) {
    // Truncates toward zero: 0.38 s gives 16758 samples.
    return int64_t(s * kSampleRate);
}

} // namespace

StereoBuffer makeStereoBuffer(size_t frames) {
    StereoBuffer b;
    // Zero-filled because every renderer adds into the buffer rather than writing over it.
    b.left.assign(frames, 0.0f);
    b.right.assign(frames, 0.0f);
    return b;
}

float sinTurns01(float phase) {
    // The phase is folded into -0.25..0.25 turns using sin(0.5 - x) = sin(x), e.g. 0.4 becomes
    // 0.1, then a Taylor series to the ninth power in radians is evaluated.
    float x = phase - std::floor(phase + 0.5f); // -0.5 .. 0.5
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    float y = x * 6.28318530718f;
    float y2 = y * y;
    return y * (1.0f + y2 * (-1.0f / 6.0f +
                             y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f)))));
}

float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    // At x = 3 this gives 3 * 36 / 108 = 1, so the curve meets the hard limits without a step; at
    // x = 1 it gives 0.778.
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

float midiToHz(float note) {
    // 440 * 2^((note - 69) / 12) computed through exp and ln 2: note 57 gives 220 Hz, and
    // fractional notes give the pitches between.
    return float(440.0 * detExp((double(note) - 69.0) * (0.69314718055994530942 / 12.0)));
}

SvfCoefficients svfCoefficients(float cutoffHz, float resonance) {
    // Cutoff is capped at 16 kHz; resonance is clamped to 0..0.97, so damping stays between 0.06
    // and 2 and the filter never loses all its damping.
    float fc = std::min(cutoffHz, 16000.0f);
    // The frequency coefficient for twice the sample rate: runSvf steps twice per sample.
    return {2.0f * sinTurns01(fc * kInvRate * 0.25f), 2.0f * (1.0f - std::clamp(resonance, 0.0f, 0.97f))};
}

// Pitch is 44 Hz plus two falling sweeps with 45 ms and 6 ms time constants, starting at 424 Hz.
// The fixed seed makes every kick's noise click identical.
void renderKick(StereoBuffer& out, int64_t start, float velocity) {
    const int64_t length = seconds(0.38);
    float phase = 0.0f, pitch1 = 1.0f, pitch2 = 1.0f, amp = 1.0f, click = 1.0f;
    const float d1 = decayFactor(0.045), d2 = decayFactor(0.006), da = decayFactor(0.16),
                dc = decayFactor(0.0015);
    Prng rng = makePrng(0xC1C4u);
    for (int64_t i = 0; i < length; ++i) {
        float f = 44.0f + 120.0f * pitch1 + 260.0f * pitch2;
        float body = sinTurns01(phase);
        phase += f * kInvRate;
        // A 22-sample ramp in and a linear fade over the last 2000 samples keep both ends of the
        // hit free of steps.
        float attack = std::min(1.0f, float(i) / 22.0f);
        float tail = i > length - 2000 ? float(length - i) / 2000.0f : 1.0f;
        float v = softClip(2.2f * body * amp * attack) * tail * 0.75f + noiseSample(rng) * click * 0.15f;
        v *= velocity;
        put(out, start + i, v, v);
        pitch1 *= d1;
        pitch2 *= d2;
        amp *= da;
        click *= dc;
    }
}

// Three short noise bursts 11 ms apart, each decaying with a 4.5 ms constant, are followed from 30
// ms by a tail with a 110 ms constant. Separate generators and band centres of 1350 and 1500 Hz
// make left and right differ.
void renderClap(StereoBuffer& out, int64_t start, float velocity, uint32_t seed) {
    const int64_t length = seconds(0.45);
    Prng rng = makePrng(seed), rngR = makePrng(seed ^ 0x5A5A5A5Au);
    Svf left, right, crack;
    const float tail = decayFactor(0.11), tone = decayFactor(0.05);
    float tailEnv = 1.0f, toneEnv = 1.0f, tonePhase = 0.0f;
    const int64_t burstStarts[3] = {0, seconds(0.011), seconds(0.022)};
    const int64_t tailStart = seconds(0.03);
    const SvfCoefficients toneL = svfCoefficients(1350.0f, 0.45f), toneR = svfCoefficients(1500.0f, 0.45f);
    const SvfCoefficients crackTone = svfCoefficients(5000.0f, 0.2f);
    for (int64_t i = 0; i < length; ++i) {
        float env = 0.0f;
        // Where bursts overlap the envelope takes the louder one, not their sum.
        for (int64_t b : burstStarts)
            if (i >= b && i < tailStart)
                env = std::max(env, float(detExp(-double(i - b) / (0.0045 * kSampleRate))));
        // tailEnv only starts decaying at tailStart, so the tail begins at full level.
        if (i >= tailStart) {
            env = std::max(env, tailEnv);
            tailEnv *= tail;
        }
        float nl = runSvf(left, noiseSample(rng), toneL).band;
        float nr = runSvf(right, noiseSample(rngR), toneR).band;
        float snap = runSvf(crack, noiseSample(rng), crackTone).high * 0.25f;
        float body = sinTurns01(tonePhase) * toneEnv * 0.35f;
        tonePhase += 190.0f * kInvRate;
        toneEnv *= tone;
        float l = (nl * 1.6f + snap) * env + body, r = (nr * 1.6f + snap) * env + body;
        put(out, start + i, l * velocity, r * velocity);
    }
}

// Four square waves at inharmonic ratios of 540 Hz add a metallic tone under the noise, and two
// high-pass stages at 6.2 and 7.5 kHz leave only the top.
void renderHat(StereoBuffer& out, int64_t start, float velocity, bool open, float pan, uint32_t seed) {
    const int64_t length = seconds(open ? 0.55 : 0.12);
    Prng rng = makePrng(seed);
    Svf filter, second;
    float env = 1.0f;
    const float decay = decayFactor(open ? 0.16 : 0.028);
    float gl, gr;
    panGains(pan, gl, gr);
    Oscillator metal[4];
    const float ratios[4] = {1.0f, 1.342f, 1.2312f, 1.6532f};
    const SvfCoefficients first = svfCoefficients(6200.0f, 0.3f), next = svfCoefficients(7500.0f, 0.2f);
    for (int64_t i = 0; i < length; ++i) {
        float m = 0.0f;
        for (int k = 0; k < 4; ++k)
            m += squareStep(metal[k], 540.0f * ratios[k] * kInvRate);
        float n = noiseSample(rng) + m * 0.12f;
        float h = runSvf(filter, n, first).high;
        h = runSvf(second, h, next).high;
        // The last 400 samples fade linearly to zero, so the sound ends without a step even with
        // the open hat's longer decay.
        float fade = i > length - 400 ? float(length - i) / 400.0f : 1.0f;
        float v = h * env * velocity * fade * 9.0f;
        put(out, start + i, v * gl, v * gr);
        env *= decay;
    }
}

void renderCrash(StereoBuffer& out, int64_t start, float velocity, uint32_t seed) {
    const int64_t length = seconds(3.0);
    // The right seed is derived by a multiply and add so the channels get different noise from a
    // single seed.
    Prng rngL = makePrng(seed), rngR = makePrng(seed * 2654435761u + 1u);
    Svf fl, fr, bl, br;
    float env = 1.0f;
    const float decay = decayFactor(0.85);
    const SvfCoefficients air = svfCoefficients(4200.0f, 0.2f), ringL = svfCoefficients(6500.0f, 0.6f),
                          ringR = svfCoefficients(6800.0f, 0.6f);
    for (int64_t i = 0; i < length; ++i) {
        float attack = std::min(1.0f, float(i) / 60.0f);
        float l = runSvf(fl, noiseSample(rngL), air).high;
        float r = runSvf(fr, noiseSample(rngR), air).high;
        // Each channel's band output at its own ring frequency, 6.5 or 6.8 kHz, is added back for
        // a slightly different shimmer per side.
        l += runSvf(bl, l, ringL).band * 0.5f;
        r += runSvf(br, r, ringR).band * 0.5f;
        float fade = i > length - 4000 ? float(length - i) / 4000.0f : 1.0f;
        float k = env * attack * velocity * fade * 0.32f;
        put(out, start + i, l * k, r * k);
        env *= decay;
    }
}

void renderBoom(StereoBuffer& out, int64_t start, float velocity) {
    const int64_t length = seconds(2.2);
    float phase = 0.0f, sweep = 1.0f, amp = 1.0f;
    const float ds = decayFactor(0.15), da = decayFactor(0.7);
    for (int64_t i = 0; i < length; ++i) {
        // The pitch falls from 100 Hz toward 30 Hz with a 0.15 s constant while the level decays
        // over 0.7 s.
        float f = 30.0f + 70.0f * sweep;
        float v = sinTurns01(phase);
        phase += f * kInvRate;
        float attack = std::min(1.0f, float(i) / 40.0f);
        float fade = i > length - 3000 ? float(length - i) / 3000.0f : 1.0f;
        v = softClip(2.0f * v * amp) * attack * fade * velocity * 0.8f;
        put(out, start + i, v, v);
        sweep *= ds;
        amp *= da;
    }
}

void renderRiser(StereoBuffer& out, int64_t start, int64_t length, float velocity, uint32_t seed) {
    Prng rngL = makePrng(seed), rngR = makePrng(seed ^ 0x13579BDFu);
    Svf fl, fr;
    // The cutoff multiplies by step each sample: step = exp(ln(36) / length), so after length
    // samples 250 Hz has become 9000 Hz. With length 0 the loop does not run.
    const double ratio = detLog(9000.0 / 250.0);
    float cutoff = 250.0f;
    const float step = float(detExp(ratio / double(length)));
    SvfCoefficients cl{}, cr{};
    for (int64_t i = 0; i < length; ++i) {
        if ((i & 15) == 0) {
            cl = svfCoefficients(cutoff, 0.75f);
            cr = svfCoefficients(cutoff * 1.03f, 0.75f);
        }
        float t = float(i) / float(length);
        // Level grows with the square of progress, so most of the loudness arrives near the end.
        float amp = t * t * velocity * 0.5f;
        float fade = i > length - 200 ? float(length - i) / 200.0f : 1.0f;
        float l = runSvf(fl, noiseSample(rngL), cl).band;
        float r = runSvf(fr, noiseSample(rngR), cr).band;
        put(out, start + i, l * amp * fade, r * amp * fade);
        cutoff *= step;
    }
}

// Two saws about 0.35% apart are low-passed by an envelope that starts at 460 Hz plus up to 2400
// Hz by brightness and falls toward 110 Hz with a 90 ms constant; the sub sine bypasses the
// filter.
void renderBass(StereoBuffer& out, int64_t start, int64_t length, float note, float velocity,
                float brightness) {
    const float hz = midiToHz(note);
    const int64_t release = seconds(0.02);
    Oscillator saw, saw2;
    float subPhase = 0.0f, filterEnv = 1.0f;
    const float df = decayFactor(0.09);
    const float detune = float(detExp(0.0035));
    Svf filter;
    SvfCoefficients tone{};
    for (int64_t i = 0; i < length + release; ++i) {
        float s = sawStep(saw, hz * kInvRate) * 0.6f + sawStep(saw2, hz * detune * kInvRate) * 0.4f;
        if ((i & 15) == 0)
            tone = svfCoefficients(110.0f + (350.0f + 2400.0f * brightness) * filterEnv, 0.35f);
        float v = runSvf(filter, s, tone).low;
        v += sinTurns01(subPhase) * 0.55f;
        subPhase += hz * kInvRate;
        if (subPhase >= 1.0f) subPhase -= 1.0f;
        float attack = std::min(1.0f, float(i) / 80.0f);
        // Past `length` the gate falls linearly over the 20 ms release, so the note sounds length
        // + release samples in all.
        float gate = i < length ? 1.0f : float(length + release - i) / float(release);
        v = softClip(v * 1.4f) * attack * gate * velocity * 0.55f;
        put(out, start + i, v, v);
        filterEnv *= df;
    }
}

// Every note gets five saws spread from -16 to +15 cents, each with its own fixed pan. The random
// start phases are seeded from the note and start, so the same chord at another start has other
// phases.
void renderPadChord(StereoBuffer& out, int64_t start, int64_t length, const float* notes, int noteCount,
                    float velocity, int64_t attack, int64_t release) {
    constexpr int kVoices = 5;
    const float cents[kVoices] = {-16.0f, -7.0f, 0.0f, 6.0f, 15.0f};
    const float pans[kVoices] = {-0.85f, 0.45f, 0.0f, -0.45f, 0.85f};
    for (int n = 0; n < noteCount; ++n) {
        Prng rng = makePrng(uint32_t(notes[n] * 97.0f) + uint32_t(start));
        float hz = midiToHz(notes[n]);
        Oscillator osc[kVoices];
        float dt[kVoices], gl[kVoices], gr[kVoices];
        for (int v = 0; v < kVoices; ++v) {
            osc[v].phase = float(nextUnit(rng));
            dt[v] = hz * float(detExp(double(cents[v]) * (0.69314718055994530942 / 1200.0))) * kInvRate;
            panGains(pans[v], gl[v], gr[v]);
        }
        // attack and release are divisors here, so they are expected to be positive.
        const float level = velocity * 0.05f, attackStep = 1.0f / float(attack),
                    releaseStep = 1.0f / float(release);
        float env = 0.0f;
        for (int64_t i = 0; i < length + release; ++i) {
            // The envelope ramps up only while i < length; if length is shorter than attack, the
            // release starts from the level reached.
            env = i < length ? std::min(1.0f, env + attackStep) : std::max(0.0f, env - releaseStep);
            float l = 0.0f, r = 0.0f;
            for (int v = 0; v < kVoices; ++v) {
                float s = sawStep(osc[v], dt[v]);
                l += s * gl[v];
                r += s * gr[v];
            }
            put(out, start + i, l * env * level, r * env * level);
        }
    }
}

void renderPluck(StereoBuffer& out, int64_t start, float note, float velocity, float brightness, float pan) {
    const int64_t length = seconds(0.36);
    const float hz = midiToHz(note);
    Oscillator saw, square;
    Svf filter;
    SvfCoefficients tone{};
    float env = 1.0f, filterEnv = 1.0f;
    const float da = decayFactor(0.16), df = decayFactor(0.05);
    float gl, gr;
    panGains(pan, gl, gr);
    for (int64_t i = 0; i < length; ++i) {
        float s = sawStep(saw, hz * kInvRate) * 0.6f + squareStep(square, hz * 1.003f * kInvRate) * 0.4f;
        // The cutoff adds the note's own frequency, so high notes keep their fundamental above the
        // filter when the envelope has closed.
        if ((i & 15) == 0) tone = svfCoefficients(250.0f + 6000.0f * brightness * filterEnv + hz, 0.45f);
        float v = runSvf(filter, s, tone).low;
        float attack = std::min(1.0f, float(i) / 30.0f);
        float fade = i > length - 500 ? float(length - i) / 500.0f : 1.0f;
        v *= env * attack * fade * velocity * 0.3f;
        put(out, start + i, v * gl, v * gr);
        env *= da;
        filterEnv *= df;
    }
}

void renderLead(StereoBuffer& out, int64_t start, int64_t length, float note, float velocity) {
    const int64_t release = seconds(0.09);
    const float hz = midiToHz(note);
    // up is 2^(8/1200), eight cents: one saw runs that much sharp and the other that much flat,
    // and the square sits an octave down.
    const float up = float(detExp(8.0 * 0.69314718055994530942 / 1200.0));
    Oscillator a, b, c;
    Svf filter;
    float filterEnv = 1.0f, vibratoPhase = 0.0f;
    const float df = decayFactor(0.12);
    SvfCoefficients tone{};
    for (int64_t i = 0; i < length + release; ++i) {
        float t = float(i) * kInvRate;
        // Vibrato depth stays zero for 0.18 s, then grows over 0.25 s to 0.6% of pitch at 5.6 Hz.
        float depth = std::clamp((t - 0.18f) * 4.0f, 0.0f, 1.0f) * 0.006f;
        float bend = 1.0f + depth * sinTurns01(vibratoPhase);
        vibratoPhase += 5.6f * kInvRate;
        float f = hz * bend * kInvRate;
        float s = sawStep(a, f * up) * 0.45f + sawStep(b, f / up) * 0.45f + squareStep(c, f * 0.5f) * 0.25f;
        // Open enough that the line's upper harmonics carry over the pads and the bass.
        if ((i & 15) == 0) tone = svfCoefficients(2800.0f + 4600.0f * filterEnv, 0.3f);
        float v = runSvf(filter, s, tone).low;
        float attack = std::min(1.0f, float(i) / 300.0f);
        float gate = i < length ? 1.0f : float(length + release - i) / float(release);
        v *= attack * gate * velocity * 0.26f;
        put(out, start + i, v, v);
        filterEnv *= df;
    }
}

void renderBell(StereoBuffer& out, int64_t start, float note, float velocity, float pan) {
    const int64_t length = seconds(1.4);
    const float hz = midiToHz(note);
    float carrier = 0.0f, modulator = 0.0f, index = 1.0f, amp = 1.0f;
    const float di = decayFactor(0.22), da = decayFactor(0.6);
    float gl, gr;
    panGains(pan, gl, gr);
    for (int64_t i = 0; i < length; ++i) {
        // The modulation index decays faster (0.22 s) than the level (0.6 s), so the bright attack
        // mellows while the tone rings; the modulator runs slightly off three times the carrier.
        float m = sinTurns01(modulator) * (0.35f + 2.2f * index);
        // Scaling by 0.159, about 1/(2 pi), turns the modulation from radians into turns.
        float v = sinTurns01(carrier + m * 0.159f);
        carrier += hz * kInvRate;
        modulator += hz * 3.0f * 1.0007f * kInvRate;
        if (carrier >= 1.0f) carrier -= 1.0f;
        if (modulator >= 1.0f) modulator -= 1.0f;
        float attack = std::min(1.0f, float(i) / 40.0f);
        float fade = i > length - 2000 ? float(length - i) / 2000.0f : 1.0f;
        v *= amp * attack * fade * velocity * 0.16f;
        put(out, start + i, v * gl, v * gr);
        index *= di;
        amp *= da;
    }
}

} // namespace mkdata
