// The picture decoder behind every texture, against any file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/texture.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput("fuzz.jpg", data, size);
    int32_t width = -1;
    int32_t height = -1;
    const std::vector<uint8_t> pixels = decodeJpeg("fuzz.jpg", &width, &height);
    // Either nothing, reported, or exactly the RGB rows the size says; never a size past the
    // largest side a texture may have.
    if (pixels.empty()) {
        if (width != 0 || height != 0) std::abort();
        return 0;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) std::abort();
    if (pixels.size() != static_cast<size_t>(width) * height * 3) std::abort();
    if (nextPowerOfTwo(width) < width || nextPowerOfTwo(height) < height) std::abort();
    return 0;
}
