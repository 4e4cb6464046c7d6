// A known signal, its MP3 made with LAME, and the helpers that find it again in decoded audio.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kTestRate = 44100;

// Mono signal of the given length: short broadband sweeps ("clicks") at irregular, known
// offsets over silence, so that any stretch holding a click aligns in one way only.
std::vector<int16_t> makeClickSignal(int frames);
// Start offsets of the clicks in makeClickSignal(frames).
std::vector<int> clickOffsets(int frames);

// A mono 44.1 kHz MP3 of the signal with a LAME info frame (encoder delay and padding).
std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& mono);

// A joint-stereo 44.1 kHz MP3 at the given bit rate, like a real soundtrack.
std::vector<uint8_t> encodeStereoMp3(const std::vector<int16_t>& left, const std::vector<int16_t>& right,
                                     int kbps);

// Every frame of the MP3, decoded gaplessly in one pass, as interleaved stereo.
std::vector<int16_t> decodeWholeMp3(const std::vector<uint8_t>& mp3);

// The shift (in frames, within ±search) that best lines up `frames` left-channel samples of
// `heard` (interleaved stereo) with `reference` (interleaved stereo) starting at `start`.
int bestLag(const int16_t* heard, int frames, const std::vector<int16_t>& reference, int start, int search);
// The same against a mono signal.
int bestLagMono(const int16_t* heard, int frames, const std::vector<int16_t>& mono, int start, int search);
