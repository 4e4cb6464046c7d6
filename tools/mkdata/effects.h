// Mix-bus processing for the soundtrack: ping-pong delay, reverb, bus filter and the limiter.
#pragma once

#include <cstdint>
#include <vector>

#include "synth_voices.h"

namespace mkdata {

// Adds `source` times `gain` into `target`, frame by frame.
void mixInto(StereoBuffer& target, const StereoBuffer& source, float gain);

// Multiplies both channels by a per-frame gain curve.
void applyGainCurve(StereoBuffer& buffer, const std::vector<float>& gain);

// Ping-pong echo, damped in its feedback path; returns only the echoes.
StereoBuffer pingPongDelay(const StereoBuffer& input, int64_t delayFrames, float feedback, float dampingHz);

// A Schroeder-Moorer hall (parallel damped combs into series all-passes, decorrelated per channel);
// returns only the reverberation.
StereoBuffer reverb(const StereoBuffer& input, float roomSize, float damping);

// Low-pass filter whose cutoff follows a per-frame curve (in Hz).
void filterLowPass(StereoBuffer& buffer, const std::vector<float>& cutoffHz, float resonance);
// Removes rumble below `cutoffHz`.
void filterHighPass(StereoBuffer& buffer, float cutoffHz);

// Look-ahead peak limiter: no sample leaves +-ceiling, gain changes stay smooth.
void limitPeaks(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds);

} // namespace mkdata
