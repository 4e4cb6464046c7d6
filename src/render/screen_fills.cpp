// Full-screen 2D drawing: the overlay view, full-screen quads, fills and the strobe flash.
#include <cmath>

#include "platform/gl.h"
#include "render/render_flags.h"

namespace {
// The view's corners, counter-clockwise; at z = 0 the quad lies at depth 0.5.
void drawViewQuad() {
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}
} // namespace

void setOrtho2D() {
    setViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void beginOverlay(RenderFlags flags) {
    applyRenderFlags(flags | RF_NO_CULL | RF_NO_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_AUTO_NORMAL);
    glShadeModel(GL_SMOOTH);
    setOrtho2D();
}

void drawFullScreenQuad() {
    static constexpr float kCorners[4][4] = {
        // s, t, x, y
        {0.0f, 0.0f, -1.0f, -1.0f},
        {1.0f, 0.0f, 1.0f, -1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, -1.0f, 1.0f},
    };
    glBegin(GL_QUADS);
    for (const auto& corner : kCorners) {
        multiTexCoord2fARB(GL_TEXTURE0_ARB, corner[0], corner[1]);
        multiTexCoord2fARB(GL_TEXTURE1_ARB, corner[0], corner[1]);
        glVertex2f(corner[2], corner[3]);
    }
    glEnd();
}

void fillScreen(float r, float g, float b, float a, RenderFlags flags) {
    pushState();
    beginOverlay(flags);
    disableTextureUnits();
    // Again, so that depth test and culling follow flags while the 2D view stays.
    applyRenderFlags(flags);
    glColor4f(r, g, b, a);
    drawViewQuad();
    popState();
}

void fillAlpha(float alpha, RenderFlags flags) {
    beginOverlay(flags);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    drawViewQuad();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

float flashBrightness(float time, float intensity, float rate, float decay) {
    const double v = 1.0 - std::fmod(static_cast<double>(time), 1.0 / rate) * rate * decay;
    if (v < 0.0) return 0.0f;
    if (v > 1.0) return intensity;
    return static_cast<float>(intensity * v);
}

void flashScreen(float time, float intensity, float rate, float decay) {
    const float brightness = flashBrightness(time, intensity, rate, decay);
    setOrtho2D();
    glDisable(GL_FOG);
    disableTextureUnits();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(brightness, brightness, brightness, 1.0f);
    glBegin(GL_POLYGON);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(-1.0f, -1.0f);
    glEnd();
}
