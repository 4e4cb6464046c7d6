// The whole data pack: every picture and the soundtrack, made and laid out at their offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack_writer.h"

namespace mkdata {

// Size of the directory entry `name`, or -1 when the directory has no such entry.
int32_t packEntrySize(const char* name);

// The 28 JPEG entries, each within its entry's size.
std::vector<PackContent> makeImageEntries(std::string& error);
// The MP3 entry, exactly its entry's size.
std::vector<uint8_t> makeSoundtrackEntry(std::string& error);
// Everything; empty with `error` set when something does not fit.
std::vector<uint8_t> makeDataPack(std::string& error);

} // namespace mkdata
