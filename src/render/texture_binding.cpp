// Binding textures with their filtering, wrapping, coordinate generation and unit operations, and
// copying a picture into a texture.
#include "render/texture_binding.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/gl.h"
#include "render/matrix_stack.h"
#include "render/render_state.h"
#include "render/render_targets.h"

Texture* whiteTexture = nullptr;

void uploadTexture(Texture* texture, const uint8_t* pixels, const uint8_t* smallerLevels) {
    glGenTextures(1, &texture->glName);
    bindUnitTexture(0, texture->glName);
    int32_t width = texture->width, height = texture->height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (texture->flags & RF_NO_MIPMAPS) return;
    const uint8_t* level = smallerLevels;
    for (GLint index = 1; width > 1 || height > 1; ++index) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += static_cast<size_t>(width) * height * 4;
    }
}

namespace {
// Texture matrix of the unit: identity, then the given scales.
void loadTextureMatrix(int32_t unit, float scaleS, float scaleT, float scaleR) {
    loadIdentity(textureMatrix[unit]);
    scaleMatrix(textureMatrix[unit], scaleS, scaleT, scaleR);
}

void bindOnUnit(int32_t unit, const Texture* texture, RenderFlags flags, TextureOp op) {
    enableTextureUnit(unit, true);
    bindUnitTexture(unit, texture->glName);
    setTextureParameters(flags | texture->flags);
    renderState.units[unit].op = op;
}

// A cross-fade unit: the texture with an unscaled texture matrix.
void beginCombineUnit(int32_t unit, const Texture* texture, RenderFlags flags, TextureOp op) {
    bindOnUnit(unit, texture, flags, op);
    loadIdentity(textureMatrix[unit]);
}
} // namespace

namespace {
// Bilinear on level 0, repeating or clamped to the edge.
uint32_t levelZeroSamplers[2] = {0, 0};
} // namespace

void makeLevelZeroSamplers() {
    if (levelZeroSamplers[0]) return;
    glGenSamplers(2, levelZeroSamplers);
    for (int clamp = 0; clamp < 2; ++clamp) {
        const GLuint sampler = levelZeroSamplers[clamp];
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
}

void sampleLevelZero(int32_t unit, bool on, RenderFlags flags) {
    if (unit < 0 || unit >= kTextureUnitCount) return;
    // Only the plain bilinear minification matches its magnification; the others are left alone.
    const bool applies = !(flags & (RF_NEAREST | RF_TRILINEAR | RF_NO_MIPMAPS));
    renderState.units[unit].sampler = on && applies ? levelZeroSamplers[(flags & RF_CLAMP) ? 1 : 0] : 0;
}

void setTextureParameters(RenderFlags flags) {
    const RenderFlags f = flags & RF_TEXTURE_MASK;

    GLint minFilter;
    if (f & RF_NEAREST) {
        minFilter = (f & RF_NO_MIPMAPS) ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (f & RF_NO_MIPMAPS) {
        minFilter = GL_LINEAR;
    } else {
        minFilter = (f & RF_TRILINEAR) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    selectTextureUnit(renderState.activeUnit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (f & RF_NEAREST) ? GL_NEAREST : GL_LINEAR);
    // Clamped to the edge texels: a border colour blended into the outer half texel would darken
    // the rim of every overlay and screen copy.
    const GLint wrap = (f & RF_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    TexGen& texGen = renderState.units[renderState.activeUnit].texGen;
    if (f & RF_SPHERE_MAP)
        texGen = TexGen::SphereMap;
    else if (f & RF_PLANAR_XZ)
        texGen = TexGen::PlanarXZ;
    else if (f & RF_EYE_LINEAR)
        texGen = TexGen::EyeLinear;
    else if (f & RF_REFLECTION_MAP)
        texGen = TexGen::ReflectionMap;
    else
        texGen = TexGen::Vertex;
}

void bindTexture(const Texture* texture, RenderFlags flags) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    for (int32_t unit = 3; unit >= 1; --unit)
        enableTextureUnit(unit, false);
    bindOnUnit(0, texture, flags, TextureOp::Modulate);
    loadTextureMatrix(0, texture->scaleS, texture->scaleT, texture->scaleR);
}

void bindCrossFadeTexture(const Texture* texture, RenderFlags flags) {
    // The white texture tints on unit 2; without it (set-up not run) nothing can be bound.
    if (!texture || !whiteTexture) {
        fatalError("error: NULL texture");
        return;
    }
    // Unit 0: the texel as it is. Unit 1: previous x a + texel x (1 - a), a = vertex alpha.
    // Unit 2: tinted by the vertex colour, alpha passed through.
    beginCombineUnit(0, texture, flags, TextureOp::Replace);
    beginCombineUnit(1, texture, flags, TextureOp::Interpolate);
    beginCombineUnit(2, whiteTexture, 0, TextureOp::Tint);
    enableTextureUnit(3, false);
    selectTextureUnit(0);
}

void bindTwoTextures(const Texture* textureA, RenderFlags flagsA, const Texture* textureB, RenderFlags flagsB,
                     RenderFlags combineFlags) {
    if (!textureA) fatalError("error: NULL texture");
    if (!textureB) fatalError("error: NULL texture");
    if (!textureA || !textureB) return;

    enableTextureUnit(3, false);
    enableTextureUnit(2, false);
    // The vertex alpha is the blend weight on unit 1, so it must not darken texel A here.
    bindOnUnit(0, textureA, flagsA,
               (combineFlags & RF_ALPHA_BLEND) ? TextureOp::Replace : TextureOp::Modulate);

    TextureOp op = TextureOp::Previous;
    if (combineFlags & RF_ADDITIVE)
        op = TextureOp::Add;
    else if (combineFlags & RF_MULTIPLY)
        op = TextureOp::Modulate;
    else if (combineFlags & RF_SIGNED_ADD)
        op = TextureOp::AddSigned;
    else if (combineFlags & RF_ALPHA_BLEND)
        op = TextureOp::Interpolate;
    bindOnUnit(1, textureB, flagsB, op);
    loadTextureMatrix(1, textureB->scaleS, textureB->scaleT, textureB->scaleR);

    selectTextureUnit(0);
    loadTextureMatrix(0, textureA->scaleS, textureA->scaleT, textureA->scaleR);
}

void copyScreenToTexture(const Texture* texture) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    // A multisampled picture is averaged into screen copy A first.
    resolveMultisampledPicture();
    bindTexture(texture, 0);
    // A picture drawn straight into the texture's own framebuffer is there already.
    if (texture == currentRenderTarget && texture->framebuffer) return;
    applyStateToGl();
    selectTextureUnit(0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0,
                        static_cast<GLsizei>(static_cast<float>(texture->width) * texture->scaleS),
                        static_cast<GLsizei>(static_cast<float>(texture->height) * texture->scaleT));
}
