// The drawing state, its save and restore stack, and the hand-over to GL before each draw.
#include "render/render_state.h"

#include <cstring>

#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/render_targets.h"

// Holds the live drawing state, a fixed-depth stack of saved copies, and a record of what GL was
// last given. applyStateToGl compares the live state with that record and sends only what differs,
// or sends everything once forgetAppliedState has cleared the record. Any code here that binds
// framebuffers or reads pixels directly calls forgetAppliedState so the next apply rebinds them.
// pushState and popState save the state together with the three matrix stacks. The texture helpers
// change both the state and GL at once, so texture parameters can be set right after.
uint32_t screenFramebuffer = 0;

namespace {
// Nested saves: an overlay inside a particle draw inside a scene is three deep.
constexpr int32_t kStateStackDepth = 16;
// Pushes past the depth are still counted, so pops stay paired with pushes; those extra levels
// save nothing, and their matching pops leave renderState unchanged.
RenderState savedStates[kStateStackDepth];
int32_t savedCount = 0;

// What GL holds, so that unchanged state is not sent again; valid once `known` is set.
struct AppliedState {
    // While false, applyStateToGl skips every comparison, and activateGlUnit and bindUnitTexture
    // always call GL.
    bool known;
    uint32_t framebuffer;
    RenderState state;
    uint32_t boundTextures[kTextureUnitCount];
    uint32_t boundSamplers[kTextureUnitCount];
    // GL's active texture unit. It can differ from state.activeUnit partway through
    // applyStateToGl's incremental pass, but that pass ends by matching it.
    int32_t activeUnit;
};
AppliedState applied;

void setEnabled(GLenum capability, bool enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// The state is value-initialised, so any field not set here starts zero or false: blend, fog and
// stencil off, a zero viewport, unit 0 active.
RenderState startState() {
    RenderState s{};
    s.cullFace = true;
    s.depthTest = true;
    s.depthWrite = true;
    s.depthLessEqual = true;
    s.blendSource = GL_ONE;
    s.blendDestination = GL_ZERO;
    for (bool& mask : s.colourMask)
        mask = true;
    s.alphaTest = true; // with the function passing everything, as the start-up defaults have it
    s.fogColour[3] = 0.0f;
    s.fogEnd = 1.0f;
    for (float& channel : s.colour)
        channel = 1.0f;
    s.normal[2] = 1.0f;
    for (TextureUnit& unit : s.units)
        unit = {false, TextureOp::Modulate, TexGen::Vertex, 0, 0};
    return s;
}
} // namespace

// GL's own defaults from the start, so that drawing before the first reset (the loading bar) sees
// what a fresh context holds.
RenderState renderState = startState();

// Empties the save stack without popping the matrices. It forgets the applied state, so the apply
// that follows sends every field.
void resetRenderState() {
    renderState = startState();
    savedCount = 0;
    forgetAppliedState();
    applyStateToGl();
}

void setColour(float r, float g, float b, float a) {
    renderState.colour[0] = r;
    renderState.colour[1] = g;
    renderState.colour[2] = b;
    renderState.colour[3] = a;
}

void disableFog() {
    renderState.fog = false;
}

void enableTextureUnit(int32_t unit, bool enabled) {
    // Unit numbers outside 0..kTextureUnitCount-1 are ignored.
    if (unit >= 0 && unit < kTextureUnitCount) renderState.units[unit].enabled = enabled;
}

namespace {
// The unit GL's texture calls act on; the state's own choice of unit is not touched.
void activateGlUnit(int32_t unit) {
    if (applied.known && applied.activeUnit == unit) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    applied.activeUnit = unit;
}
} // namespace

void selectTextureUnit(int32_t unit) {
    renderState.activeUnit = unit;
    activateGlUnit(unit);
}

// Calling bindUnitTexture(2, 7) twice makes GL calls only the first time. On the second call, both
// the unit switch and the bind match the record and are skipped.
void bindUnitTexture(int32_t unit, uint32_t name) {
    if (unit < 0 || unit >= kTextureUnitCount) return;
    renderState.units[unit].glName = name;
    selectTextureUnit(unit);
    if (applied.known && applied.boundTextures[unit] == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    applied.boundTextures[unit] = name;
}

void pushState() {
    // For example, a 17th push raises savedCount to 17 without storing anything. Its pop lowers
    // the count to 16, fails the 16 < 16 check, and keeps renderState.
    if (savedCount < kStateStackDepth) savedStates[savedCount] = renderState;
    ++savedCount;
    // The matrices are pushed and popped even when the state does not fit.
    pushMatrix(textureMatrix[0]);
    pushMatrix(projectionMatrix);
    pushMatrix(modelviewMatrix);
}

void popState() {
    if (savedCount > 0) {
        --savedCount;
        if (savedCount < kStateStackDepth) renderState = savedStates[savedCount];
    }
    popMatrix(textureMatrix[0]);
    popMatrix(projectionMatrix);
    popMatrix(modelviewMatrix);
}

void forgetAppliedState() {
    applied.known = false;
}

void applyStateToGl() {
    const RenderState& s = renderState;
    const bool all = !applied.known;
    RenderState& g = applied.state;

    // A texture without framebuffers of its own is drawn in the screen's corner and copied, as before.
    uint32_t framebuffer = screenFramebuffer;
    // Drawing goes to the screen unless the current target has its own framebuffer;
    // targetWithoutDepth picks the target's colour-only framebuffer. The multisampled framebuffer
    // replaces this only while screen copy A is the target and that framebuffer exists.
    if (currentRenderTarget && currentRenderTarget->framebuffer)
        framebuffer =
            s.targetWithoutDepth ? currentRenderTarget->colourFramebuffer : currentRenderTarget->framebuffer;
    if (s.multisampled && multisampleFramebuffer && currentRenderTarget == screenCopyA)
        framebuffer = multisampleFramebuffer;
    if (all || applied.framebuffer != framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        applied.framebuffer = framebuffer;
    }
    if (all || std::memcmp(g.viewport, s.viewport, sizeof s.viewport) != 0)
        glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    if (all || g.cullFace != s.cullFace) setEnabled(GL_CULL_FACE, s.cullFace);
    if (all || g.cullFront != s.cullFront) glCullFace(s.cullFront ? GL_FRONT : GL_BACK);
    if (all || g.depthTest != s.depthTest) setEnabled(GL_DEPTH_TEST, s.depthTest);
    if (all || g.depthWrite != s.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || g.depthLessEqual != s.depthLessEqual) glDepthFunc(s.depthLessEqual ? GL_LEQUAL : GL_LESS);
    if (all || g.blend != s.blend) setEnabled(GL_BLEND, s.blend);
    if (all || g.blendSource != s.blendSource || g.blendDestination != s.blendDestination)
        glBlendFunc(s.blendSource, s.blendDestination);
    // The stencil function and operation are sent only when the test is switched on; GL keeps them
    // while the test is off.
    if (all || g.stencilDecrement != s.stencilDecrement) {
        setEnabled(GL_STENCIL_TEST, s.stencilDecrement);
        if (s.stencilDecrement) {
            glStencilFunc(GL_ALWAYS, 1, ~0u);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        }
    }
    if (all || std::memcmp(g.colourMask, s.colourMask, sizeof s.colourMask) != 0)
        glColorMask(s.colourMask[0], s.colourMask[1], s.colourMask[2], s.colourMask[3]);
    // Scissor, dither and front face are not tracked, so they are set only on a full pass. The
    // units are bound from the last down to 0, which leaves GL on unit 0; it then switches to the
    // state's unit if that is not 0.
    if (all) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DITHER);
        glFrontFace(GL_CCW);
        for (int32_t unit = kTextureUnitCount; unit-- > 0;) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, s.units[unit].glName);
            applied.boundTextures[unit] = s.units[unit].glName;
            glBindSampler(static_cast<GLuint>(unit), s.units[unit].sampler);
            applied.boundSamplers[unit] = s.units[unit].sampler;
        }
        applied.activeUnit = 0;
        if (s.activeUnit != 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s.activeUnit));
            applied.activeUnit = s.activeUnit;
        }
    } else {
        // Samplers bind by unit index and need no active unit. Textures do need one, so only units
        // whose texture changed are activated.
        for (int32_t unit = 0; unit < kTextureUnitCount; ++unit) {
            if (applied.boundSamplers[unit] != s.units[unit].sampler) {
                glBindSampler(static_cast<GLuint>(unit), s.units[unit].sampler);
                applied.boundSamplers[unit] = s.units[unit].sampler;
            }
            if (applied.boundTextures[unit] == s.units[unit].glName) continue;
            activateGlUnit(unit);
            glBindTexture(GL_TEXTURE_2D, s.units[unit].glName);
            applied.boundTextures[unit] = s.units[unit].glName;
        }
        // Texture parameters set after the draw go to the unit the state has selected.
        activateGlUnit(s.activeUnit);
    }
    // The whole state is copied, including the shader fields that no comparison here reads.
    g = s;
    applied.known = true;
}

