// Lays the generated entries into the data pack at the offsets of the compiled-in directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

struct PackContent {
    std::string name;
    std::vector<uint8_t> bytes; // at most the entry's size; the rest of the entry is zero
};

// The whole pack, kPackFileSize bytes. Every directory entry needs exactly one content;
// a missing, unknown, duplicate or oversized content is reported in `error` and yields an
// empty result.
std::vector<uint8_t> assemblePack(const std::vector<PackContent>& contents, std::string& error);

} // namespace mkdata
