// What the timeline shows at a demo time: the scenes it calls with their inputs, the cross-fade, and
// the title, credit and greeting lines. Pure functions of the time; nothing here draws.
#pragma once

#include <cstdint>

// The scene windows, in demo time. The opening hands over to the planet from kOpeningFadeStart to
// kOpeningEnd, the hollow world to the finale from kFinaleStart to kHollowWorldEnd; the outgoing
// scene captures its picture for the cross-fade while both run.
inline constexpr float kOpeningFadeStart = 3.5f; // the planet starts; the opening captures
inline constexpr float kOpeningEnd = 3.75f;
inline constexpr float kHollowWorldStart = 14.0f; // the planet ends
inline constexpr float kFinaleStart = 17.75f;     // the hollow world captures
inline constexpr float kHollowWorldEnd = 18.0f;   // also the finale's local time 0
// The planet's local time 0, a quarter pattern after its cross-fade ends.
inline constexpr float kPlanetOrigin = 4.0f;

enum class SceneId { Opening, Planet, HollowWorld, Finale };

// One scene entry call: t = localTime, the demo time, extra (the planet's intro ease pair, else
// none) and captureFlags; SCENE_COPY_OUT means the target is screen copy B.
struct SceneCall {
    SceneId scene;
    float localTime;
    bool hasExtra;
    float extra[2];
    int32_t captureFlags;
};

// What one frame draws before the image overlay and the texts: the scenes in call order, then,
// when crossFade is set, screen copy B laid over them with brightness and alpha fadeBrightness.
struct FramePlan {
    SceneCall calls[2];
    int32_t callCount;
    bool crossFade;
    float fadeBrightness;
};

FramePlan framePlanAt(float t);

// True while the greetings list runs (the hollow world's window).
bool greetingsShownAt(float t);

// The title line at demo time t and its wipe phase; null when no title is drawn.
const char* titleLineAt(float t, float* phase);

// The credit lines at demo time t (blank lines are " "); false when the block is not drawn.
bool creditLinesAt(float t, const char** role, const char** name);

// The greetings table: 16 fields of 16 visible characters; 0 and 13 to 15 are blank.
inline constexpr int32_t kGreetingCount = 16;
extern const char greetingNames[kGreetingCount][17];

// The two alternating greeting lines at x = demo time - 14, with their wipe phases.
void greetingLinesAt(float x, int32_t* lineA, float* phaseA, int32_t* lineB, float* phaseB);
