// Image overlays and screen copies laid over the letterboxed picture, read back by pixels.
#include <gtest/gtest.h>

#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "text/overlay.h"

namespace {
// 200 x 150 with a 0.75 letterbox: the band is rows 18..129 (112 rows).
constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr int kBandBottom = 18;
constexpr int kBandHeight = 112;

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};

// A texture whose rows are given top (first row) to bottom, colours as RGBA bytes, in the top-left
// corner of a texture of the allocated size padded with magenta, like loadTexture's records.
Texture* imageTexture(int width, int height, int allocatedWidth, int allocatedHeight,
                      const std::vector<Rgba>& rows) {
    std::vector<uint8_t> texels(static_cast<size_t>(allocatedWidth) * allocatedHeight * 4);
    for (int y = 0; y < allocatedHeight; ++y) {
        for (int x = 0; x < allocatedWidth; ++x) {
            const Rgba c =
                (x < width && y < height) ? rows[static_cast<size_t>(y) * width + x] : Rgba{255, 0, 255, 255};
            for (int i = 0; i < 4; ++i)
                texels[(static_cast<size_t>(y) * allocatedWidth + x) * 4 + i] = static_cast<uint8_t>(c[i]);
        }
    }
    Texture* texture =
        makeBlankTexture(allocatedWidth, allocatedHeight, static_cast<float>(width) / allocatedWidth,
                         static_cast<float>(height) / allocatedHeight, 1.0f, RF_NO_MIPMAPS);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, allocatedWidth, allocatedHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
    forgetAppliedState();
    return texture;
}

// Pixel at a fraction of the band (0..1 across, 0..1 up).
Rgba bandPixel(float across, float up) {
    return readPixel(static_cast<int>(across * (kWidth - 1)),
                     kBandBottom + static_cast<int>(up * (kBandHeight - 1)));
}

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWidth, kHeight);
        demoRunning = 1; // no loading-bar frames
        viewportFraction = 0.75f;
        currentRenderTarget = nullptr;
        resetGLState(nullptr);
        clearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        demoRunning = 0;
        currentRenderTarget = nullptr;
    }
};

TEST_F(OverlayTest, ImageIsShownUprightOverTheBandOnly) {
    // Image 2 x 2: top row red, green; bottom row blue, yellow; padded to 4 x 4.
    Texture* texture = imageTexture(2, 2, 4, 4, {kRed, kGreen, kBlue, kYellow});
    drawOverlay(texture, 1.0f, RF_NEAREST);
    EXPECT_TRUE(colourNear(bandPixel(0.1f, 0.9f), kRed));
    EXPECT_TRUE(colourNear(bandPixel(0.9f, 0.9f), kGreen));
    EXPECT_TRUE(colourNear(bandPixel(0.1f, 0.1f), kBlue));
    EXPECT_TRUE(colourNear(bandPixel(0.9f, 0.1f), kYellow));
    // The very edges of the view still show the image, not the padding.
    EXPECT_TRUE(colourNear(bandPixel(0.0f, 1.0f), kRed));
    EXPECT_TRUE(colourNear(bandPixel(1.0f, 0.0f), kYellow));
    EXPECT_TRUE(colourNear(readPixel(100, kBandBottom - 1), {0, 0, 0, 255})); // bars untouched
    EXPECT_TRUE(renderState.depthTest);                                       // state restored
    EXPECT_TRUE(renderState.cullFace);
}

TEST_F(OverlayTest, BrightnessDarkensAndFadesByAlpha) {
    Texture* white = imageTexture(1, 1, 2, 2, {{255, 255, 255, 255}});
    drawOverlay(white, 0.5f, 0);
    EXPECT_TRUE(colourNear(bandPixel(0.5f, 0.5f), {128, 128, 128, 128}));
    clearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    drawOverlay(white, 0.25f, RF_ALPHA_BLEND);
    const Rgba p = bandPixel(0.5f, 0.5f);
    // A quarter of 0.25 white over three quarters of blue.
    EXPECT_TRUE(colourNear({p[0], p[1], p[2], 255}, {16, 16, 207, 255}));
}

