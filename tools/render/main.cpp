// ostravel-render: writes the show's frames at given demo times as PNG files.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame_renderer.h"
#include "png_writer.h"
#include "render_options.h"
#include "sound/music.h"

int main(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "ostravel-render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }
    if (!options.single && mkdir(options.out.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "ostravel-render: cannot create the folder %s: %s\n", options.out.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!openOffscreenShow(options.width, options.height, options.shape)) return 1;

    std::vector<uint8_t> pixels(static_cast<size_t>(options.width) * options.height * 4);
    if (options.single) {
        renderShowFrame(options.time, pixels.data());
        if (!writePng(options.out.c_str(), pixels.data(), options.width, options.height)) {
            std::fprintf(stderr, "ostravel-render: cannot write %s\n", options.out.c_str());
            return 1;
        }
        return 0;
    }
    // Frames in order, so that what the scenes carry from frame to frame is what a viewer sees.
    // The soundtrack's tempo, set when the show opened its music: 16 beats a pattern.
    const double patternsPerSecond = musicBpm / 60.0 / 16.0;
    for (long frame = 0;; frame++) {
        const double time = options.from + frame / options.fps * patternsPerSecond;
        if (time > options.to) break;
        renderShowFrame(static_cast<float>(time), pixels.data());
        char name[32];
        std::snprintf(name, sizeof name, "/%06ld.png", frame);
        const std::string path = options.out + name;
        if (!writePng(path.c_str(), pixels.data(), options.width, options.height)) {
            std::fprintf(stderr, "ostravel-render: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
