// Timing and counting of the show's frames for --stats.
#include "frame_stats.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "allocation_counter.h"
#include "render/render_state.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"
#include "sound/music.h"

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of the calling thread alone, so work on the driver's other threads is left out; the
// result of clock_gettime is not checked, and on failure `now` stays zero.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Scene -1 matches every time; otherwise the frame counts when any call in the plan at that time
// draws the scene.
bool drawsScene(float time, int scene) {
    if (scene < 0) return true;
    const FramePlan plan = framePlanAt(time);
    for (int32_t i = 0; i < plan.callCount; i++)
        if (static_cast<int>(plan.calls[i].scene) == scene) return true;
    return false;
}

// Sorts the vector in place, so the caller's order is lost. It needs at least one value: e.g. {3,
// 1, 2} gives 2, and {4, 1, 3, 2} gives 2.5.
double median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Window {
    const char* name;
    int scene;
};
constexpr Window kWindows[] = {{"opening", static_cast<int>(SceneId::Opening)},
                               {"planet", static_cast<int>(SceneId::Planet)},
                               {"hollow world", static_cast<int>(SceneId::HollowWorld)},
                               {"finale", static_cast<int>(SceneId::Finale)},
                               {"whole range", -1}};
} // namespace

FrameRecord drawTimedShowFrame(float time) {
    FrameRecord record{};
    record.time = time;
    // The seek stands in for the clock running on and is the renderer's own work, not the frame's.
    seekDemo(time);
    // Read after the seek, so the seek's own allocations stay out of the frame's counts; the
    // counters include allocations on every thread.
    const AllocationCounts before = allocationCounts();
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMilliseconds();
    timelineFrame();
    finishDrawing();
    const double cpuEnd = threadCpuMilliseconds();
    const Clock::time_point finished = Clock::now();
    const AllocationCounts after = allocationCounts();
    record.totalMs = millisecondsBetween(start, finished);
    record.cpuMs = cpuEnd - cpuStart;
    record.ourAllocations = after.ours - before.ours;
    record.libraryAllocations = after.libraries - before.libraries;
    return record;
}

void readShowFrame(int width, int height, uint8_t* pixels) {
    readScreenPixels(width, height, pixels);
}

FrameFigures frameFigures(const FrameRecord* records, size_t count, int scene) {
    FrameFigures figures{};
    std::vector<double> totals, cpus, waits;
    uint64_t ours = 0, libraries = 0;
    for (size_t i = 0; i < count; i++) {
        const FrameRecord& r = records[i];
        // Records of frames that do not draw the window's scene add nothing to any figure.
        if (!drawsScene(r.time, scene)) continue;
        totals.push_back(r.totalMs);
        cpus.push_back(r.cpuMs);
        // Wait is whatever part of the wall time was not the drawing thread's CPU time.
        waits.push_back(r.totalMs - r.cpuMs);
        ours += r.ourAllocations;
        libraries += r.libraryAllocations;
        figures.ourAllocationsMost = std::max(figures.ourAllocationsMost, r.ourAllocations);
    }
    figures.frames = totals.size();
    // With no matching frames only the zero count is filled in, and median is never called on an
    // empty vector.
    if (totals.empty()) return figures;
    // median sorts `totals`, and the percentile and worst below rely on that ascending order.
    figures.median = median(totals);
    // Nearest rank: the smallest time that at least 95 % of the frames do not exceed.
    const size_t rank = (totals.size() * 95 + 99) / 100;
    figures.percentile95 = totals[rank - 1];
    figures.worst = totals.back();
    figures.cpuMedian = median(cpus);
    figures.waitMedian = median(waits);
    // Means over the matching frames only, the divisor being at least one here.
    figures.ourAllocationsPerFrame = static_cast<double>(ours) / static_cast<double>(figures.frames);
    figures.libraryAllocationsPerFrame = static_cast<double>(libraries) / static_cast<double>(figures.frames);
    return figures;
}

void printFrameStats(FILE* out, const FrameRecord* records, size_t count) {
    std::fprintf(out, "%-12s %6s %8s %8s %8s %8s %8s %12s %12s\n", "window", "frames", "median", "p95",
                 "worst", "cpu", "wait", "ours/frame", "driver/frame");
    for (const Window& window : kWindows) {
        const FrameFigures f = frameFigures(records, count, window.scene);
        // A scene with no frames in the measured range gets no line.
        if (f.frames == 0) continue;
        std::fprintf(out, "%-12s %6zu %8.1f %8.1f %8.1f %8.1f %8.1f %12.2f %12.1f\n", window.name, f.frames,
                     f.median, f.percentile95, f.worst, f.cpuMedian, f.waitMedian, f.ourAllocationsPerFrame,
                     f.libraryAllocationsPerFrame);
    }
    // A legend for the columns follows the table.
    std::fprintf(
        out, "Frame times in milliseconds, from the frame's start to glFinish: median, 95th percentile and\n"
             "worst; cpu is the median CPU time of the drawing thread (our code and the driver's work on\n"
             "it), wait the median time it waited for the driver's rasteriser threads. Heap allocations\n"
             "per frame: made by our own code, and by the libraries (the GL driver above all).\n");
}
