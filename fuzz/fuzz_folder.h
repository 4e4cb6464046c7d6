// A private working folder for harnesses whose input must be a file the program opens by name.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Makes a fresh folder under /tmp the working folder and lets fatal errors continue, as the
// program does when told to keep going; fuzzed inputs reach every error path.
inline void enterFuzzFolder() {
    char pattern[] = "/tmp/ostravel_fuzz_XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    setenv("FUCK_TRESK", "1", 1);
}

// Replaces the file with the input.
inline void writeInput(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}
