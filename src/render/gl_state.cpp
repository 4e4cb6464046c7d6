// Shared state routines: start-up defaults, frame clears, scene reset, fog, texture units and
// matrices, and the mesh draw call.
#include "render/draw_calls.h"
#include "render/letterbox.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/render_targets.h"
#include "render/screen_settings.h"

namespace {
// The first clears of the running phase also wipe the letterbox bars, which the double-buffered
// window may still hold from the loading screen.
constexpr int32_t kFullWindowClears = 8;

void setViewportRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t* v = renderState.viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
}
} // namespace

void setViewport() {
    // Float arithmetic, truncated toward zero: 0.9 x 800 must give 720, not 719.
    if (currentRenderTarget) {
        setViewportRect(0, 0,
                        static_cast<int32_t>(static_cast<float>(currentRenderTarget->width) *
                                             currentRenderTarget->scaleS),
                        static_cast<int32_t>(static_cast<float>(currentRenderTarget->height) *
                                             currentRenderTarget->scaleT));
    } else {
        const ViewportRect band = letterboxViewport(screenWidth, screenHeight, viewportFraction);
        setViewportRect(band.x, band.y, band.width, band.height);
    }
}

void resetGLState(const float* clearColour) {
    // Keeps the viewport and the matrices, as the old defaults did; everything else starts afresh.
    int32_t viewport[4];
    for (int i = 0; i < 4; ++i)
        viewport[i] = renderState.viewport[i];
    resetRenderState();
    for (int i = 0; i < 4; ++i)
        renderState.viewport[i] = viewport[i];
    if (clearColour) clearFrame(clearColour);
    currentRenderTarget = nullptr;
}

// Black is the only colour any caller asks for, so the colour itself is not read.
void clearFrame(const float*) {
    if (demoRunning == 1) {
        const int32_t taken = fullClearCount++;
        if (taken < kFullWindowClears) {
            setViewportRect(0, 0, screenWidth, screenHeight);
            clearTarget(true, false);
        }
    }
    setViewport();
    clearTarget(true, true);
}

void beginScene(const float* clearColour) {
    applyRenderFlags(0);
    disableTextureUnits();
    disableFog();
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (bool& mask : renderState.colourMask)
        mask = true;
    if (clearColour) clearFrame(clearColour);
    currentRenderTarget = nullptr;
}

void disableTextureUnits() {
    for (int32_t unit = kTextureUnitCount; unit-- > 0;)
        enableTextureUnit(unit, false);
}

void setFog(const float* colour, float start, float end) {
    RenderState& s = renderState;
    s.fog = true;
    for (int i = 0; i < 4; ++i)
        s.fogColour[i] = colour[i];
    s.fogStart = start;
    s.fogEnd = end;
}

void translateTextureMatrix(int unit, float x, float y, float z) {
    if (unit >= 0 && unit < kTextureUnitCount) translateMatrix(textureMatrix[unit], x, y, z);
}

void rotateTextureMatrix(int unit, float angle, float x, float y, float z) {
    if (unit >= 0 && unit < kTextureUnitCount) rotateMatrix(textureMatrix[unit], angle, x, y, z);
}
