// Textures the program fills itself: solid colours, the set-up textures, and the render targets
// behind the loading bar.
#include <algorithm>

#include "assets/texture.h"
#include "render/texture_binding.h"

namespace {
constexpr int32_t kStartupTextureSide = 128;

// Every texel the same; advances the loading bar.
Texture* makeFilledTexture(int32_t width, int32_t height, const uint8_t (&texel)[4], float scaleS,
                           float scaleT, float scaleR, RenderFlags flags) {
    Texture* texture = new Texture{};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(texel, texel + 4, &pixels[i]);

    texture->flags = flags & RF_CREATION_MASK;
    texture->width = width;
    texture->height = height;
    texture->scaleS = scaleS;
    texture->scaleT = scaleT;
    texture->scaleR = scaleR;
    // Every texel is the same, so every smaller level is too.
    const std::vector<uint8_t> levels = (texture->flags & RF_NO_MIPMAPS)
                                            ? std::vector<uint8_t>()
                                            : halvedLevels(pixels.data(), width, height);
    uploadTexture(texture, pixels.data(), levels.data());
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

void makeRenderTargets() {
    float scaleS = 1.0f, scaleT = 1.0f;
    screenCopyScales(&scaleS, &scaleT);
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    makeRenderTargetsOfSize(width, height, scaleS, scaleT);
    // The four targets of the show, each a step of the loading bar (the spare is not one).
    for (int32_t target = 0; target < 4; ++target)
        advanceLoadingBar();
}
