// Decodes every image and the soundtrack of the pack in the working folder and prints one line per
// entry: an image's size and a hash of its pixels, the soundtrack's length in frames. The samples
// (the whole soundtrack, then a block after a seek) go to the file named by the first argument.
// Built natively and for WebAssembly (run by node): the lines must be the same, and the samples
// within one step of each other (`decode_check --compare A B`), since the two builds of the MP3
// decoder round a few samples differently.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "assets/pack.h"
#include "assets/pack_directory.h"
#include "platform/mp3_decoder.h"
#include "platform/platform.h"

// The check is a command-line program: failures go to standard error only.
void platformMessageBox(const char*, const char* text, MessageIcon) {
    std::fprintf(stderr, "%s\n", text);
}
bool platformEnvironmentSet(const char* name) {
    return std::getenv(name) != nullptr;
}
int platformStopSignal() {
    return 0;
}

namespace {
// FNV-1a, 64 bits: enough to tell two decodings apart.
uint64_t hashBytes(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
constexpr uint64_t kHashStart = 14695981039346656037ull;

// As the show decodes its images: libjpeg's defaults, one scanline at a time.
void checkImage(const char* name) {
    FILE* file = packOpen(name);
    if (!file) std::exit(1);
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    std::vector<unsigned char> row(static_cast<size_t>(decoder.output_width) * decoder.output_components);
    JSAMPROW rows[1] = {row.data()};
    uint64_t hash = kHashStart;
    while (decoder.output_scanline < decoder.output_height) {
        jpeg_read_scanlines(&decoder, rows, 1);
        hash = hashBytes(hash, row.data(), row.size());
    }
    std::printf("%s %u x %u x %d %016llx\n", name, decoder.output_width, decoder.output_height,
                decoder.output_components, static_cast<unsigned long long>(hash));
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(file);
}

// As the sound layer decodes the soundtrack: the whole stream, then a block after a seek.
void checkMusic(const char* name, FILE* samplesOut) {
    const std::unique_ptr<uint8_t[]> data = packLoad(name);
    Mp3Decoder decoder;
    int32_t error = 0;
    if (!data || !openMp3(decoder, data.get(), packSize(name), false, &error)) {
        std::fprintf(stderr, "cannot open %s: %d\n", name, error);
        std::exit(1);
    }
    static int16_t samples[2 * 4096];
    int64_t frames = 0;
    int32_t got = 0;
    while ((got = decodeMp3(decoder, samples, 4096)) > 0) {
        std::fwrite(samples, 2 * sizeof samples[0], static_cast<size_t>(got), samplesOut);
        frames += got;
    }
    // The seek to demo time 8 (its first sample, 2385127) must land on the same sample in both.
    const int64_t reached = seekMp3(decoder, 2385127);
    got = decodeMp3(decoder, samples, 4096);
    std::fwrite(samples, 2 * sizeof samples[0], static_cast<size_t>(got), samplesOut);
    std::printf("%s %lld frames of %lld, seek to frame %lld%s\n", name, static_cast<long long>(frames),
                static_cast<long long>(decoder.lengthFrames), static_cast<long long>(reached),
                decoder.damaged ? " damaged" : "");
    closeMp3(decoder);
}

// The largest difference between two sample files of the same length; 2 when the lengths differ.
int compareSamples(const char* first, const char* second) {
    FILE* a = std::fopen(first, "rb");
    FILE* b = std::fopen(second, "rb");
    if (!a || !b) return 2;
    static int16_t blockA[8192], blockB[8192];
    int largest = 0;
    int64_t differing = 0, total = 0;
    for (;;) {
        const size_t gotA = std::fread(blockA, sizeof blockA[0], 8192, a);
        const size_t gotB = std::fread(blockB, sizeof blockB[0], 8192, b);
        if (gotA != gotB) return 2;
        if (gotA == 0) break;
        for (size_t i = 0; i < gotA; ++i) {
            const int difference = std::abs(blockA[i] - blockB[i]);
            largest = std::max(largest, difference);
            differing += difference != 0;
        }
        total += static_cast<int64_t>(gotA);
    }
    std::printf("%lld samples, %lld differ, by at most %d\n", static_cast<long long>(total),
                static_cast<long long>(differing), largest);
    return total > 0 ? largest : 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
        return compareSamples(argv[2], argv[3]) <= 1 ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_check SAMPLES_FILE | decode_check --compare A B\n");
        return 2;
    }
    FILE* samplesOut = std::fopen(argv[1], "wb");
    if (!samplesOut) return 2;
    for (const PackEntry& entry : packDirectory) {
        if (std::strstr(entry.name, ".jpg"))
            checkImage(entry.name);
        else
            checkMusic(entry.name, samplesOut);
    }
    std::fclose(samplesOut);
    return 0;
}
