// The render-flags word turned into culling, depth, blending, alpha-test, shading and stencil state.
#include "render/render_flags.h"

#include "platform/gl.h"
#include "render/render_state.h"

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
    RenderState& s = renderState;

    s.cullFace = !(f & RF_NO_CULL);
    if (s.cullFace) s.cullFront = (f & RF_CULL_FRONT) != 0;

    s.depthTest = !(f & RF_NO_DEPTH_TEST);
    s.depthWrite = s.depthTest && !(f & RF_NO_DEPTH_WRITE);
    s.depthLessEqual = false;
    s.alphaTest = false;

    const BlendMode* mode = nullptr;
    for (const BlendMode& candidate : kBlendModes) {
        if (f & candidate.bit) {
            mode = &candidate;
            break;
        }
    }
    s.blend = mode != nullptr;
    if (mode) {
        s.blendSource = mode->source;
        s.blendDestination = mode->destination;
        if (mode->bit == RF_ALPHA_BLEND) {
            s.alphaTest = true;
            s.alphaTestGreater = true;
        }
        // Blended layers are drawn over surfaces at the same depth.
        s.depthLessEqual = true;
    }

    s.flatShading = (f & RF_FLAT) != 0;

    // Never switched off here: resetGLState and popState do that.
    if (f & RF_STENCIL_DECREMENT) s.stencilDecrement = true;
}
