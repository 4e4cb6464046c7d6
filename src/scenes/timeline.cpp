// The per-frame director: which scenes run at the demo time, their cross-fades, and the texts.
#include <cmath>

#include "assets/texture.h"
#include "render/math_helpers.h"
#include "render/render_flags.h"
#include "scenes/scene_picture.h"
#include "scenes/scene_randoms.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"
#include "sound/music.h"
#include "text/font.h"
#include "text/overlay.h"

namespace {
// Characters per text line; every colour array holds this many RGBA entries.
constexpr int32_t kLineLength = 32;

// The title's colours persist as program-wide state; the others live in the frame.
float titleColours[kLineLength * 4];

// The wipe runs before the null-line check, so titleColours is updated even on frames that print
// no line.
void drawTitle(float t) {
    if (t < 1.0f || t >= 4.0f) return;
    float phase = 0.0f;
    const char* line = titleLineAt(t, &phase);
    wipeColours(titleColours, phase, kLineLength);
    if (!line) return;
    // Centred, growing from 0.06375 to 0.1275 over the line's pattern.
    printText(font, 0.0f, 0.0f, 0, 0.0f, (0.075f + 0.075f * phase) * 0.85f, 1.0f, 1, titleColours, nullptr,
              RF_ALPHA_BLEND, "%s", line);
}

// The role's wipe trails v by 0.125 and the name's by 0.25. fmod keeps a negative sign, so at t =
// 5.1 the role's phase is -0.025 and wipeColours leaves it transparent.
void drawCredits(float t) {
    const char* role = nullptr;
    const char* name = nullptr;
    if (!creditLinesAt(t, &role, &name)) return;
    const float v = t - 5.0f;
    float roleColours[kLineLength * 4];
    float nameColours[kLineLength * 4];
    wipeColours(roleColours, std::fmod(v - 0.125f, 1.0f), kLineLength);
    wipeColours(nameColours, std::fmod(v - 0.25f, 1.0f), kLineLength);
    printText(font, -0.9f, -0.75f, 0, 0.0f, 0.06f, 1.0f, 0, roleColours, nullptr, RF_ALPHA_BLEND, "%s", role);
    printText(font, -0.9f, -0.9f, 0, 0.0f, 0.09f, 1.0f, 0, nameColours, nullptr, RF_ALPHA_BLEND, "%s", name);
}
} // namespace

void wipeColours(float* colours, float phase, int32_t count) {
    const float n = static_cast<float>(count);
    const float b = std::fmod(2.0f * n * phase, n);
    if (phase < 0.0f || phase > 1.0f) {
        for (int32_t i = 0; i < 4 * count; i++)
            colours[i] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        const float c = static_cast<float>(i) - b;
        float alpha;
        if (phase < 0.5f)
            alpha = c < 0.0f ? 1.0f : (c <= 1.0f ? 1.0f - c : 0.0f);
        else
            alpha = c < 0.0f ? 0.0f : (c <= 1.0f ? c : 1.0f);
        colours[i * 4 + 0] = 1.0f;
        colours[i * 4 + 1] = 1.0f;
        colours[i * 4 + 2] = 1.0f;
        colours[i * 4 + 3] = alpha;
    }
}

// Before x = 0.125 the header is not printed. From 3.25 its phase starts at 0.5 and passes 1 at
// 3.5, after which it is fully transparent. In between, only the first 16 characters are set
// opaque and the rest keep the initialiser's zero. Both names print at the same spot, each fading
// by its own phase.
void drawGreetings(float x) {
    int32_t lineA = 0, lineB = 0;
    float phaseA = 0.0f, phaseB = 0.0f;
    greetingLinesAt(x, &lineA, &phaseA, &lineB, &phaseB);
    float coloursA[kLineLength * 4];
    float coloursB[kLineLength * 4];
    float headerColours[kLineLength * 4] = {};
    wipeColours(coloursA, phaseA, kLineLength);
    wipeColours(coloursB, phaseB, kLineLength);
    beginOverlay(0);
    if (x < 0.625f)
        wipeColours(headerColours, x - 0.125f, kLineLength);
    else if (x >= 3.25f)
        wipeColours(headerColours, (x - 3.25f) * 2.0f + 0.5f, kLineLength);
    else
        for (int32_t i = 0; i < 16 * 4; i++)
            headerColours[i] = 1.0f;
    if (x >= 0.125f)
        printText(font, -0.9f, -0.8f, 0, 0.0f, 0.05f, 1.0f, 0, headerColours, nullptr, RF_ALPHA_BLEND,
                  "peace to");
    printText(font, -0.9f, -0.9f, 0, 0.0f, 0.065f, 1.0f, 0, coloursA, nullptr, RF_ALPHA_BLEND, "%s",
              greetingNames[lineA]);
    printText(font, -0.9f, -0.9f, 0, 0.0f, 0.065f, 1.0f, 0, coloursB, nullptr, RF_ALPHA_BLEND, "%s",
              greetingNames[lineB]);
}

void timelineFrame() {
    timelineFrameAt(demoTime());
}

// The scene's random shares are taken before it draws, and screen copy B is the target only when
// the call asks for a copy out.
void drawSceneCall(const SceneCall& call, float t) {
    takeRandomShares(lastRandomShare(call.scene));
    const float* extra = call.hasExtra ? call.extra : nullptr;
    Texture* target = (call.captureFlags & SCENE_COPY_OUT) ? screenCopyB : nullptr;
    switch (call.scene) {
    case SceneId::Opening:
        drawOpeningScene(call.localTime, t, extra, call.captureFlags, target);
        break;
    case SceneId::Planet:
        drawPlanetScene(call.localTime, t, extra, call.captureFlags, target);
        break;
    case SceneId::HollowWorld:
        drawHollowWorldScene(call.localTime, t, extra, call.captureFlags, target);
        break;
    case SceneId::Finale:
        drawFinaleScene(call.localTime, t, extra, call.captureFlags, target);
        break;
    }
}

void drawCrossFade(const FramePlan& plan) {
    if (plan.crossFade) drawOverlayScaled(screenCopyB, plan.fadeBrightness, 1.0f, 1.0f, 1.0f, RF_ALPHA_BLEND);
}

void drawTimelineTexts(float t) {
    drawTitle(t);
    drawCredits(t);
    if (greetingsShownAt(t)) drawGreetings(t - kHollowWorldStart);
}

float lastFrameTime = -1.0f;

// frameEndImage is set only for the scene calls and is cleared before the cross-fade. When the
// frame is not fused, the image is multiplied once over the whole frame after the cross-fade. The
// texts come last, so the image never darkens them.
void timelineFrameAt(float t) {
    lastFrameTime = t;
    const FramePlan plan = framePlanAt(t);
    // With one picture and nothing laid over it, its present multiplies the image in as it draws.
    const bool fused =
        plan.callCount == 1 && !plan.crossFade && !(plan.calls[0].captureFlags & SCENE_COPY_OUT);
    frameEndImage = fused ? leiskaTexture : nullptr;
    for (int32_t i = 0; i < plan.callCount; i++)
        drawSceneCall(plan.calls[i], t);
    frameEndImage = nullptr;
    drawCrossFade(plan);
    if (!fused) drawOverlay(leiskaTexture, 1.0f, RF_MULTIPLY);
    drawTimelineTexts(t);
}
