// Integrated loudness (ITU-R BS.1770: K-weighting, 400 ms blocks, absolute and relative gates).
#pragma once

#include <cstddef>

namespace mkdata {

// Loudness in LUFS of a stereo signal at `sampleRate`; -70 or below for silence.
double integratedLoudness(const float* left, const float* right, size_t frames, int sampleRate);

} // namespace mkdata
