// The soundtrack's MP3 entry: LAME at 192 kbps constant bit rate behind an ID3v2 tag whose
// padding makes the entry exactly its directory size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth_voices.h"

namespace mkdata {

inline constexpr int kMp3Kbps = 192;

// Encoded MPEG frames only, the first being LAME's Info frame with the encoder delay and padding
// (so that decoders can trim the stream back to exactly the input's samples).
std::vector<uint8_t> encodeMp3Frames(const StereoBuffer& audio);

// An ID3v2.3 tag of exactly `totalSize` bytes (header included): title and artist when they fit,
// zero padding for the rest. Empty when totalSize is below the 10-byte header.
std::vector<uint8_t> makeId3Tag(size_t totalSize, const std::string& title, const std::string& artist);

// The tag followed by the frames, `entrySize` bytes in all; empty (with `error` set) when the
// frames leave no room for a tag.
std::vector<uint8_t> makeMp3Entry(const std::vector<uint8_t>& frames, size_t entrySize, std::string& error);

} // namespace mkdata
