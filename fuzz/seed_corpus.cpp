// ostravel-fuzz-seeds PACK FOLDER [MP3 ...]: writes seed inputs for the fuzzers from a generated pack
// into FOLDER/pack, FOLDER/jpeg and FOLDER/mp3; each MP3 named, and the soundtrack's head, also with
// its info frame's frame count and flags set to extremes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/pack_directory.h"

namespace {
// Seeds are kept small so that the fuzzers mutate quickly; larger pictures add nothing new.
constexpr size_t kLargestSeed = 64 * 1024;

bool writeSeed(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> readFile(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file) return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

// The stream itself, then copies whose info frame ("Xing" or "Info" tag, then a big-endian flags
// word and, when flag 1 is set, the frame count) claims extreme counts or carries odd flags: the
// headers that once sent the decoder's bookkeeping through billions of frames.
bool writeInfoFrameSeeds(const std::string& stem, const std::vector<uint8_t>& mp3) {
    bool ok = writeSeed(stem, mp3.data(), mp3.size());
    size_t tag = 0;
    while (tag + 16 <= std::min<size_t>(mp3.size(), 8192) && std::memcmp(&mp3[tag], "Xing", 4) != 0 &&
           std::memcmp(&mp3[tag], "Info", 4) != 0)
        ++tag;
    if (tag + 16 > std::min<size_t>(mp3.size(), 8192)) return ok;
    const uint32_t counts[] = {0, 1, 2, 1000, 40'000'000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    const uint8_t flags[] = {0x00, 0x01, 0x03, 0x0F, 0xFF};
    int written = 0;
    for (const uint8_t flag : flags) {
        for (const uint32_t count : counts) {
            std::vector<uint8_t> seed = mp3;
            seed[tag + 4] = seed[tag + 5] = seed[tag + 6] = 0;
            seed[tag + 7] = flag;
            for (int b = 0; b < 4; ++b)
                seed[tag + 8 + b] = static_cast<uint8_t>(count >> (24 - 8 * b));
            ok = ok && writeSeed(stem + "-info" + std::to_string(written++), seed.data(), seed.size());
        }
    }
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ostravel-fuzz-seeds PACK FOLDER [MP3 ...]\n");
        return 2;
    }
    FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "ostravel-fuzz-seeds: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> pack(static_cast<size_t>(kPackFileSize));
    const bool whole = std::fread(pack.data(), 1, pack.size(), file) == pack.size();
    std::fclose(file);
    if (!whole) {
        std::fprintf(stderr, "ostravel-fuzz-seeds: %s is not a whole pack\n", argv[1]);
        return 1;
    }
    const std::string folder = argv[2];
    for (const char* sub : {"", "/pack", "/jpeg", "/mp3"})
        mkdir((folder + sub).c_str(), 0777);

    bool ok = writeSeed(folder + "/pack/head", pack.data(), 4096);
    int pictures = 0;
    for (const PackEntry& entry : packDirectory) {
        const uint8_t* bytes = pack.data() + entry.offset;
        const size_t size = static_cast<size_t>(entry.size);
        if (std::strstr(entry.name, ".mp3")) {
            ok = ok &&
                 writeInfoFrameSeeds(folder + "/mp3/head16k", std::vector<uint8_t>(bytes, bytes + 16 * 1024));
            ok = ok && writeSeed(folder + "/mp3/head64k", bytes, kLargestSeed);
        } else if (size <= kLargestSeed) {
            ok = ok && writeSeed(folder + "/jpeg/" + std::to_string(pictures++), bytes, size);
        }
    }
    for (int i = 3; i < argc; ++i) {
        const std::vector<uint8_t> mp3 = readFile(argv[i]);
        if (mp3.empty()) {
            std::fprintf(stderr, "ostravel-fuzz-seeds: cannot read %s\n", argv[i]);
            return 1;
        }
        ok = ok && writeInfoFrameSeeds(folder + "/mp3/extra" + std::to_string(i - 3), mp3);
    }
    if (!ok) {
        std::fprintf(stderr, "ostravel-fuzz-seeds: cannot write the seeds under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
