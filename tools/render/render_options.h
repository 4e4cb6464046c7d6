// The offline renderer's command line.
#pragma once

#include <string>

struct RenderOptions {
    bool single = true; // --time T, else --from A --to B --fps F
    float time = 0.0f;  // demo time in patterns
    float from = 0.0f, to = 0.0f, fps = 30.0f;
    int width = 1280, height = 720;
    int shape = 2;   // 0 = 4:3, 1 = 16:10, 2 = 16:9
    std::string out; // the PNG file, or for a range the folder
    bool help = false;
};

// Parses argv; on a bad command line returns false with the reason in error.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error);

// The --help text.
const char* renderUsage();