TEST_F(OverlayTest, WhiteImageMultipliedLeavesThePictureUnchanged) {
    setOrtho2D();
    applyRenderFlags(RF_NO_DEPTH_TEST);
    const float corners[3][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}};
    const float colours[3][3] = {{1.0f, 0.5f, 0.0f}, {0.0f, 0.25f, 1.0f}, {0.5f, 1.0f, 0.75f}};
    drawVertices(Primitive::Triangles,
                 VertexInput{&corners[0][0], 2, nullptr, &colours[0][0], 3, nullptr, 0, nullptr, 3});
    std::vector<uint8_t> before(static_cast<size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
    forgetAppliedState();

    Texture* white = imageTexture(4, 4, 4, 4, std::vector<Rgba>(16, Rgba{255, 255, 255, 255}));
    drawOverlay(white, 1.0f, RF_MULTIPLY);

    std::vector<uint8_t> after(before.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    forgetAppliedState();
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i] && differing++ < 5) {
            ADD_FAILURE() << "pixel " << i / 4 % kWidth << ", " << i / 4 / kWidth << " channel " << i % 4
                          << ": " << int(before[i]) << " became " << int(after[i]);
        }
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(OverlayTest, ScreenCopyComesBackUprightAndInPlace) {
    // A picture drawn into a render target's used area (200 x 112 of 256 x 128), copied, and laid
    // over the letterboxed band.
    Texture* copy = makeBlankTexture(256, 128, 200.0f / 256.0f, 112.0f / 128.0f, 1.0f, RF_NO_MIPMAPS);
    currentRenderTarget = copy;
    setOrtho2D();
    applyRenderFlags(RF_NO_DEPTH_TEST | RF_NO_CULL);
    const struct {
        float x0, y0;
        Rgba colour;
    } quadrants[] = {{-1, -1, kRed}, {0, -1, kGreen}, {-1, 0, kBlue}, {0, 0, kYellow}};
    for (const auto& q : quadrants) {
        setColour(q.colour[0] / 255.0f, q.colour[1] / 255.0f, q.colour[2] / 255.0f, 1.0f);
        drawRectangle(q.x0, q.y0, q.x0 + 1, q.y0 + 1);
    }
    copyScreenToTexture(copy);
    clearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    currentRenderTarget = nullptr;

    drawOverlayScaled(copy, 1.0f, 1.0f, 1.0f, 1.0f, RF_NEAREST);

    EXPECT_TRUE(colourNear(bandPixel(0.1f, 0.1f), kRed));
    EXPECT_TRUE(colourNear(bandPixel(0.9f, 0.1f), kGreen));
    EXPECT_TRUE(colourNear(bandPixel(0.1f, 0.9f), kBlue));
    EXPECT_TRUE(colourNear(bandPixel(0.9f, 0.9f), kYellow));
    // Pixel for pixel along the quadrant edges.
    EXPECT_TRUE(colourNear(readPixel(99, kBandBottom + 55), kRed));
    EXPECT_TRUE(colourNear(readPixel(100, kBandBottom + 55), kGreen));
    EXPECT_TRUE(colourNear(readPixel(99, kBandBottom + 56), kBlue));

    // Scaled by a half about the centre: the picture shrinks into the middle of the band.
    clearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    drawOverlayScaled(copy, 1.0f, 0.5f, 0.5f, 1.0f, RF_NEAREST);
    EXPECT_TRUE(colourNear(bandPixel(0.3f, 0.3f), kRed));
    EXPECT_TRUE(colourNear(bandPixel(0.7f, 0.7f), kYellow));
}

TEST_F(OverlayTest, NullTextureIsReportedAndNothingDrawn) {
    ContinuableErrors continuable;
    drawOverlay(nullptr, 1.0f, RF_ADDITIVE);
    drawOverlayScaled(nullptr, 1.0f, 1.0f, 1.0f, 1.0f, RF_ADDITIVE);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].text, "error: NULL texture");
    EXPECT_TRUE(colourNear(bandPixel(0.5f, 0.5f), {0, 0, 0, 255}));
}
} // namespace
