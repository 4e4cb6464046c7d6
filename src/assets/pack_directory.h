// The data pack's directory, compiled into the program: names, offsets and sizes of its entries.
#pragma once

#include <cstdint>

struct PackEntry {
    char name[200]; // NUL-padded; compared byte for byte
    int32_t offset; // first byte in "datafile.dat"
    int32_t size;   // length in bytes
};

// The entries in pack order; each starts where the previous one ends.
inline constexpr int kPackEntryCount = 29;
inline constexpr int64_t kPackFileSize = 6506845;
extern const PackEntry packDirectory[kPackEntryCount];
