// Frame times and heap allocations over a range of the show, and the report --stats prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One frame as measured, from the start of timelineFrame (after the clock's seek) until glFinish returned:
// its wall time, the CPU time of the drawing thread (our code and the driver's work on that thread: state,
// vertices, set-up) and the rest, the time that thread waited for the driver's rasteriser threads (inside
// copies, reads and the final glFinish). Allocations are those made while drawing.
struct FrameRecord {
    float time; // demo time in patterns
    double totalMs;
    double cpuMs;
    uint64_t ourAllocations;
    uint64_t libraryAllocations;
};

// Draws the frame the show displays at demo time `time`, as renderShowFrame does but without the
// read-back, and measures it.
FrameRecord drawTimedShowFrame(float time);

// Reads the frame just drawn: width x height RGBA pixels, bottom row first.
void readShowFrame(int width, int height, uint8_t* pixels);

// Figures of a set of frame times in milliseconds. The nearest-rank 95th percentile.
struct FrameFigures {
    size_t frames;
    double median, percentile95, worst;
    double cpuMedian, waitMedian;
    double ourAllocationsPerFrame, libraryAllocationsPerFrame; // means
    uint64_t ourAllocationsMost;                               // in any one frame
};

// The figures of the records whose frame draws `scene` (a SceneId, or -1 for every record).
FrameFigures frameFigures(const FrameRecord* records, size_t count, int scene);

// The table: a line per scene window that has frames, then the whole range.
void printFrameStats(FILE* out, const FrameRecord* records, size_t count);
