// The offline renderer's command line.
#pragma once

#include <string>

// What --out asks for: one PNG, a folder of numbered PNGs, or a video file; nothing without --out
// (with --stats only); with --sheet a contact sheet of the range.
enum class OutputKind { SinglePng, PngFolder, Video, Nothing, Sheet };
// The container a video file's extension names, and with it the codecs.
enum class VideoFormat { None, Mp4, Matroska, WebM };
// How the GL context is made: EGL first with the window system as fallback, or one of them only.
enum class ContextChoice { Automatic, Egl, Window };

// The most frames one range may have: the whole show at 1000 frames a second stays below it.
inline constexpr long kMaxRangeFrames = 1'000'000;

struct RenderOptions {
    bool single = true; // --time T, else --from A --to B --fps F (or --whole --fps F)
    float time = 0.0f;  // demo time in patterns
    float from = 0.0f, to = 0.0f, fps = 30.0f;
    float step = 0.0f;  // --step: patterns from one tile of a contact sheet to the next
    bool whole = false; // --whole: from 0 to the end of the music, known once the music is open
    int width = 1280, height = 720;
    int shape = 2;   // 0 = 4:3, 1 = 16:10, 2 = 16:9
    std::string out; // the PNG file, for a range the folder, or the video file; for --sheet the sheet
    OutputKind output = OutputKind::SinglePng;
    VideoFormat format = VideoFormat::None;
    int crf = -1;            // video quality; -1 until set, then the format's default
    bool fullDetail = false; // --detail full: scenes drawn at the output size
    bool quiet = false;
    bool stats = false; // --stats: frame times and allocations of the range, on standard output
    ContextChoice context = ContextChoice::Automatic;
    bool help = false;
};

// Parses argv; on a bad command line returns false with the reason in error.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error);

// The --help text.
const char* renderUsage();
