// ostravel-fuzz-seeds PACK FOLDER: writes seed inputs for the fuzzers from a generated pack into
// FOLDER/pack, FOLDER/jpeg and FOLDER/mp3.
#include <sys/stat.h>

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
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostravel-fuzz-seeds PACK FOLDER\n");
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
            ok = ok && writeSeed(folder + "/mp3/head16k", bytes, 16 * 1024);
            ok = ok && writeSeed(folder + "/mp3/head64k", bytes, kLargestSeed);
        } else if (size <= kLargestSeed) {
            ok = ok && writeSeed(folder + "/jpeg/" + std::to_string(pictures++), bytes, size);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "ostravel-fuzz-seeds: cannot write the seeds under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