// Applying first means the current framebuffer, viewport and colour mask limit the clear. The
// clear colour is always transparent black and the clear depth is always 1.
void clearTarget(bool colour, bool depth) {
    applyStateToGl();
    GLbitfield mask = 0;
    if (colour) mask |= GL_COLOR_BUFFER_BIT;
    if (depth) mask |= GL_DEPTH_BUFFER_BIT;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(1.0f);
    glClear(mask);
}

void clearDepthBeyond(int32_t width, int32_t height) {
    if (!currentRenderTarget) return;
    const int32_t targetWidth = currentRenderTarget->width;
    const int32_t targetHeight = currentRenderTarget->height;
    // With a 1024 x 512 target and an 800 x 450 picture, the first clear covers x 800..1024 at
    // full height. The second covers x 0..800 for y 450..512, so the two strips do not overlap.
    if (width >= targetWidth && height >= targetHeight) return;
    applyStateToGl();
    // glClear obeys the depth mask, so writing is switched on for the clears and switched back off
    // afterwards. Scissor ends disabled, which matches what a full apply sets.
    if (!renderState.depthWrite) glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glClearDepthf(0.0f);
    if (width < targetWidth) {
        glScissor(width, 0, targetWidth - width, targetHeight);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (height < targetHeight) {
        glScissor(0, height, width, targetHeight - height);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    if (!renderState.depthWrite) glDepthMask(GL_FALSE);
}

void resolveMultisampledPicture() {
    if (!renderState.multisampled) return;
    // The flag is cleared before the checks, so later draws go to screen copy A directly even when
    // there is nothing to resolve.
    renderState.multisampled = false;
    if (!multisampleFramebuffer || !screenCopyA) return;
    const Texture* a = screenCopyA;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, a->framebuffer);
    // The whole copy, so that depth 0 beyond a smaller window comes along too.
    glBlitFramebuffer(0, 0, a->width, a->height, 0, 0, a->width, a->height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // The read and draw framebuffers were bound behind the record's back.
    forgetAppliedState();
}

void finishDrawing() {
    glFinish();
}

void readScreenPixels(int32_t width, int32_t height, uint8_t* pixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    forgetAppliedState();
    // Rows are read tightly packed, so pixels must hold width x height x 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
