// Parsing of the offline renderer's command line.
#include "render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool parseFloat(const char* text, float* value) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool parseSize(const char* text, int* width, int* height) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
    // Large enough to hold the text and the loading bar, small enough for llvmpipe's limits.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    *width = w;
    *height = h;
    return true;
}
} // namespace

const char* renderUsage() {
    return "usage: ostravel-render (--time T | --from A --to B --fps F) [--size WxH] [--shape "
           "4:3|16:10|16:9]\n"
           "                      --out PATH\n"
           "Renders the frames the show displays at the given demo times (in patterns of 16 beats)\n"
           "into PNG files, with no window on screen and no sound.\n"
           "  --time T        one frame at demo time T; --out names the PNG file\n"
           "  --from A --to B --fps F\n"
           "                  the frames from A up to B at F frames per second of music, in order;\n"
           "                  --out names a folder that receives 000000.png, 000001.png, ...\n"
           "  --size WxH      the picture size in pixels (default 1280x720)\n"
           "  --shape S       the monitor shape 4:3, 16:10 or 16:9 (default 16:9)\n"
           "  --out PATH      where the frames go\n"
           "  --help          this text\n"
           "Run it in the folder that holds datafile.dat.\n";
}

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error) {
    bool haveTime = false, haveFrom = false, haveTo = false, haveFps = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            options->help = true;
            return true;
        }
        if (i + 1 >= argc) {
            *error = std::string("missing value after ") + arg;
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (std::strcmp(arg, "--time") == 0)
            ok = haveTime = parseFloat(value, &options->time);
        else if (std::strcmp(arg, "--from") == 0)
            ok = haveFrom = parseFloat(value, &options->from);
        else if (std::strcmp(arg, "--to") == 0)
            ok = haveTo = parseFloat(value, &options->to);
        else if (std::strcmp(arg, "--fps") == 0)
            ok = haveFps = parseFloat(value, &options->fps) && options->fps > 0.0f;
        else if (std::strcmp(arg, "--size") == 0)
            ok = parseSize(value, &options->width, &options->height);
        else if (std::strcmp(arg, "--shape") == 0) {
            if (std::strcmp(value, "4:3") == 0)
                options->shape = 0;
            else if (std::strcmp(value, "16:10") == 0)
                options->shape = 1;
            else if (std::strcmp(value, "16:9") == 0)
                options->shape = 2;
            else
                ok = false;
        } else if (std::strcmp(arg, "--out") == 0) {
            options->out = value;
            ok = !options->out.empty();
        } else {
            *error = std::string("unknown option ") + arg;
            return false;
        }
        if (!ok) {
            *error = std::string("bad value for ") + arg + ": " + value;
            return false;
        }
    }
    const bool range = haveFrom || haveTo || haveFps;
    if (haveTime && range) {
        *error = "give either --time or --from/--to/--fps, not both";
        return false;
    }
    if (!haveTime && !(haveFrom && haveTo && haveFps)) {
        *error = "give --time T, or --from A --to B --fps F";
        return false;
    }
    if (range && options->to < options->from) {
        *error = "--to must not be before --from";
        return false;
    }
    if (options->out.empty()) {
        *error = "give --out PATH";
        return false;
    }
    options->single = haveTime;
    return true;
}
