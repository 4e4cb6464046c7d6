// ostravel-mkdata: writes the data pack (and, when asked, a contact sheet of its pictures).
// Usage: ostravel-mkdata <datafile.dat> [<contact-sheet.png>]
#include <chrono>
#include <cstdio>
#include <string>

#include "contact_sheet.h"
#include "data_pack.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "ostravel-mkdata: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return fail("usage: ostravel-mkdata <datafile.dat> [<contact-sheet.png>]");
    const std::string packPath = argv[1];
    std::string error;
    // The clock only reports how long the steps took; nothing it reads reaches the pack.
    auto start = std::chrono::steady_clock::now();
    std::vector<mkdata::PackContent> contents = mkdata::makeImageEntries(error);
    if (contents.empty()) return fail(error);
    double imageSeconds = secondsSince(start);
    std::vector<uint8_t> mp3 = mkdata::makeSoundtrackEntry(error);
    if (mp3.empty()) return fail(error);
    double soundSeconds = secondsSince(start) - imageSeconds;
    contents.push_back({"data/morlanthe.mp3", std::move(mp3)});
    std::vector<uint8_t> pack = mkdata::assemblePack(contents, error);
    if (pack.empty()) return fail(error);

    // Write beside the target and rename, so that a failed run never leaves half a pack.
    const std::string temporary = packPath + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail("cannot create " + temporary);
    bool written = std::fwrite(pack.data(), 1, pack.size(), file) == pack.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), packPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail("cannot write " + packPath);
    }
    if (argc == 3 && !mkdata::writeContactSheet(pack, argv[2], error)) return fail(error);
    std::printf("ostravel-mkdata: wrote %s (%zu bytes): pictures %.1f s, soundtrack %.1f s\n",
                packPath.c_str(), pack.size(), imageSeconds, soundSeconds);
    return 0;
}
