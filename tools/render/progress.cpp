// Progress reports: frames done of the total, frames a second and the time left.
#include "progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {
// A terminal redraws cheaply; a log file should not fill with a line a frame.
constexpr double kTerminalInterval = 0.25;
// On a log, one line every five seconds. For example, a 10-minute render writes about 120 lines.
constexpr double kLogInterval = 5.0;
constexpr int kBarWidth = 30;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest whole second; zero or negative input gives 0:00. Under an hour the result
// is m:ss, otherwise h:mm:ss. For example, 3725.4 s rounds to 3725 and prints 1:02:05.
void formatDuration(double seconds, char* text, size_t size) {
    const long whole = seconds > 0.0 ? static_cast<long>(seconds + 0.5) : 0;
    if (whole >= 3600)
        std::snprintf(text, size, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, size, "%ld:%02ld", whole / 60, whole % 60);
}

// Time left is the remaining frames divided by the average fps so far. With no elapsed time, fps
// is 0 and the time shows 0:00. A finished report shows the elapsed time instead.
void printReport(const Progress& progress, int64_t done, double elapsed, bool finished) {
    const double fps = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    char time[32];
    if (finished)
        formatDuration(elapsed, time, sizeof time);
    else
        formatDuration(fps > 0.0 ? static_cast<double>(progress.total - done) / fps : 0.0, time, sizeof time);
    const char* label = finished ? "taken" : "left";
    if (progress.terminal) {
        char bar[kBarWidth + 1];
        // The bar fills in proportion to the frames done: 150 of 600 frames gives 0.25 × 30 = 7
        // '#' marks. A total of zero leaves the bar empty.
        const int filled =
            progress.total > 0 ? static_cast<int>(static_cast<double>(done) / progress.total * kBarWidth) : 0;
        for (int i = 0; i < kBarWidth; i++)
            bar[i] = i < filled ? '#' : '.';
        bar[kBarWidth] = '\0';
        // \r returns to the start of the line and \033[K clears whatever is left of the previous,
        // longer line. Only the final report ends with a newline, so the bar redraws in place.
        std::fprintf(stderr, "\r[%s] %lld/%lld frames  %.1f fps  %s %s\033[K%s", bar,
                     static_cast<long long>(done), static_cast<long long>(progress.total), fps, time, label,
                     finished ? "\n" : "");
    } else {
        std::fprintf(stderr, "ostravel-render: %lld of %lld frames, %.1f fps, %s %s\n",
                     static_cast<long long>(done), static_cast<long long>(progress.total), fps, time, label);
    }
    std::fflush(stderr);
}
} // namespace

void startProgress(Progress* progress, int64_t total, bool quiet) {
    progress->total = total;
    progress->quiet = quiet;
    // The terminal check happens once here and decides both the format and the interval for every
    // later report.
    progress->terminal = isatty(STDERR_FILENO) != 0;
    progress->startSeconds = progress->lastReportSeconds = nowSeconds();
    // Only a terminal gets an immediate 0-frame bar; a log's first line waits for the interval.
    if (!quiet && progress->terminal) printReport(*progress, 0, 0.0, false);
}

void reportProgress(Progress* progress, int64_t done) {
    if (progress->quiet) return;
    const double now = nowSeconds();
    // Reports come no more often than the interval. Calls in between return without printing, so
    // calling after every frame stays cheap.
    if (now - progress->lastReportSeconds < (progress->terminal ? kTerminalInterval : kLogInterval)) return;
    progress->lastReportSeconds = now;
    printReport(*progress, done, now - progress->startSeconds, false);
}

void endProgress(Progress* progress, int64_t done) {
    if (progress->quiet) return;
    // The final report ignores the interval, so it always appears unless quiet is set.
    printReport(*progress, done, nowSeconds() - progress->startSeconds, true);
}
