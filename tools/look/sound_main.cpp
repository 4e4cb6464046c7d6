// ostravel-sound-figures: the soundtrack in datafile.dat as a listener's meters read it.
// Usage: ostravel-sound-figures [datafile.dat]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/pack_directory.h"
#include "sound_figures.h"

// Reads the whole file into memory; a missing or unreadable file gives an empty vector, which then
// fails the length check below instead of failing here.
int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "datafile.dat";
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> pack((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The soundtrack is taken as the directory's last entry, and its offset and size come from the
    // directory built into the program, not from the file, so a file shorter than that entry's end
    // is rejected.
    const PackEntry& entry = packDirectory[kPackEntryCount - 1];
    if (pack.size() < size_t(entry.offset) + size_t(entry.size)) {
        std::fprintf(stderr, "ostravel-sound-figures: %s is too short to hold %s\n", path, entry.name);
        return 1;
    }
    const std::vector<uint8_t> mp3(pack.begin() + entry.offset, pack.begin() + entry.offset + entry.size);
    const std::vector<int16_t> samples = mkdata::decodeMp3(mp3);
    if (samples.empty()) {
        std::fprintf(stderr, "ostravel-sound-figures: %s does not decode\n", entry.name);
        return 1;
    }
    // The frame count is half the decoded sample count, treating the data as two interleaved
    // channels, measured at 44100 frames a second.
    const mkdata::SoundFigures f = mkdata::measureSound(samples.data(), samples.size() / 2, 44100);
    std::printf("integrated loudness  %.2f LUFS\n", f.loudness);
    std::printf("true peak            %.2f dBTP\n", f.truePeakDb);
    std::printf("sample peak          %.2f dBFS\n", f.samplePeakDb);
    std::printf("clipped samples      %lld\n", static_cast<long long>(f.clippedSamples));
    std::printf("energy below 200 Hz  %.1f %%\n", f.shareBelow200 * 100.0);
    std::printf("energy 200 Hz-2 kHz  %.1f %%\n", f.share200To2k * 100.0);
    std::printf("energy 2-8 kHz       %.1f %%\n", f.share2kTo8k * 100.0);
    std::printf("energy above 8 kHz   %.1f %%\n", f.shareAbove8k * 100.0);
    return 0;
}
