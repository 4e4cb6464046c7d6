// The pack reader against a datafile.dat of any length and content.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "assets/pack.h"
#include "assets/pack_directory.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput("datafile.dat", data, size);
    packCheck();
    // The first entry, one in the middle, the last (the soundtrack) and a loose name.
    for (const char* name : {packDirectory[0].name, packDirectory[kPackEntryCount / 2].name,
                             packDirectory[kPackEntryCount - 1].name, "datafile.dat"}) {
        const int32_t length = packSize(name);
        std::unique_ptr<uint8_t[]> bytes = packLoad(name);
        // A buffer is only handed out whole: the sanitizer checks that its last byte is there.
        if (bytes && length > 0) {
            volatile uint8_t last = bytes[length - 1];
            (void)last;
        }
        if (FILE* file = packOpen(name)) {
            uint8_t head[16];
            (void)std::fread(head, 1, sizeof head, file);
            std::fclose(file);
        }
    }
    return 0;
}
