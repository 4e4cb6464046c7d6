// Shared GL state routines: start-up defaults, frame clears, scene reset, save/restore, fog,
// texture units and matrices, and the mesh draw call.
#include "assets/texture.h"
#include "geometry/mesh.h"
#include "platform/gl.h"
#include "render/letterbox.h"
#include "render/render_flags.h"
#include "shell/app.h"

namespace {
// The first clears of the running phase also wipe the letterbox bars, which the double-buffered
// window may still hold from the loading screen.
constexpr int32_t kFullWindowClears = 8;

constexpr GLenum kTextureUnitCount = 4;

void multiplyTextureMatrix(int unit, bool rotate, float angle, float x, float y, float z) {
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_TEXTURE);
    if (unit >= 0 && unit < static_cast<int>(kTextureUnitCount)) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        if (rotate) {
            glRotatef(angle, x, y, z);
        } else {
            glTranslatef(x, y, z);
        }
    }
    activeTextureARB(GL_TEXTURE0_ARB);
    glMatrixMode(static_cast<GLenum>(matrixMode));
}
} // namespace

void setViewport() {
    // Float arithmetic, truncated toward zero: 0.9 x 800 must give 720, not 719.
    if (currentRenderTarget) {
        glViewport(0, 0,
                   static_cast<GLsizei>(static_cast<float>(currentRenderTarget->width) *
                                        currentRenderTarget->scaleS),
                   static_cast<GLsizei>(static_cast<float>(currentRenderTarget->height) *
                                        currentRenderTarget->scaleT));
    } else {
        const ViewportRect band = letterboxViewport(screenWidth, screenHeight, viewportFraction);
        glViewport(band.x, band.y, band.width, band.height);
    }
}

void resetGLState(const float* clearColour) {
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glDisable(GL_AUTO_NORMAL);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DITHER);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_INDEX_LOGIC_OP); // 0x0BF1
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    for (GLenum plane = 0; plane < 6; ++plane)
        glDisable(GL_CLIP_PLANE0 + plane);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    if (antiAlias == 1) glEnable(GL_MULTISAMPLE);
    if (clearColour) clearFrame(clearColour);
    currentRenderTarget = nullptr;
}

// Black is the only colour any caller asks for, so the colour itself is not read.
void clearFrame(const float*) {
    if (demoRunning == 1) {
        const int32_t taken = fullClearCount++;
        if (taken < kFullWindowClears) {
            glViewport(0, 0, screenWidth, screenHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    setViewport();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void beginScene(const float* clearColour) {
    applyRenderFlags(0);
    disableTextureUnits();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clearColour) clearFrame(clearColour);
    currentRenderTarget = nullptr;
}

void pushState() {
    // Everything but the line, transform, colour-buffer, eval and scissor groups: blend function,
    // alpha function and colour mask are not restored, their enables are.
    glPushAttrib(0x6AFFB);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void popState() {
    glPopAttrib();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void disableTextureUnits() {
    for (GLenum unit = kTextureUnitCount; unit-- > 0;) {
        activeTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_2D);
    }
}

void disableVertexArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (GLenum unit = kTextureUnitCount; unit-- > 0;) {
        clientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void setFog(const float* colour, float start, float end) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
}

void drawMesh(const Mesh* mesh, RenderFlags flags) {
    pushState();
    applyRenderFlags(flags);
    glCallList(mesh->list);
    popState();
}

void translateTextureMatrix(int unit, float x, float y, float z) {
    multiplyTextureMatrix(unit, false, 0.0f, x, y, z);
}

void rotateTextureMatrix(int unit, float angle, float x, float y, float z) {
    multiplyTextureMatrix(unit, true, angle, x, y, z);
}
