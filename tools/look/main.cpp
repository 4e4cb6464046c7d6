// ostravel-look: the show's look figures. Draws the whole show in time order (as a range is drawn,
// so that the planet's trail builds as it plays) and prints, per sample and per scene, the mean
// luminance, its standard deviation across the frame and the near-white share against their
// floors, then the brightness pops of the stretch inside the opening's puff cloud.
// Usage: ostravel-look [--size WxH] [--from A] [--to B] [--step S] [--fps F] [--samples]
// With --fps the frames between the samples are drawn too, F a second of music, as a screen shows
// them. Without it they are drawn only where the planet's trail carries frames forward, at 60 a
// second: the trail keeps 97.5 % of the frame before, so how long it lasts depends on how many
// frames are drawn.
// Run it in the folder that holds datafile.dat.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame_renderer.h"
#include "look_figures.h"

namespace {

struct SceneSummary {
    int samples = 0, judged = 0, shortOfFloor = 0, shortInStretch = 0;
    double worstMean = 1e9, worstDeviation = 1e9, worstStretchDeviation = 1e9, worstWhite = 0.0;
    double worstMeanAt = 0, worstDeviationAt = 0, worstStretchDeviationAt = 0, worstWhiteAt = 0;
};

int usage() {
    std::fprintf(stderr,
                 "usage: ostravel-look [--size WxH] [--from A] [--to B] [--step S] [--fps F] [--samples]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int width = 640, height = 360;
    double from = 0.5, to = 26.9, step = 1.0 / 16.0;
    double fps = 0.0;
    bool samples = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 16 || height < 16)
                return usage();
        } else if (arg == "--from" && hasValue) {
            from = std::atof(argv[++i]);
        } else if (arg == "--to" && hasValue) {
            to = std::atof(argv[++i]);
        } else if (arg == "--step" && hasValue) {
            step = std::atof(argv[++i]);
        } else if (arg == "--fps" && hasValue) {
            fps = std::atof(argv[++i]);
        } else if (arg == "--samples") {
            samples = true;
        } else {
            return usage();
        }
    }
    if (!(step > 0.0) || to < from) return usage();
    if (!openOffscreenShow(width, height, 2, ContextChoice::Automatic, false)) return 1;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);

    const char* sceneOrder[] = {"opening", "planet", "hollow world", "finale"};
    std::map<std::string, SceneSummary> scenes;
    const int count = int(std::floor((to - from) / step + 1e-6)) + 1;
    if (samples) std::printf("time      mean   stdev  white  notes\n");
    for (int n = 0; n < count; ++n) {
        const double t = from + n * step;
        if (n > 0) {
            if (fps > 0.0)
                drawFramesBetween(t - step, t, fps);
            else
                drawFramesCarriedInto(t - step, t);
        }
        renderShowFrame(float(t), pixels.data());
        const look::FrameFigures f = look::measureFrame(pixels.data(), width, height);
        SceneSummary& s = scenes[look::sceneAt(t)];
        ++s.samples;
        const bool purposeful = look::isPurposeful(t);
        const look::Span* stretch = look::watchedStretchAt(t);
        std::string notes;
        if (purposeful) {
            notes = "drawn on purpose";
        } else {
            ++s.judged;
            const double floor = stretch ? look::kMinStretchDeviation : look::kMinDeviation;
            const bool dark = f.meanLuminance < look::kMinMeanLuminance;
            const bool flat = f.luminanceDeviation < floor;
            const bool white = f.nearWhiteShare > look::kMaxNearWhiteShare;
            if (dark || flat || white) {
                ++s.shortOfFloor;
                if (stretch) ++s.shortInStretch;
                notes = std::string(dark ? "DARK " : "") + (flat ? "FLAT " : "") + (white ? "WHITE " : "");
            }
            if (f.meanLuminance < s.worstMean) s.worstMean = f.meanLuminance, s.worstMeanAt = t;
            if (f.luminanceDeviation < s.worstDeviation)
                s.worstDeviation = f.luminanceDeviation, s.worstDeviationAt = t;
            if (stretch && f.luminanceDeviation < s.worstStretchDeviation)
                s.worstStretchDeviation = f.luminanceDeviation, s.worstStretchDeviationAt = t;
            if (f.nearWhiteShare > s.worstWhite) s.worstWhite = f.nearWhiteShare, s.worstWhiteAt = t;
            if (stretch) notes += std::string("[") + stretch->name + "]";
        }
        if (samples)
            std::printf("%-8.4f  %.3f  %.3f  %5.2f%%  %s\n", t, f.meanLuminance, f.luminanceDeviation,
                        f.nearWhiteShare * 100.0, notes.c_str());
    }

    if (fps > 0.0)
        std::printf("\nframes drawn at %.4g a second between the samples", fps);
    else
        std::printf("\nframes drawn at %.4g a second between the samples from %.4g to %.4g, where the trail "
                    "carries them forward",
                    kScreenFramesASecond, kTrailFrom, kTrailTo);
    std::printf(
        "\nwhole show %.4g to %.4g every %.4g pattern at %dx%d; floors: mean >= %.2f, deviation >= %.2f "
        "(>= %.2f in the watched stretches), near white <= %.0f %%\n",
        from, to, step, width, height, look::kMinMeanLuminance, look::kMinDeviation,
        look::kMinStretchDeviation, look::kMaxNearWhiteShare * 100.0);
    for (const char* name : sceneOrder) {
        auto it = scenes.find(name);
        if (it == scenes.end()) continue;
        const SceneSummary& s = it->second;
        std::printf("%-13s %3d samples, %3d judged, %3d short of a floor (%d in watched stretches)", name,
                    s.samples, s.judged, s.shortOfFloor, s.shortInStretch);
        if (s.judged == 0) {
            std::printf("\n");
            continue;
        }
        std::printf("; worst mean %.3f at %.4g, worst deviation %.3f at %.4g", s.worstMean, s.worstMeanAt,
                    s.worstDeviation, s.worstDeviationAt);
        if (s.worstStretchDeviation < 1e9)
            std::printf(", in stretches %.3f at %.4g", s.worstStretchDeviation, s.worstStretchDeviationAt);
        std::printf(", most near white %.2f %% at %.4g\n", s.worstWhite * 100.0, s.worstWhiteAt);
    }

    // Pops inside the puff cloud: frames every 1/64 pattern from 3.2 to 3.7, drawn in order.
    const double popFrom = 3.2, popTo = 3.7, popStep = 1.0 / 64.0;
    std::vector<double> times, means;
    for (double t = popFrom; t <= popTo + 1e-9; t += popStep) {
        renderShowFrame(float(t), pixels.data());
        times.push_back(t);
        means.push_back(look::measureFrame(pixels.data(), width, height).meanLuminance);
    }
    int offBeat = 0;
    std::printf("pops from %.4g to %.4g every 1/64 pattern:", popFrom, popTo);
    for (int i : look::findPops(means)) {
        const bool onBeat = look::jumpIsOnTheBeat(times[size_t(i)], times[size_t(i) + 1]);
        offBeat += !onBeat;
        std::printf(" %.4f->%.4f (%+.3f%s)", times[size_t(i)], times[size_t(i) + 1],
                    means[size_t(i) + 1] - means[size_t(i)], onBeat ? ", on the beat" : "");
    }
    std::printf("\n%d off the beat\n", offBeat);
    return 0;
}
