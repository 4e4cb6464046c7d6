// The soundtrack's instruments: each renders one note or hit, added into a stereo buffer at a
// sample position. Everything runs in single precision with our own sine and noise, so the same
// score gives the same samples everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "prng.h"

namespace mkdata {

inline constexpr int kSampleRate = 44100;

struct StereoBuffer {
    std::vector<float> left, right;
};

StereoBuffer makeStereoBuffer(size_t frames);

// Sine of a phase in turns (any real value), to about 4e-6.
float sinTurns01(float phase);
// Tanh-like saturation, exactly +-1 beyond +-3.
float softClip(float x);
float midiToHz(float note);

// Chamberlin state-variable filter, oversampled twice so that it stays stable up to 16 kHz.
struct Svf {
    float low = 0.0f, band = 0.0f;
};
struct SvfOut {
    float low, band, high;
};
struct SvfCoefficients {
    float g, damping;
};
SvfCoefficients svfCoefficients(float cutoffHz, float resonance); // resonance 0..~0.95
inline SvfOut runSvf(Svf& f, float input, SvfCoefficients c) {
    float high = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        high = input - f.low - c.damping * f.band;
        f.band += c.g * high;
        f.low += c.g * f.band;
    }
    return {f.low, f.band, high};
}

// The instruments. `start` is a sample index; `velocity` 0..1; `pan` -1 (left) .. 1 (right).
void renderKick(StereoBuffer& out, int64_t start, float velocity);
void renderClap(StereoBuffer& out, int64_t start, float velocity, uint32_t seed);
void renderHat(StereoBuffer& out, int64_t start, float velocity, bool open, float pan, uint32_t seed);
void renderCrash(StereoBuffer& out, int64_t start, float velocity, uint32_t seed);
void renderBoom(StereoBuffer& out, int64_t start, float velocity);
void renderRiser(StereoBuffer& out, int64_t start, int64_t length, float velocity, uint32_t seed);
// Saw bass with a sub sine; `brightness` 0..1 opens its filter envelope.
void renderBass(StereoBuffer& out, int64_t start, int64_t length, float note, float velocity,
                float brightness);
// Detuned supersaw chord, unfiltered (the pad bus filters it); attack and release in samples.
void renderPadChord(StereoBuffer& out, int64_t start, int64_t length, const float* notes, int noteCount,
                    float velocity, int64_t attack, int64_t release);
// Short filtered square-saw pluck for the arpeggios.
void renderPluck(StereoBuffer& out, int64_t start, float note, float velocity, float brightness, float pan);
// Two detuned saws with vibrato and a soft filter: the lead melody.
void renderLead(StereoBuffer& out, int64_t start, int64_t length, float note, float velocity);
// Two-operator FM bell for the sparkling figures.
void renderBell(StereoBuffer& out, int64_t start, float note, float velocity, float pan);

} // namespace mkdata
