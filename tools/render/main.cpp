// ostravel-render: writes the show's frames at given demo times as PNG files or as a video file
// with the soundtrack.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/pack.h"
#include "frame_renderer.h"
#include "frame_stats.h"
#include "platform/music_stream.h"
#include "platform/platform.h"
#include "png_writer.h"
#include "progress.h"
#include "render_options.h"
#include "sheet_writer.h"
#include "sound/music.h"
#include "video_writer.h"

namespace {
// The capture in progress. A fatal error in the show's own code exits from where it happens; the
// unfinished file goes with the process all the same.
VideoWriter* unfinishedVideo = nullptr;

void removeUnfinishedVideo() {
    if (unfinishedVideo && !unfinishedVideo->temporaryPath.empty())
        std::remove(unfinishedVideo->temporaryPath.c_str());
}

// The shell's convention for a run ended by a signal.
int stoppedStatus() {
    return 128 + platformStopSignal();
}

// The demo time of frame n of a range: frames at fps frames a second of music from `from`.
double frameTime(const RenderOptions& options, int64_t frame) {
    // The soundtrack's tempo, set when the show opened its music: 16 beats a pattern.
    const double patternsPerSecond = musicBpm / 60.0 / 16.0;
    return options.from + static_cast<double>(frame) / options.fps * patternsPerSecond;
}

int64_t countFrames(const RenderOptions& options) {
    int64_t frames = 0;
    while (frameTime(options, frames) <= options.to)
        frames++;
    return frames;
}

// Sound frames of the soundtrack from the range's start to the end of frame n.
int64_t soundFramesUntil(const RenderOptions& options, int64_t frame) {
    return static_cast<int64_t>(static_cast<double>(frame) / options.fps * kSoundMixRate + 0.5);
}

int renderSingle(const RenderOptions& options, std::vector<uint8_t>& pixels) {
    renderShowFrame(options.time, pixels.data());
    if (!writePng(options.out.c_str(), pixels.data(), options.width, options.height)) {
        std::fprintf(stderr, "ostravel-render: cannot write %s\n", options.out.c_str());
        return 1;
    }
    return 0;
}

// With --stats every frame of the range is measured; the records are printed at the end.
std::vector<FrameRecord> frameRecords;

// Frame n of the range, read into pixels unless the range only measures.
void renderRangeFrame(const RenderOptions& options, int64_t frame, std::vector<uint8_t>& pixels) {
    const float time = static_cast<float>(frameTime(options, frame));
    if (!options.stats) {
        renderShowFrame(time, pixels.data());
        return;
    }
    frameRecords.push_back(drawTimedShowFrame(time));
    if (options.output != OutputKind::Nothing) readShowFrame(options.width, options.height, pixels.data());
}

int measureRange(const RenderOptions& options, std::vector<uint8_t>& pixels) {
    const int64_t total = countFrames(options);
    for (int64_t frame = 0; frame < total; frame++) {
        if (platformStopSignal()) return stoppedStatus();
        renderRangeFrame(options, frame, pixels);
    }
    return 0;
}

int renderFolder(const RenderOptions& options, std::vector<uint8_t>& pixels) {
    const int64_t total = countFrames(options);
    Progress progress;
    startProgress(&progress, total, options.quiet);
    // Frames in order, so that what the scenes carry from frame to frame is what a viewer sees.
    for (int64_t frame = 0; frame < total; frame++) {
        if (platformStopSignal()) return stoppedStatus();
        renderRangeFrame(options, frame, pixels);
        char name[32];
        std::snprintf(name, sizeof name, "/%06lld.png", static_cast<long long>(frame));
        const std::string path = options.out + name;
        if (!writePng(path.c_str(), pixels.data(), options.width, options.height)) {
            std::fprintf(stderr, "ostravel-render: cannot write %s\n", path.c_str());
            return 1;
        }
        reportProgress(&progress, frame + 1);
    }
    endProgress(&progress, total);
    return 0;
}

// The demo time of tile n of a contact sheet.
double tileTime(const RenderOptions& options, int64_t tile) {
    return static_cast<double>(options.from) + static_cast<double>(tile) * options.step;
}

int64_t countTiles(const RenderOptions& options) {
    // A step that divides the range up to rounding still reaches its end.
    const double end = static_cast<double>(options.to) + options.step * 1e-3;
    int64_t tiles = 0;
    while (tileTime(options, tiles) <= end)
        tiles++;
    return tiles;
}

int renderSheet(const RenderOptions& options, std::vector<uint8_t>& pixels) {
    const int64_t total = countTiles(options);
    ContactSheet sheet;
    std::string error;
    if (!openSheet(&sheet, static_cast<int>(total), options.width, options.height, &error)) {
        std::fprintf(stderr, "ostravel-render: %s\n", error.c_str());
        return 1;
    }
    Progress progress;
    startProgress(&progress, total, options.quiet);
    // Tiles in order, as a range's frames, with the frames a screen shows between them where the
    // trail carries frames forward, so that what the scenes carry over is what a viewer sees.
    for (int64_t tile = 0; tile < total; tile++) {
        if (platformStopSignal()) {
            closeSheet(&sheet);
            return stoppedStatus();
        }
        const double time = tileTime(options, tile);
        if (tile > 0) drawFramesCarriedInto(tileTime(options, tile - 1), time);
        renderShowFrame(static_cast<float>(time), pixels.data());
        placeSheetTile(&sheet, static_cast<int>(tile), pixels.data(), sheetTimeLabel(time).c_str());
        reportProgress(&progress, tile + 1);
    }
    if (!writeSheet(&sheet, options.out.c_str())) {
        std::fprintf(stderr, "ostravel-render: cannot write %s\n", options.out.c_str());
        return 1;
    }
    endProgress(&progress, total);
    return 0;
}

int renderVideo(const RenderOptions& options, std::vector<uint8_t>& pixels, VideoWriter* writer) {
    const int64_t total = countFrames(options);
    // The soundtrack of the range, its first sample at the range's first frame; silence past the
    // end of the music.
    const int64_t soundFrames = soundFramesUntil(options, total);
    std::vector<int16_t> sound(static_cast<size_t>(soundFrames) * 2, 0);
    readMusic(options.from, sound.data(), static_cast<int32_t>(soundFrames));

    std::string error;
    Progress progress;
    startProgress(&progress, total, options.quiet);
    for (int64_t frame = 0; frame < total; frame++) {
        if (platformStopSignal()) {
            abandonVideo(writer);
            return stoppedStatus();
        }
        renderRangeFrame(options, frame, pixels);
        const int64_t soundStart = soundFramesUntil(options, frame);
        const int64_t soundEnd = soundFramesUntil(options, frame + 1);
        if (!writeVideoFrame(writer, pixels.data(), &error) ||
            !writeAudio(writer, sound.data() + soundStart * 2, static_cast<int32_t>(soundEnd - soundStart),
                        &error)) {
            std::fprintf(stderr, "ostravel-render: %s\n", error.c_str());
            abandonVideo(writer);
            return 1;
        }
        reportProgress(&progress, frame + 1);
    }
    if (platformStopSignal()) {
        abandonVideo(writer);
        return stoppedStatus();
    }
    if (!finishVideo(writer, &error)) {
        std::fprintf(stderr, "ostravel-render: %s\n", error.c_str());
        return 1;
    }
    endProgress(&progress, total);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    platformKeepFreedMemory();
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
    if (options.output == OutputKind::PngFolder && mkdir(options.out.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "ostravel-render: cannot create the folder %s: %s\n", options.out.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Ctrl-C (or SIGTERM) ends a run between frames, so that only whole files are left.
    platformCatchStopSignals();
    // A missing or foreign pack stops the run before any file is opened.
    packCheck();
    // The file opens before the show starts up, so that a path it cannot write fails at once.
    // Static: the exit handler below still finds it after main has returned.
    static VideoWriter writer;
    if (options.output == OutputKind::Video &&
        !openVideoWriter(&writer, options.out, options.format, options.width, options.height, options.fps,
                         options.crf, kSoundMixRate, &error)) {
        std::fprintf(stderr, "ostravel-render: %s\n", error.c_str());
        return 1;
    }
    unfinishedVideo = &writer;
    std::atexit(removeUnfinishedVideo);
    if (!openOffscreenShow(options.width, options.height, options.shape, options.context,
                           options.fullDetail)) {
        abandonVideo(&writer);
        return 1;
    }
    // Start-up takes seconds: a stop asked for meanwhile is honoured before the first frame.
    if (platformStopSignal()) {
        abandonVideo(&writer);
        return stoppedStatus();
    }
    if (options.whole) {
        options.from = 0.0f;
        options.to = static_cast<float>(musicLengthPatterns());
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(options.width) * options.height * 4);
    if (options.stats) frameRecords.reserve(static_cast<size_t>(countFrames(options)));
    int status = 1;
    switch (options.output) {
    case OutputKind::SinglePng:
        return renderSingle(options, pixels);
    case OutputKind::PngFolder:
        status = renderFolder(options, pixels);
        break;
    case OutputKind::Video:
        status = renderVideo(options, pixels, &writer);
        break;
    case OutputKind::Nothing:
        status = measureRange(options, pixels);
        break;
    case OutputKind::Sheet:
        status = renderSheet(options, pixels);
        break;
    }
    if (status == 0 && options.stats) printFrameStats(stdout, frameRecords.data(), frameRecords.size());
    return status;
}
