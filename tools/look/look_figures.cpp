/*
 * Turns rendered RGBA frames into brightness figures and maps demo times, in patterns, onto named
 * spans and scenes. Fixed tables mark the moments exempt from the floors and the stretches held to
 * the higher deviation floor, and each lookup is a linear scan over half-open spans. findPops
 * works on a series of per-frame means measured here, and jumpIsOnTheBeat tests whether such a
 * jump can be excused by the beat.
 */
#include "look_figures.h"

#include <algorithm>
#include <cmath>

namespace look {

FrameFigures measureFrame(const uint8_t* rgba, int width, int height) {
    const size_t count = size_t(width) * size_t(height);
    double sum = 0.0, sumSquares = 0.0;
    size_t white = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + 4 * i;
        // Alpha is ignored. A pixel of 235,235,235 gives y of about 0.92 and also counts as near
        // white.
        const double y = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
        sum += y;
        sumSquares += y * y;
        white += p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
    }
    FrameFigures figures;
    if (count == 0) return figures;
    figures.meanLuminance = sum / double(count);
    // Computes the variance as E[y²] minus the square of the mean. Rounding can push this slightly
    // below zero for a flat frame, so it is clamped before the square root. An all-white frame
    // gives a mean of 1, a deviation of 0 and a near-white share of 1.
    figures.luminanceDeviation =
        std::sqrt(std::fmax(0.0, sumSquares / double(count) - figures.meanLuminance * figures.meanLuminance));
    figures.nearWhiteShare = double(white) / double(count);
    return figures;
}

const std::vector<Span>& purposefulMoments() {
    static const std::vector<Span> moments = {
        {3.5, 3.75, "cross-fade from the opening to the planet"},
        {12.0, 12.25, "the planet's strobe"},
        {14.0, 14.125, "the dip to black into the hollow world and its fade-in"},
        {17.75, 18.0, "cross-fade from the hollow world to the finale"},
        {18.0, 18.125, "finale beat flash"},
        {20.0, 20.125, "finale beat flash"},
        {22.0, 22.125, "finale beat flash"},
        {22.5, 22.625, "finale beat flash"},
        {23.0, 23.125, "finale beat flash"},
        {23.5, 23.625, "finale beat flash"},
        {24.0, 24.125, "finale beat flash"},
        {24.5, 24.625, "finale beat flash"},
        {25.0, 25.125, "finale beat flash"},
        {25.5, 25.625, "finale beat flash"},
        {26.0, 26.125, "finale beat flash"},
        {26.75, 27.5, "the fade to black"},
    };
    return moments;
}

bool isPurposeful(double time) {
    // The lower bound counts and the upper does not. Time 18.0 matches the beat flash but not the
    // cross-fade that ends there, and 3.75 matches nothing.
    for (const Span& span : purposefulMoments())
        if (time >= span.from && time < span.to) return true;
    return false;
}

const std::vector<Span>& watchedStretches() {
    static const std::vector<Span> stretches = {
        {0.5, 1.33, "opening: the dark start"},    {3.23, 3.63, "opening: inside the puff cloud"},
        {12.3, 13.9, "planet: the trail passage"}, {17.38, 17.56, "hollow world: the dive into the cube"},
        {22.1, 26.5, "finale: the spiked chain"},
    };
    return stretches;
}

// Returns the first match as a pointer into the static table, so it stays valid for the whole run.
const Span* watchedStretchAt(double time) {
    for (const Span& span : watchedStretches())
        if (time >= span.from && time < span.to) return &span;
    return nullptr;
}

const char* sceneAt(double time) {
    // The boundaries start each scene at its cross-fade or dip, so 3.6, inside the opening's
    // cross-fade, already counts as planet.
    if (time < 3.5) return "opening";
    if (time < 14.0) return "planet";
    if (time < 17.75) return "hollow world";
    return "finale";
}

// Uses one jump fewer than there are means, so fewer than two means gives no pops. With `around`
// of 0 every neighbour list is empty and nothing is reported.
std::vector<int> findPops(const std::vector<double>& means, int around) {
    std::vector<double> jumps;
    for (size_t i = 0; i + 1 < means.size(); ++i)
        jumps.push_back(std::fabs(means[i + 1] - means[i]));
    std::vector<int> pops;
    for (int i = 0; i < int(jumps.size()); ++i) {
        if (jumps[size_t(i)] < kMinPop) continue;
        std::vector<double> neighbours;
        for (int j = i - around; j <= i + around; ++j)
            if (j != i && j >= 0 && j < int(jumps.size())) neighbours.push_back(jumps[size_t(j)]);
        if (neighbours.empty()) continue;
        // The median: a few other pops nearby do not hide this one.
        std::sort(neighbours.begin(), neighbours.end());
        const size_t middle = neighbours.size() / 2;
        // Takes the middle value, or the mean of the two middle values. Neighbours 0.001, 0.002,
        // 0.003 and 0.02 give 0.0025, so a jump of 0.03 exceeds 0.0075 and counts as a pop. A
        // median of zero lets any jump of at least kMinPop through.
        const double typical =
            neighbours.size() % 2 ? neighbours[middle] : 0.5 * (neighbours[middle - 1] + neighbours[middle]);
        if (jumps[size_t(i)] > 3.0 * typical) pops.push_back(i);
    }
    return pops;
}

bool jumpIsOnTheBeat(double a, double b) {
    const double beat = 1.0 / 16.0;
    // Finds the first beat at or after `a`. The 1e-6 keeps an `a` lying on a beat from rounding up
    // to the next one: for a = 0.0625, 1 − 1e-6 rounds up to 1 and gives 0.0625. For a = 0.07 and
    // b = 0.08 the first beat is 0.125, so the result is false.
    const double first = std::ceil(a / beat - 1e-6) * beat;
    return first <= b + 1e-6;
}

} // namespace look
