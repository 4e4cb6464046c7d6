// Pack assembly: each entry's bytes go exactly where the directory says, padded with zeros.
#include "pack_writer.h"

#include <cstring>

#include "assets/pack_directory.h"

namespace mkdata {

// Linear search of the compiled-in directory; -1 when no entry has the name.
static int findEntry(const std::string& name) {
    for (int i = 0; i < kPackEntryCount; ++i)
        if (name == packDirectory[i].name) return i;
    return -1;
}

std::vector<uint8_t> assemblePack(const std::vector<PackContent>& contents, std::string& error) {
    // Zero-filled, so bytes no content covers stay zero.
    std::vector<uint8_t> pack(size_t(kPackFileSize), 0);
    // One flag per directory entry, to catch duplicates here and gaps after the loop.
    bool filled[kPackEntryCount] = {};
    for (const PackContent& content : contents) {
        int index = findEntry(content.name);
        if (index < 0) {
            error = "no directory entry named " + content.name;
            return {};
        }
        const PackEntry& entry = packDirectory[index];
        if (filled[index]) {
            error = "entry made twice: " + content.name;
            return {};
        }
        // Shorter contents are allowed.
        if (content.bytes.size() > size_t(entry.size)) {
            error = content.name + " is " + std::to_string(content.bytes.size()) +
                    " bytes, its entry holds " + std::to_string(entry.size);
            return {};
        }
        // Offset plus size taken in 64 bits before the comparison.
        if (int64_t(entry.offset) + entry.size > kPackFileSize) {
            error = "directory entry " + content.name + " runs past the end of the pack";
            return {};
        }
        // An empty content leaves its entry all zeros but still counts as made.
        if (!content.bytes.empty())
            std::memcpy(&pack[size_t(entry.offset)], content.bytes.data(), content.bytes.size());
        filled[index] = true;
    }
    // Runs after every content is placed; the error names the first directory entry with none.
    for (int i = 0; i < kPackEntryCount; ++i) {
        if (!filled[i]) {
            error = std::string("nothing made for ") + packDirectory[i].name;
            return {};
        }
    }
    return pack;
}

} // namespace mkdata
