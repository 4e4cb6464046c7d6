// The fixed schedule of texts: when the title, the credits and the greetings show which line.
#include "scenes/timeline_schedule.h"

#include <algorithm>
#include <cmath>

const char greetingNames[kGreetingCount][17] = {
    "                ", "quorvel         ", "dranthic        ", "velsomir        ",
    "kestrune        ", "tolvash         ", "gribbent        ", "sarnoth         ",
    "pellucine       ", "voskamer        ", "zindrel         ", "hathrune        ",
    "brennomi        ", "                ", "                ", "                ",
};

const char* titleLineAt(float t, float* phase) {
    if (t < 1.0f || t >= 4.0f) return nullptr;
    const float u = t - 1.0f;
    // Each line takes one pattern (wiping in, then out) and then half a pattern of nothing.
    const float p = std::clamp(std::fmod(u, 1.5f), 0.0f, 1.0f);
    *phase = p;
    if (p >= 1.0f) return nullptr;
    return u < 1.5f ? "vaskorine" : "qrn-05: ostravel";
}

bool creditLinesAt(float t, const char** role, const char** name) {
    if (t < 5.0f || t >= 7.0f) return false;
    const float v = t - 5.0f;
    if (v < 0.125f || v >= 2.25f) return false;
    *role = " ";
    *name = " ";
    if (v >= 0.125f && v < 1.125f) *role = "music";
    if (v >= 0.25f && v < 1.25f) *name = "tessmire";
    if (v >= 1.125f && v < 2.125f) *role = "visuals";
    if (v >= 1.25f && v < 2.25f) *name = "orvelt";
    return true;
}

void greetingLinesAt(float x, int32_t* lineA, float* phaseA, int32_t* lineB, float* phaseB) {
    const float d = 2.0f * x;
    const float e = d + 0.5f;
    const int32_t a = 2 * static_cast<int32_t>(std::floor(d));
    const int32_t b = std::max(2 * static_cast<int32_t>(std::floor(e)) - 1, 0);
    // The list is only drawn for x in [0, 4); clamping keeps a stray time inside the table.
    *lineA = std::clamp(a, 0, kGreetingCount - 1);
    *lineB = std::clamp(b, 0, kGreetingCount - 1);
    *phaseA = std::fmod(d, 1.0f);
    *phaseB = std::fmod(e, 1.0f);
}
