// Makes every entry and assembles the pack.
#include "data_pack.h"

#include <cstring>

#include "assets/pack_directory.h"
#include "media_images.h"
#include "mp3_encode.h"
#include "soundtrack.h"

namespace mkdata {

// Linear search in directory order; the first entry with this name wins.
int32_t packEntrySize(const char* name) {
    for (const PackEntry& entry : packDirectory)
        if (std::strcmp(entry.name, name) == 0) return entry.size;
    return -1;
}

// Any image without a directory entry or not fitting its entry's size discards everything built so
// far and returns empty, which makeDataPack takes as failure.
std::vector<PackContent> makeImageEntries(std::string& error) {
    std::vector<PackContent> entries;
    for (const ImageSpec& spec : kImageSpecs) {
        int32_t budget = packEntrySize(spec.name);
        if (budget < 0) {
            error = std::string("no directory entry for ") + spec.name;
            return {};
        }
        Image image = makeMediaImage(spec.name);
        // The entry's size is the byte budget; an empty result means no encoding fit within it.
        std::vector<uint8_t> bytes = encodeJpegWithin(image, size_t(budget), spec.style);
        if (bytes.empty()) {
            error = std::string(spec.name) + " does not fit in " + std::to_string(budget) + " bytes";
            return {};
        }
        entries.push_back({spec.name, std::move(bytes)});
    }
    return entries;
}

std::vector<uint8_t> makeSoundtrackEntry(std::string& error) {
    StereoBuffer audio = renderSoundtrack();
    std::vector<uint8_t> frames = encodeMp3Frames(audio);
    // The MP3 frames are shaped to exactly the soundtrack entry's directory size.
    return makeMp3Entry(frames, size_t(packEntrySize("data/morlanthe.mp3")), error);
}

std::vector<uint8_t> makeDataPack(std::string& error) {
    std::vector<PackContent> contents = makeImageEntries(error);
    if (contents.empty()) return {};
    std::vector<uint8_t> mp3 = makeSoundtrackEntry(error);
    if (mp3.empty()) return {};
    // The soundtrack goes after every image, so assemblePack receives the entries in that order.
    contents.push_back({"data/morlanthe.mp3", std::move(mp3)});
    return assemblePack(contents, error);
}

} // namespace mkdata
