// The progress of a range on standard error: a bar updated in place on a terminal, a plain line
// every few seconds otherwise.
#pragma once

#include <cstdint>

struct Progress {
    int64_t total = 0;
    bool quiet = false;
    bool terminal = false;
    double startSeconds = 0.0;
    double lastReportSeconds = 0.0;
};

void startProgress(Progress* progress, int64_t total, bool quiet);
// After each frame: done frames of the total.
void reportProgress(Progress* progress, int64_t done);
// The last report, with the whole time taken.
void endProgress(Progress* progress, int64_t done);
