// A PNG overview of every picture in a pack, decoded as the show decodes them, for looking at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// Decodes the JPEG at the start of `bytes` (trailing padding is ignored); false when it is not one.
bool decodeJpegBytes(const uint8_t* bytes, size_t size, int& width, int& height, std::vector<uint8_t>& rgb);

// Every image entry of `pack`, plus each colour/alpha pair composed over a checkerboard, in
// labelled cells; false with `error` set when an entry does not decode or the file cannot be written.
bool writeContactSheet(const std::vector<uint8_t>& pack, const std::string& path, std::string& error);

} // namespace mkdata
