// What a viewer's eye holds on to in a frame, as numbers: how bright the frame is, how much its
// brightness varies across it, how much of it is plain white, and sudden jumps of its brightness
// from one frame to the next. Shared by the figures tool and the tests that hold the show to them.
#pragma once

#include <cstdint>
#include <vector>

namespace look {

// Whole-frame figures of one RGBA picture (8 bits a channel). Luminance is the Rec. 709 weighting
// of the encoded channels scaled to 0..1, which is how bright a pixel looks on screen.
struct FrameFigures {
    double meanLuminance = 0.0;
    double luminanceDeviation = 0.0; // standard deviation over the pixels
    double nearWhiteShare = 0.0;     // every channel at 235 or more
};
FrameFigures measureFrame(const uint8_t* rgba, int width, int height);

// The floors every frame of the show keeps, and the higher floor of the stretches that once gave
// the eye nothing to hold.
inline constexpr double kMinMeanLuminance = 0.06;
inline constexpr double kMinDeviation = 0.10;
inline constexpr double kMinStretchDeviation = 0.12;
inline constexpr double kMaxNearWhiteShare = 0.25;

// A span of demo time in patterns, from included, to excluded.
struct Span {
    double from, to;
    const char* name;
};

// Moments the scenes draw on purpose that no floor applies to: beat flashes and strobes, the
// cross-fades, the dip to black between the planet and the hollow world and the fade-in after
// it, the last fade to black.
const std::vector<Span>& purposefulMoments();
bool isPurposeful(double time);

// The stretches held to the higher deviation floor.
const std::vector<Span>& watchedStretches();
// The stretch holding `time`, or null.
const Span* watchedStretchAt(double time);

// The scene a whole-show sample counts under.
const char* sceneAt(double time);

// Pops: given the mean luminance of frames sampled evenly in time, the indices i of the jumps
// from frame i to frame i + 1 that are visible (at least kMinPop) and more than three times the
// median jump of the `around` jumps on either side of them (every 1/64 pattern, eight jumps are
// two beats).
inline constexpr double kMinPop = 0.01;
std::vector<int> findPops(const std::vector<double>& means, int around = 8);

// True when a beat (every 1/16 pattern) falls within the span of the jump from `a` to `b`.
bool jumpIsOnTheBeat(double a, double b);

} // namespace look
