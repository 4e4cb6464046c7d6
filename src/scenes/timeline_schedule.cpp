// The fixed schedule of texts: when the title, the credits and the greetings show which line.
#include "scenes/timeline_schedule.h"

#include <algorithm>
#include <cmath>

#include "render/math_helpers.h"
#include "scenes/scenes.h"

namespace {
// The planet's intro ease pair: each half starts at its own moment, e1 with the planet alone on
// screen and e0 an eighth of a pattern later.
constexpr float kEaseStart0 = 3.875f;
constexpr float kEaseStart1 = kOpeningEnd;

SceneCall sceneCall(SceneId scene, float localTime, int32_t captureFlags) {
    return SceneCall{scene, localTime, false, {0.0f, 0.0f}, captureFlags};
}
} // namespace

FramePlan framePlanAt(float t) {
    FramePlan plan{};
    if (t < kOpeningEnd)
        plan.calls[plan.callCount++] =
            sceneCall(SceneId::Opening, t, t >= kOpeningFadeStart ? SCENE_COPY_OUT : 0);
    if (t >= kOpeningFadeStart && t < kHollowWorldStart) {
        SceneCall call = sceneCall(SceneId::Planet, t - kPlanetOrigin, 0);
        call.hasExtra = true;
        // The products are rounded to float before the ease, as the scene expects.
        call.extra[0] = t < kEaseStart0 ? 0.0f : wobbleEase((t - kEaseStart0) * 4.0f, 32.0f);
        call.extra[1] = t < kEaseStart1 ? 0.0f : wobbleEase((t - kEaseStart1) * 4.0f, 32.0f);
        plan.calls[plan.callCount++] = call;
        // The opening's captured last picture fades out over the planet, from 1 to 0.
        if (t < kOpeningEnd) {
            plan.crossFade = true;
            plan.fadeBrightness = 1.0f - (t - kOpeningFadeStart) * 4.0f;
        }
    }
    if (t >= kHollowWorldStart && t < kHollowWorldEnd)
        plan.calls[plan.callCount++] =
            sceneCall(SceneId::HollowWorld, t - kHollowWorldStart, t >= kFinaleStart ? SCENE_COPY_OUT : 0);
    if (t >= kFinaleStart) {
        plan.calls[plan.callCount++] = sceneCall(SceneId::Finale, t - kHollowWorldEnd, 0);
        // The hollow world's last picture stays half visible until the finale's first beat.
        if (t < kHollowWorldEnd) {
            plan.crossFade = true;
            plan.fadeBrightness = (kHollowWorldEnd - t) * 2.0f + 0.5f;
        }
    }
    return plan;
}

bool greetingsShownAt(float t) {
    return t >= kHollowWorldStart && t < kHollowWorldEnd;
}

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
