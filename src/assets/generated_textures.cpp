// Textures the program fills itself: solid colours, blank render targets, the set-up textures.
#include <algorithm>

#include "assets/texture.h"
#include "platform/gl.h"
#include "shell/app.h"

Texture* whiteTexture = nullptr;
Texture* screenCopyA = nullptr;
Texture* screenCopyB = nullptr;
Texture* screenCopyC = nullptr;
Texture* target256 = nullptr;
bool screenCopiesFollowPicture = false;

namespace {
// The screen copies hold at most this much of the letterboxed picture; larger pictures are drawn
// squeezed into it.
constexpr int32_t kScreenCopyWidth = 1024;
constexpr int32_t kScreenCopyHeight = 512;
constexpr int32_t kStartupTextureSide = 128;

Texture* makeFilledTexture(int32_t width, int32_t height, const uint8_t (&texel)[4], float scaleS,
                           float scaleT, float scaleR, RenderFlags flags) {
    Texture* texture = new Texture{};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(texel, texel + 4, &pixels[i]);

    glGenTextures(1, &texture->glName);
    texture->flags = flags & RF_CREATION_MASK;
    texture->width = width;
    texture->height = height;
    texture->scaleS = scaleS;
    texture->scaleT = scaleT;
    texture->scaleR = scaleR;

    glBindTexture(GL_TEXTURE_2D, texture->glName);
    if (texture->flags & RF_NO_MIPMAPS) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        // Every texel is the same, so any filter gives the same smaller levels: the first texels
        // of the array serve each of them.
        int32_t levelWidth = width, levelHeight = height;
        for (GLint level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, levelWidth, levelHeight, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
            if (levelWidth == 1 && levelHeight == 1) break;
            levelWidth = std::max(levelWidth / 2, 1);
            levelHeight = std::max(levelHeight / 2, 1);
        }
    }
    advanceLoadingBar();
    return texture;
}
} // namespace

Texture* makeSolidTexture(int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue,
                          int32_t alpha, float scaleS, float scaleT, float scaleR, RenderFlags flags) {
    const uint8_t texel[4] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                              static_cast<uint8_t>(blue), static_cast<uint8_t>(alpha)};
    return makeFilledTexture(width, height, texel, scaleS, scaleT, scaleR, flags);
}

Texture* makeBlankTexture(int32_t width, int32_t height, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags) {
    const uint8_t texel[4] = {0, 0, 0, 0};
    return makeFilledTexture(width, height, texel, scaleS, scaleT, scaleR, flags);
}

void makeStartupTextures() {
    makeSolidTexture(kStartupTextureSide, kStartupTextureSide, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0);
    makeSolidTexture(kStartupTextureSide, kStartupTextureSide, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0);
    whiteTexture = makeSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
}

void screenCopySize(int32_t* width, int32_t* height) {
    *width = kScreenCopyWidth;
    *height = kScreenCopyHeight;
    if (!screenCopiesFollowPicture) return;
    const float pictureHeight = static_cast<float>(screenHeight) * viewportFraction;
    while (*width < screenWidth)
        *width *= 2;
    while (static_cast<float>(*height) < pictureHeight)
        *height *= 2;
}

void screenCopyScales(float* scaleS, float* scaleT) {
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    // The width is clamped as an integer, the height as the float product.
    *scaleS = static_cast<float>(std::min(screenWidth, width)) / width;
    *scaleT =
        std::min(static_cast<float>(screenHeight) * viewportFraction, static_cast<float>(height)) / height;
}

void screenCopyDetail(float* x, float* y) {
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    *x = static_cast<float>(width) / kScreenCopyWidth;
    *y = static_cast<float>(height) / kScreenCopyHeight;
}

void makeRenderTargets() {
    float scaleS = 1.0f, scaleT = 1.0f;
    screenCopyScales(&scaleS, &scaleT);
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    screenCopyA = makeBlankTexture(width, height, scaleS, scaleT, 1.0f, RF_NO_MIPMAPS);
    screenCopyB = makeBlankTexture(width, height, scaleS, scaleT, 1.0f, RF_NO_MIPMAPS);
    screenCopyC = makeBlankTexture(width, height, scaleS, scaleT, 1.0f, RF_NO_MIPMAPS);
    target256 = makeBlankTexture(256, 256, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
}
