// Counts of heap allocations, split by who asked: the program's own code or the libraries it
// loads (the GL driver above all).
#pragma once

#include <cstdint>

struct AllocationCounts {
    uint64_t ours;      // operator new and malloc calls made from the program's own code
    uint64_t libraries; // the same calls made from shared libraries: the driver, its compiler, SDL
};

// The totals since the program started. Differences of two readings count what happened in
// between, on every thread. In a build with the address sanitizer the C library's allocator is
// the sanitizer's, and only operator new is counted.
AllocationCounts allocationCounts();
