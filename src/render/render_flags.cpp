// The render-flags word turned into culling, depth, blending, alpha-test, shading and stencil state.
#include "render/render_flags.h"

#include "platform/gl.h"

Texture* currentRenderTarget = nullptr;
int32_t fullClearCount = 0;
const float blackColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {
struct BlendMode {
    RenderFlags bit;
    GLenum source;
    GLenum destination;
};

// Several blend bits may be set at once; the first row that matches wins.
constexpr BlendMode kBlendModes[] = {
    {RF_ADDITIVE, GL_ONE, GL_ONE},
    {RF_INVERSE_MULTIPLY, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
    {RF_INVERT, GL_ONE_MINUS_DST_COLOR, GL_ZERO},
    {RF_MULTIPLY, GL_ZERO, GL_SRC_COLOR},
    {RF_ALPHA_BLEND, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {RF_INVERSE_DEST_ALPHA_BLEND, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA},
    {RF_DEST_ALPHA_BLEND, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
    {RF_SCREEN, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
    {RF_EXCLUSION, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
};
} // namespace

void applyRenderFlags(RenderFlags flags) {
    const RenderFlags f = flags & RF_STATE_MASK;

    if (f & RF_NO_CULL) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace((f & RF_CULL_FRONT) ? GL_FRONT : GL_BACK);
    }

    bool depthWrites = false;
    if (f & RF_NO_DEPTH_TEST) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        depthWrites = !(f & RF_NO_DEPTH_WRITE);
    }
    glDepthFunc(GL_LESS);
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    glDisable(GL_ALPHA_TEST);

    const BlendMode* mode = nullptr;
    for (const BlendMode& candidate : kBlendModes) {
        if (f & candidate.bit) {
            mode = &candidate;
            break;
        }
    }
    if (mode) {
        glEnable(GL_BLEND);
        glBlendFunc(mode->source, mode->destination);
        if (mode->bit == RF_ALPHA_BLEND) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
        // Blended layers are drawn over surfaces at the same depth.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_BLEND);
    }

    glShadeModel((f & RF_FLAT) ? GL_FLAT : GL_SMOOTH);

    // Never switched off here: resetGLState and popState do that.
    if (f & RF_STENCIL_DECREMENT) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
}
