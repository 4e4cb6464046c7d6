// Binding textures with their filtering, wrapping, coordinate generation and combiners, and
// copying the frame buffer into a texture.
#include "render/texture_binding.h"

#include "assets/texture.h"
#include "platform/errors.h"
#include "platform/gl.h"

namespace {
const float kEnvironmentColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kPlaneS[4] = {1.0f, 0.0f, 0.0f, 0.0f};
const float kPlaneT[4] = {0.0f, 0.0f, 1.0f, 0.0f};

void selectUnit(int unit) {
    activeTextureARB(GL_TEXTURE0_ARB + unit);
}

// Texture matrix of the active unit: identity, then the given scales; GL_MODELVIEW afterwards.
void loadTextureMatrix(float scaleS, float scaleT, float scaleR) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(scaleS, scaleT, scaleR);
    glMatrixMode(GL_MODELVIEW);
}

void bindOnActiveUnit(const Texture* texture, RenderFlags flags) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    setTextureParameters(flags | texture->flags);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kEnvironmentColour);
}

void generateCoordinates(bool s, bool t, bool r, GLint mode) {
    if (s) {
        glEnable(GL_TEXTURE_GEN_S);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
    }
    if (t) {
        glEnable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    } else {
        glDisable(GL_TEXTURE_GEN_T);
    }
    if (r) {
        glEnable(GL_TEXTURE_GEN_R);
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
    } else {
        glDisable(GL_TEXTURE_GEN_R);
    }
    glDisable(GL_TEXTURE_GEN_Q);
}

// One combiner stage: function and up to three (source, operand) pairs for RGB or for alpha.
void setCombine(GLenum function, GLint source0, GLint source1, GLint source2, bool alpha) {
    const GLint operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA_ARB : GL_COMBINE_RGB_ARB, function);
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE0_ALPHA_ARB : GL_SOURCE0_RGB_ARB, source0);
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA_ARB : GL_OPERAND0_RGB_ARB, operand);
    if (source1) {
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE1_ALPHA_ARB : GL_SOURCE1_RGB_ARB, source1);
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA_ARB : GL_OPERAND1_RGB_ARB, operand);
    }
    if (source2) {
        // The third argument is always a weight taken from an alpha.
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE2_ALPHA_ARB : GL_SOURCE2_RGB_ARB, source2);
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND2_ALPHA_ARB : GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    }
}

void setCombineBoth(GLenum function, GLint source0, GLint source1, GLint source2) {
    setCombine(function, source0, source1, source2, false);
    setCombine(function, source0, source1, source2, true);
}

// A cross-fade unit: texture bound on it in combine mode, with an unscaled texture matrix.
void beginCombineUnit(int unit, const Texture* texture, RenderFlags flags) {
    selectUnit(unit);
    glDisable(GL_TEXTURE_1D);
    bindOnActiveUnit(texture, flags);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
} // namespace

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (f & RF_NEAREST) ? GL_NEAREST : GL_LINEAR);
    // Clamped to the edge texels: plain GL_CLAMP blends the border colour into the outer half
    // texel, which darkens the rim of every overlay and screen copy on conforming drivers.
    const GLint wrap = (f & RF_CLAMP) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    if (f & RF_SPHERE_MAP) {
        generateCoordinates(true, true, false, GL_SPHERE_MAP);
    } else if (f & RF_PLANAR_XZ) {
        generateCoordinates(true, true, false, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, kPlaneS);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, kPlaneT);
    } else if (f & RF_EYE_LINEAR) {
        generateCoordinates(true, true, false, GL_EYE_LINEAR);
    } else if (f & RF_REFLECTION_MAP) {
        generateCoordinates(true, true, true, GL_REFLECTION_MAP_ARB);
    } else {
        generateCoordinates(false, false, false, 0);
    }
}

void bindTexture(const Texture* texture, RenderFlags flags) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    for (int unit = 3; unit >= 1; --unit) {
        selectUnit(unit);
        glDisable(GL_TEXTURE_2D);
    }
    selectUnit(0);
    glDisable(GL_TEXTURE_1D);
    bindOnActiveUnit(texture, flags);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    loadTextureMatrix(texture->scaleS, texture->scaleT, texture->scaleR);
}

void bindCrossFadeTexture(const Texture* texture, RenderFlags flags) {
    // The white texture tints on unit 2; without it (set-up not run) nothing can be bound.
    if (!texture || !whiteTexture) {
        fatalError("error: NULL texture");
        return;
    }
    // Unit 0: the texel as it is.
    beginCombineUnit(0, texture, flags);
    setCombineBoth(GL_REPLACE, GL_TEXTURE, 0, 0);
    // Unit 1: previous x a + texel x (1 - a), a = vertex alpha.
    beginCombineUnit(1, texture, flags);
    setCombineBoth(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
    // Unit 2: tinted by the vertex colour, alpha passed through.
    beginCombineUnit(2, whiteTexture, 0);
    setCombine(GL_MODULATE, GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB, 0, false);
    setCombine(GL_REPLACE, GL_PREVIOUS_ARB, 0, 0, true);
    selectUnit(3);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    selectUnit(0);
}

void bindTwoTextures(const Texture* textureA, RenderFlags flagsA, const Texture* textureB, RenderFlags flagsB,
                     RenderFlags combineFlags) {
    if (!textureA) fatalError("error: NULL texture");
    if (!textureB) fatalError("error: NULL texture");
    if (!textureA || !textureB) return;

    selectUnit(3);
    glDisable(GL_TEXTURE_2D);
    selectUnit(2);
    glDisable(GL_TEXTURE_2D);

    selectUnit(0);
    bindOnActiveUnit(textureA, flagsA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    if (combineFlags & RF_ALPHA_BLEND) {
        // The vertex alpha is the blend weight on unit 1, so it must not darken texel A here.
        setCombineBoth(GL_REPLACE, GL_TEXTURE, 0, 0);
    } else {
        setCombineBoth(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR_ARB, 0);
    }

    selectUnit(1);
    bindOnActiveUnit(textureB, flagsB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    if (combineFlags & RF_ADDITIVE) {
        setCombineBoth(GL_ADD, GL_PREVIOUS_ARB, GL_TEXTURE, 0);
    } else if (combineFlags & RF_MULTIPLY) {
        setCombineBoth(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE, 0);
    } else if (combineFlags & RF_SIGNED_ADD) {
        setCombineBoth(GL_ADD_SIGNED_ARB, GL_PREVIOUS_ARB, GL_TEXTURE, 0);
    } else if (combineFlags & RF_ALPHA_BLEND) {
        setCombineBoth(GL_INTERPOLATE_ARB, GL_PREVIOUS_ARB, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
    } else {
        setCombineBoth(GL_REPLACE, GL_PREVIOUS_ARB, GL_TEXTURE, 0);
    }
    loadTextureMatrix(textureB->scaleS, textureB->scaleT, textureB->scaleR);

    selectUnit(0);
    loadTextureMatrix(textureA->scaleS, textureA->scaleT, textureA->scaleR);
}

void copyScreenToTexture(const Texture* texture) {
    if (!texture) {
        fatalError("error: NULL texture");
        return;
    }
    bindTexture(texture, 0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0,
                        static_cast<GLsizei>(static_cast<float>(texture->width) * texture->scaleS),
                        static_cast<GLsizei>(static_cast<float>(texture->height) * texture->scaleT));
}
