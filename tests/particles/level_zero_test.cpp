// Sprite batches that are magnified on screen read only the first level of their texture: the
// estimate of texels per pixel by numbers, and on a real context the sampler in force and a
// picture equal to the same sprites drawn with the texture's own mipmapped filter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "particles/particle_batch.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/texture_binding.h"

namespace {

// Eye at the origin looking down -z, 90 degrees vertically: at distance d an eye-space unit covers
// height / (2 d) pixels.
TEST(SpriteTexels, TexelsPerPixelFollowSizeDistanceAndTheView) {
    MatrixStack modelview{}, projection{};
    loadIdentity(modelview);
    loadIdentity(projection);
    perspectiveMatrix(projection, 90.0, 1.0, 0.1, 100.0);
    const float positions[6] = {0.0f, 0.0f, -10.0f, 3.0f, 0.0f, -20.0f};
    const float sizes[2] = {1.0f, 1.0f};
    SpriteShape shape{positions, nullptr, sizes, 2.0f, 0, {1, 0, 0}, {0, 1, 0}};
    const DepthPair list[2] = {{1.0f, 0}, {2.0f, 1}};
    // A side of 2 sqrt 2 units at distance 10 in a 200-pixel view: 2 sqrt 2 x 10 = 28.3 pixels.
    const float side = 2.0f * std::sqrt(2.0f) * 200.0f / 20.0f;
    EXPECT_NEAR(
        mostTexelsPerPixel(shape, list, 1, topMatrix(modelview), topMatrix(projection), 200, 200, 64.0f),
        64.0f / side, 1e-4f);
    // The farther sprite, half as large on screen, decides for the batch.
    EXPECT_NEAR(
        mostTexelsPerPixel(shape, list, 2, topMatrix(modelview), topMatrix(projection), 200, 200, 64.0f),
        128.0f / side, 1e-4f);
    // A scaled view scales the sprites with it.
    scaleMatrix(modelview, 2.0f, 2.0f, 2.0f);
    EXPECT_NEAR(
        mostTexelsPerPixel(shape, list, 1, topMatrix(modelview), topMatrix(projection), 200, 200, 64.0f),
        64.0f / (2.0f * side) * 2.0f, 1e-4f);
    // One behind the eye is never counted as magnified.
    const float behind[3] = {0.0f, 0.0f, 5.0f};
    SpriteShape back{behind, nullptr, sizes, 2.0f, 0, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(std::isinf(
        mostTexelsPerPixel(back, list, 1, topMatrix(modelview), topMatrix(projection), 200, 200, 64.0f)));
}

constexpr int kView = 128;

// A 16 x 16 mipmapped texture of hard-edged stripes, so that any level but the first would show.
Texture* stripes() {
    std::vector<uint8_t> texels(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        const bool on = (i % 16) % 4 < 2;
        texels[4 * i] = on ? 255 : 0;
        texels[4 * i + 1] = on ? 128 : 30;
        texels[4 * i + 2] = static_cast<uint8_t>(i);
        texels[4 * i + 3] = 255;
    }
    Texture* texture = makeBlankTexture(16, 16, 1.0f, 1.0f, 1.0f, 0);
    bindUnitTexture(0, texture->glName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const std::vector<uint8_t> levels = halvedLevels(texels.data(), 16, 16);
    const uint8_t* level = levels.data();
    for (int index = 1, side = 8; side >= 1; ++index, side /= 2) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += side * side * 4;
    }
    return texture;
}

struct SeenDraw {
    uint32_t sampler;
    std::vector<float> positions, coords, colours;
};
std::vector<SeenDraw>& seen() {
    static std::vector<SeenDraw> draws;
    return draws;
}
bool keepQuads(const DrawnBatch& batch) {
    if (batch.primitive != Primitive::Quads || !batch.input || !batch.input->texCoords) return true;
    const VertexInput& in = *batch.input;
    seen().push_back({renderState.units[0].sampler,
                      std::vector<float>(in.positions, in.positions + 3 * in.vertexCount),
                      std::vector<float>(in.texCoords, in.texCoords + 2 * in.vertexCount),
                      std::vector<float>(in.colours, in.colours + 4 * in.vertexCount)});
    return true;
}

std::vector<uint8_t> window() {
    std::vector<uint8_t> pixels(kView * kView * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    forgetAppliedState();
    return pixels;
}

class MagnifiedSprites : public testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kView, kView);
        viewportFraction = 1.0f;
        aspectRatio = 1.0f;
        demoRunning = 1;
        currentRenderTarget = nullptr;
        resetGLState(nullptr);
        prepareParticleTables();
        texture = stripes();
    }
    void TearDown() override {
        drawObserver = nullptr;
        demoRunning = 0;
    }

    // Sprites of the given size drawn over black; the draws seen and the picture.
    std::vector<uint8_t> drawSprites(float size) {
        clearWindow(0, 0, 0, 1);
        Camera camera = defaultCamera(10.0f);
        applyCamera(camera);
        const float positions[6] = {-2.0f, 0.0f, 0.0f, 2.5f, 1.0f, 1.0f};
        seen().clear();
        drawObserver = keepQuads;
        drawParticles(texture, positions, nullptr, nullptr, 2, camera, size, 1.0f, PARTICLE_SORT, 0);
        drawObserver = nullptr;
        return window();
    }

    // The seen quads again, with the texture's own filter and no sampler over it.
    std::vector<uint8_t> redrawWithTheTexturesFilter(const Camera& camera) {
        clearWindow(0, 0, 0, 1);
        applyCamera(camera);
        applyRenderFlags(RF_NO_CULL);
        bindTexture(texture, 0);
        for (const SeenDraw& draw : seen()) {
            const int n = static_cast<int>(draw.positions.size() / 3);
            drawVertices(Primitive::Quads, VertexInput{draw.positions.data(), 3, nullptr, draw.colours.data(),
                                                       4, draw.coords.data(), 2, nullptr, n});
        }
        return window();
    }
    Texture* texture = nullptr;
};

TEST_F(MagnifiedSprites, LargeSpritesReadTheFirstLevelAndLookTheSame) {
    const std::vector<uint8_t> picture = drawSprites(3.0f); // tens of pixels a side for 16 texels
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_NE(seen()[0].sampler, 0u) << "a magnified batch reads through the level-zero sampler";
    EXPECT_EQ(renderState.units[0].sampler, 0u) << "and leaves no sampler behind";
    const std::vector<uint8_t> reference = redrawWithTheTexturesFilter(defaultCamera(10.0f));
    int lit = 0;
    for (size_t i = 0; i < picture.size(); i += 4)
        lit += picture[i] > 0;
    EXPECT_GT(lit, 500) << "the sprites cover much of the view";
    EXPECT_EQ(picture, reference);
}

TEST_F(MagnifiedSprites, SmallSpritesKeepTheMipmaps) {
    drawSprites(0.2f); // a few pixels a side for 16 texels: minified
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].sampler, 0u);
}
} // namespace
