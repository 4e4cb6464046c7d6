// The soundtrack: an original piece at 142 beats per minute, its sections following the show's
// patterns of 16 beats, rendered to 44.1 kHz stereo.
#pragma once

#include <cstdint>

#include "synth_voices.h"

namespace mkdata {

inline constexpr double kBeatsPerMinute = 142.0;
inline constexpr double kFramesPerBeat = kSampleRate * 60.0 / kBeatsPerMinute;
inline constexpr double kFramesPerPattern = kFramesPerBeat * 16.0;
// 27.074 patterns (about 183 s): the show fades out at 27, the last echoes die away after it.
// The exact figure also makes the encoded frames fill the MP3 entry but for its tag.
inline constexpr int64_t kSoundtrackFrames = 8072000;
inline constexpr double kLoudnessTarget = -14.0; // LUFS
inline constexpr float kPeakCeiling = 0.76f;     // -2.4 dBFS: room for the encoder's overshoot
                                                 // and the peaks between the samples

// Sample index of a beat (beat 0 is the first sample).
int64_t beatFrame(double beat);

// The whole piece, mixed, limited and normalised to the loudness target.
StereoBuffer renderSoundtrack();

} // namespace mkdata
