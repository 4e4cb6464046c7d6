// Parsing of the offline renderer's command line.
#include "render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/music.h"

namespace {
// Accepts only text that is wholly one finite number. Empty text, trailing characters, "inf",
// "nan" and overflow are all rejected, and *value is left unchanged on failure.
bool parseFloat(const char* text, float* value) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text, &end);
    // An underflow (a tiny time such as 1e-40) is a number all the same; an overflow is not.
    const bool underflow = errno == ERANGE && std::fabs(v) < 1.0f;
    // For example, "1e-40" sets ERANGE but yields a value below 1 and is accepted. "1e40"
    // overflows to infinity, its magnitude is not below 1, so it is rejected.
    if ((errno != 0 && !underflow) || end == text || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// The bound of ±1000000 keeps the cast to int from overflowing.
bool parseInt(const char* text, int* value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

// One side of a size: digits only, read without overflow.
bool parseSide(const char* text, const char** end, long* side) {
    // Requiring a digit first rejects the sign and leading whitespace that strtol would otherwise
    // accept.
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* after = nullptr;
    *side = std::strtol(text, &after, 10);
    *end = after;
    // ERANGE here means a digit string too long for long.
    return errno == 0;
}

// For "1280x720", the first side stops at 'x' with 1280 and the second ends at '\0' with 720.
// "1280x" fails because the second side starts at '\0', which is not a digit.
bool parseSize(const char* text, int* width, int* height) {
    long w = 0, h = 0;
    const char* end = nullptr;
    if (!parseSide(text, &end, &w) || *end != 'x' || !parseSide(end + 1, &end, &h) || *end != '\0')
        return false;
    // Large enough to hold the text and the loading bar, small enough for llvmpipe's limits.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The extension of the path's last component without its dot, or "" when it has none (a leading
// dot names a hidden file, not an extension).
std::string extensionOf(const std::string& path) {
    // Examples: "out/Clip.MP4" gives "mp4". "dir.v2/frames" gives "" because the last dot lies
    // before the last slash. ".hidden" gives "" because the dot is at start. "a." gives "" because
    // nothing follows the dot.
    const size_t slash = path.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= start || dot + 1 == path.size()) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

VideoFormat videoFormatOf(const std::string& extension) {
    if (extension == "mp4") return VideoFormat::Mp4;
    if (extension == "mkv") return VideoFormat::Matroska;
    if (extension == "webm") return VideoFormat::WebM;
    return VideoFormat::None;
}

// The highest quality number each encoder accepts: x264's CRF runs 0..51, libvpx's 0..63.
int maximumCrf(VideoFormat format) {
    // x264 applies to .mp4 and .mkv, and libvpx to .webm.
    return format == VideoFormat::WebM ? 63 : 51;
}
// Visually clean for the show's hard outlines without bloating the file.
int defaultCrf(VideoFormat format) {
    return format == VideoFormat::WebM ? 28 : 18;
}

// The loop handles these four flags before it calls takesValue, so there the call is true for
// every other argument. As a result, an unknown option given last is reported as missing a value
// rather than unknown.
bool takesValue(const char* arg) {
    return std::strcmp(arg, "--whole") != 0 && std::strcmp(arg, "--quiet") != 0 &&
           std::strcmp(arg, "--stats") != 0 && std::strcmp(arg, "--help") != 0;
}
// A contact sheet's command line: a range and a step, and none of the other outputs' options.
bool finishSheetOptions(RenderOptions* options, const std::string& sheet, bool haveTime, bool haveFromTo,
                        bool haveFps, bool haveStep, std::string* error) {
    // A --step with no --sheet arrives here and is turned away.
    if (sheet.empty()) {
        *error = "--step is for a contact sheet: give --sheet FILE.png";
        return false;
    }
    if (!haveStep) {
        *error = "a contact sheet needs --step S (patterns from one tile to the next)";
        return false;
    }
    // crf >= 0 means --crf was given, since the field stays -1 otherwise.
    if (haveTime || haveFps || !options->out.empty() || options->stats || options->crf >= 0) {
        *error = "a contact sheet takes --from A --to B (or --whole) and --step S, not --time, --fps, "
                 "--out, --stats or --crf";
        return false;
    }
    // This rejects both --whole with --from/--to and neither of them. Because haveFromTo needs
    // both --from and --to, giving only one of them counts as neither.
    if (options->whole == haveFromTo) {
        *error = "a contact sheet needs --from A --to B, or --whole";
        return false;
    }
    if (options->to < options->from) {
        *error = "--to must not be before --from";
        return false;
    }
    // The tile count is (to - from) / step. For example, 0 to 10 at step 0.5 gives 20 tiles.
    // Parsing guarantees step > 0, so there is no division by zero. With --whole, from and to are
    // still 0 at this point, so this check passes.
    if ((static_cast<double>(options->to) - options->from) / options->step >= kMaxRangeFrames) {
        *error = "the range has too many frames (at most " + std::to_string(kMaxRangeFrames) + ")";
        return false;
    }
    // The sheet path takes the place of --out, so later code reads options->out for every output
    // kind.
    options->single = false;
    options->out = sheet;
    options->output = OutputKind::Sheet;
    return true;
}
} // namespace

const char* renderUsage() {
    return "usage: ostravel-render (--time T | --from A --to B --fps F | --whole --fps F) [--size WxH]\n"
           "                      [--shape 4:3|16:10|16:9] [--detail default|full] [--crf N] [--quiet]\n"
           "                      [--context auto|egl|window] [--stats] --out PATH\n"
           "       ostravel-render (--from A --to B | --whole) --step S [--size WxH] ... --sheet FILE.png\n"
           "Renders the frames the show displays at the given demo times (in patterns of 16 beats)\n"
           "into PNG files or a video file with the soundtrack, with no window on screen and no X\n"
           "server needed.\n"
           "  --time T        one frame at demo time T; --out names the PNG file\n"
           "  --from A --to B --fps F\n"
           "                  the frames from A up to B at F frames per second of music, in order;\n"
           "                  --out names a video file (.mp4, .mkv or .webm) that receives them with\n"
           "                  the soundtrack of the same range, or else a folder that receives\n"
           "                  000000.png, 000001.png, ...\n"
           "  --whole         the range from 0 to the end of the music (with --fps F)\n"
           "  --size WxH      the picture size in pixels (default 1280x720; even for a video)\n"
           "  --shape S       the monitor shape 4:3, 16:10 or 16:9 (default 16:9)\n"
           "  --detail D      default: the scenes are drawn at the show's own picture size (at most\n"
           "                  1024x512) and scaled up, as on screen; full: at the output size\n"
           "  --crf N         video quality, lower is better: H.264 in .mp4/.mkv 0-51 (default 18),\n"
           "                  VP9 in .webm 0-63 (default 28)\n"
           "  --quiet         no progress report for a range\n"
           "  --context C     how the GL context is made: auto (EGL, else the window system),\n"
           "                  egl or window\n"
           "  --stats         for a range: print per scene window and for the whole range the median,\n"
           "                  95th percentile and worst frame time, the drawing thread's CPU time\n"
           "                  and its wait for the driver, and heap allocations per frame; --out is\n"
           "                  then optional (without it nothing is written)\n"
           "  --out PATH      where the frames go\n"
           "  --sheet FILE.png --step S\n"
           "                  a contact sheet instead: the frames from A up to B every S patterns, drawn\n"
           "                  in order, as tiles of --size (say 160x90) on one PNG, each labelled with\n"
           "                  its demo time\n"
           "  --help          this text\n"
           "Run it in the folder that holds datafile.dat.\n";
}

// A repeated option overwrites the earlier value. --help returns true at once, skipping every
// later argument and every check below.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error) {
    bool haveTime = false, haveFrom = false, haveTo = false, haveFps = false, haveStep = false;
    std::string sheet;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            options->help = true;
            return true;
        }
        if (std::strcmp(arg, "--whole") == 0) {
            options->whole = true;
            continue;
        }
        if (std::strcmp(arg, "--quiet") == 0) {
            options->quiet = true;
            continue;
        }
        if (std::strcmp(arg, "--stats") == 0) {
            options->stats = true;
            continue;
        }
        if (takesValue(arg) && i + 1 >= argc) {
            *error = std::string("missing value after ") + arg;
            return false;
        }
        // The value is consumed here whatever the option is. Unknown options are rejected below,
        // only after this step.
        const char* value = argv[++i];
        bool ok = true;
        if (std::strcmp(arg, "--time") == 0)
            ok = haveTime = parseFloat(value, &options->time);
        else if (std::strcmp(arg, "--from") == 0)
            ok = haveFrom = parseFloat(value, &options->from);
        else if (std::strcmp(arg, "--to") == 0)
            ok = haveTo = parseFloat(value, &options->to);
        else if (std::strcmp(arg, "--step") == 0)
            ok = haveStep = parseFloat(value, &options->step) && options->step > 0.0f;
        else if (std::strcmp(arg, "--fps") == 0)
            ok = haveFps = parseFloat(value, &options->fps) && options->fps > 0.0f && options->fps <= 1000.0f;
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
        } else if (std::strcmp(arg, "--detail") == 0) {
            // Any value other than "full" leaves fullDetail false, and the ok check rejects
            // anything other than the two accepted words.
            ok = std::strcmp(value, "default") == 0 || std::strcmp(value, "full") == 0;
            options->fullDetail = std::strcmp(value, "full") == 0;
        } else if (std::strcmp(arg, "--crf") == 0) {
            // Only non-negative values are accepted, so -1 keeps meaning that no --crf was given.
            ok = parseInt(value, &options->crf) && options->crf >= 0;
        } else if (std::strcmp(arg, "--context") == 0) {
            if (std::strcmp(value, "auto") == 0)
                options->context = ContextChoice::Automatic;
            else if (std::strcmp(value, "egl") == 0)
                options->context = ContextChoice::Egl;
            else if (std::strcmp(value, "window") == 0)
                options->context = ContextChoice::Window;
            else
                ok = false;
        } else if (std::strcmp(arg, "--out") == 0) {
            options->out = value;
            // An empty --out is refused, so an empty out later always means that no --out was
            // given.
            ok = !options->out.empty();
        } else if (std::strcmp(arg, "--sheet") == 0) {
            sheet = value;
            // The extension test is case-insensitive, so "Sheet.PNG" is accepted.
            ok = extensionOf(sheet) == "png";
        } else {
            *error = std::string("unknown option ") + arg;
            return false;
        }
        if (!ok) {
            *error = std::string("bad value for ") + arg + ": " + value;
            return false;
        }
    }
    // Either --sheet or --step switches to the contact sheet rules. The checks below apply only to
    // the other outputs.
    if (!sheet.empty() || haveStep)
        return finishSheetOptions(options, sheet, haveTime, haveFrom && haveTo, haveFps, haveStep, error);
    // Any of --from, --to, --fps or --whole makes this a range. So --time together with --fps is
    // rejected even though fps has a default of 30.
    const bool range = haveFrom || haveTo || haveFps || options->whole;
    if (haveTime && range) {
        *error = "give either --time or --from/--to/--fps, not both";
        return false;
    }
    if (options->whole && (haveFrom || haveTo)) {
        *error = "--whole stands for --from and --to: give one or the other";
        return false;
    }
    // For example, --from 1 --to 2 without --fps fails here, as does --whole on its own.
    if (!haveTime && !(haveFps && (options->whole || (haveFrom && haveTo)))) {
        *error = "give --time T, or --from A --to B --fps F, or --whole --fps F";
        return false;
    }
    if (range && options->to < options->from) {
        *error = "--to must not be before --from";
        return false;
    }
    // The whole show is about 11 000 frames at 60 frames a second; a range far beyond that is a
    // typing error, not a capture, and would keep the renderer busy for good.
    if (range && !options->whole) {
        // A pattern is 16 beats, that is 960 / kSoundtrackBpm seconds. Dividing the pattern count
        // by kSoundtrackBpm / 960 gives seconds, and multiplying by fps gives frames. --whole
        // skips this check because its end is known only once the music is open.
        const double frames =
            (static_cast<double>(options->to) - options->from) / (kSoundtrackBpm / 960.0) * options->fps;
        if (frames >= kMaxRangeFrames) {
            *error = "the range has too many frames (at most " + std::to_string(kMaxRangeFrames) + ")";
            return false;
        }
    }
    // --stats with --from/--to/--fps and --time was already rejected above. This catches --stats
    // with --time alone.
    if (options->stats && haveTime) {
        *error = "--stats measures a range: give --from A --to B --fps F, or --whole --fps F";
        return false;
    }
    options->single = haveTime;
    // With no --out, only --stats is valid, and it writes no files.
    if (options->out.empty()) {
        if (options->stats) {
            options->output = OutputKind::Nothing;
            return true;
        }
        *error = "give --out PATH";
        return false;
    }

    // The extension alone decides the output: a known video extension, no extension for a folder,
    // and anything else is an error.
    const std::string extension = extensionOf(options->out);
    options->format = videoFormatOf(extension);
    if (options->single) {
        if (options->format != VideoFormat::None) {
            *error = "a video needs a range: --from A --to B --fps F, or --whole --fps F";
            return false;
        }
        options->output = OutputKind::SinglePng;
    } else if (options->format != VideoFormat::None) {
        options->output = OutputKind::Video;
    } else if (extension.empty()) {
        // "frames" becomes a folder of numbered PNGs. A single frame with any extension other than
        // a video one, such as .png, becomes one PNG.
        options->output = OutputKind::PngFolder;
    } else {
        *error = "unknown video format ." + extension +
                 " in --out: use .mp4, .mkv or .webm, or a folder name " +
                 "without an extension for PNG frames";
        return false;
    }

    if (options->output == OutputKind::Video) {
        // The encoders take 4:2:0 pictures, whose colour planes are half the size each way.
        if (options->width % 2 != 0 || options->height % 2 != 0) {
            *error = "a video needs an even width and height, not " + std::to_string(options->width) + "x" +
                     std::to_string(options->height);
            return false;
        }
        // The default is applied only to videos. Other outputs reject an explicit --crf below.
        if (options->crf < 0) options->crf = defaultCrf(options->format);
        if (options->crf > maximumCrf(options->format)) {
            *error = "--crf " + std::to_string(options->crf) + " is beyond this format's 0-" +
                     std::to_string(maximumCrf(options->format));
            return false;
        }
    } else if (options->crf >= 0) {
        *error = "--crf is for a video file (.mp4, .mkv or .webm)";
        return false;
    }
    return true;
}
