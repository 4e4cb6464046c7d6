// How the soundtrack measures as a listener's meters read it: loudness, true peak between the
// samples, clipped samples, and how its energy spreads over the bass, the middle and the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkdata {

struct SoundFigures {
    double loudness = 0.0;      // integrated, LUFS
    double truePeakDb = 0.0;    // dBTP: the highest peak of the signal oversampled four times
    double samplePeakDb = 0.0;  // dBFS of the highest sample
    int64_t clippedSamples = 0; // samples at the 16-bit limits
    // Shares of the total energy (both channels) per band.
    double shareBelow200 = 0.0;
    double share200To2k = 0.0;
    double share2kTo8k = 0.0;
    double shareAbove8k = 0.0;
};

// Figures of interleaved 16-bit stereo at `rate`.
SoundFigures measureSound(const int16_t* interleaved, size_t frames, int rate);

// The highest absolute value of the signal between its samples, by four-times oversampling with a
// windowed-sinc interpolator (as loudness meters estimate the true peak), as a linear amplitude.
double truePeak(const float* samples, size_t count);

// Decodes an MP3 held in memory gaplessly to interleaved 16-bit stereo at 44.1 kHz, as the show
// plays it; empty when it cannot be decoded.
std::vector<int16_t> decodeMp3(const std::vector<uint8_t>& mp3);

} // namespace mkdata
