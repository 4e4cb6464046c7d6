// The opening's pictures on a real context with the show's resources: read back as pixels and depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/texture_binding.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

// Wide enough for the edge passes' neighbours to lie a whole texel away (from 512 pixels on).
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;

using Picture = std::vector<uint8_t>; // RGBA, bottom row first

// Textures that stand in for a scene texture to take its contribution out of the picture.
Texture* clearTexture = nullptr; // (0, 0, 0, 0): adds nothing, blends nothing in
Texture* whiteSolid = nullptr;   // (255, 255, 255, 255)

class OpeningPicture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openShowContext(kWidth, kHeight);
        clearTexture = makeBlankTexture(4, 4, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
        whiteSolid = makeSolidTexture(4, 4, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS);
        resetGLState(blackColour);
        demoRunning = 1;
    }

    static Picture drawAt(float t, int32_t captureFlags = 0, Texture* target = nullptr) {
        drawOpeningScene(t, t, nullptr, captureFlags, target);
        glFinish();
        return readPicture();
    }

    // The window after the present.
    static Picture readPicture() { return readFramebuffer(screenFramebuffer); }

    static Picture readFramebuffer(uint32_t framebuffer) {
        Picture pixels(4 * kWidth * kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        forgetAppliedState();
        return pixels;
    }

    // The scene's depth, which the presentation leaves alone in the depth texture screen copy A
    // draws with: 1 where only the sky is.
    static std::vector<float> readDepths() {
        std::vector<float> depths(kWidth * kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, screenCopyA->framebuffer);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        forgetAppliedState();
        return depths;
    }

    // The picture drawn with one of the scene's textures replaced.
    static Picture drawWith(Texture*& slot, Texture* replacement, float t) {
        Texture* saved = slot;
        slot = replacement;
        Picture picture = drawAt(t);
        slot = saved;
        return picture;
    }
};

int32_t brightness(const Picture& p, int32_t x, int32_t y) {
    const uint8_t* px = &p[4 * (y * kWidth + x)];
    return std::max({px[0], px[1], px[2]});
}

int32_t changedPixels(const Picture& a, const Picture& b) {
    int32_t changed = 0;
    for (int32_t i = 0; i < kWidth * kHeight; i++)
        if (std::memcmp(&a[4 * i], &b[4 * i], 3) != 0) changed++;
    return changed;
}

TEST_F(OpeningPicture, AtTheStartSkyAndFlaresAreBlack) {
    // Even with white flares the stream adds nothing at fadeIn 0.
    const Picture picture = drawWith(flareTexture, whiteSolid, 0.0f);
    int32_t lit = 0;
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) {
            const bool middle =
                x > kWidth * 3 / 10 && x < kWidth * 7 / 10 && y > kHeight * 3 / 10 && y < kHeight * 7 / 10;
            if (!middle && brightness(picture, x, y) > 0) lit++;
        }
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(changedPixels(picture, drawWith(flareTexture, clearTexture, 0.0f)), 0);
}

TEST_F(OpeningPicture, FlaresShowOnceFadedIn) {
    const Picture withFlares = drawAt(0.7f);
    const Picture without = drawWith(flareTexture, clearTexture, 0.7f);
    EXPECT_GT(changedPixels(withFlares, without), kWidth * kHeight / 200);
}

TEST_F(OpeningPicture, AtOneTheObjectFillsTheMiddleWithDarkOutlines) {
    const Picture picture = drawAt(1.0f);
    const std::vector<float> depths = readDepths();
    auto object = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && depths[y * kWidth + x] < 1.0f;
    };
    ASSERT_TRUE(object(kWidth / 2, kHeight / 2));
    int64_t covered = 0, edgeSum = 0, edgeCount = 0, innerSum = 0, innerCount = 0;
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) {
            if (!object(x, y)) continue;
            covered++;
            const bool silhouette =
                !object(x - 1, y) || !object(x + 1, y) || !object(x, y - 1) || !object(x, y + 1);
            bool inner = true;
            for (int32_t dy = -4; dy <= 4 && inner; dy++)
                for (int32_t dx = -4; dx <= 4 && inner; dx++)
                    inner = object(x + dx, y + dy);
            if (silhouette) edgeSum += brightness(picture, x, y), edgeCount++;
            if (inner) innerSum += brightness(picture, x, y), innerCount++;
        }
    EXPECT_GT(covered, kWidth * kHeight / 10);
    ASSERT_GT(edgeCount, 0);
    ASSERT_GT(innerCount, 0);
    const double edgeMean = double(edgeSum) / double(edgeCount);
    const double innerMean = double(innerSum) / double(innerCount);
    // Both passes darken the silhouette to a third or less; the smooth inside keeps its colour.
    EXPECT_LT(edgeMean, 0.5 * innerMean) << "silhouette " << edgeMean << ", inside " << innerMean;
    EXPECT_GT(innerMean, 40.0);
}

TEST_F(OpeningPicture, DiscAndPuffsShowFromTheMiddleOfTheScene) {
    const Picture full = drawAt(2.5f);
    const int32_t disc = changedPixels(full, drawWith(atmosTexture, clearTexture, 2.5f));
    const int32_t puffs = changedPixels(full, drawWith(atmoPartTexture, clearTexture, 2.5f));
    EXPECT_GT(disc, kWidth * kHeight / 5);
    EXPECT_GT(puffs, kWidth * kHeight / 50);
}

TEST_F(OpeningPicture, BeforeTheGlowNeitherDiscNorPuffsAppear) {
    const Picture full = drawAt(1.4f);
    EXPECT_EQ(changedPixels(full, drawWith(atmosTexture, whiteSolid, 1.4f)), 0);
    EXPECT_EQ(changedPixels(full, drawWith(atmoPartTexture, whiteSolid, 1.4f)), 0);
}

TEST_F(OpeningPicture, SameTimeSamePictureWhateverCameBefore) {
    drawAt(1.0f);
    const Picture afterEarlier = drawAt(2.7f);
    drawAt(3.4f);
    const Picture afterLater = drawAt(2.7f);
    EXPECT_EQ(changedPixels(afterEarlier, afterLater), 0);
}

TEST_F(OpeningPicture, CapturedPictureArrivesInScreenCopyB) {
    // Something the scene never draws: a red screen copy B.
    glBindFramebuffer(GL_FRAMEBUFFER, screenCopyB->colourFramebuffer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    forgetAppliedState();

    auto readCopyB = [] {
        std::vector<uint8_t> texels(4 * screenCopyB->width * screenCopyB->height);
        glBindFramebuffer(GL_FRAMEBUFFER, screenCopyB->colourFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, screenCopyB->width, screenCopyB->height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        forgetAppliedState();
        return texels;
    };
    // Without the flag and target nothing is copied out.
    drawAt(3.4f);
    std::vector<uint8_t> copy = readCopyB();
    EXPECT_EQ(copy[0], 255);
    EXPECT_EQ(copy[1], 0);

    drawAt(3.6f, SCENE_COPY_OUT, screenCopyB);
    const Picture picture = readFramebuffer(screenCopyA->colourFramebuffer);
    copy = readCopyB();
    // The target's used area holds exactly the picture the scene drew into screen copy A.
    const int32_t usedWidth = static_cast<int32_t>(screenCopyB->scaleS * screenCopyB->width + 0.5f);
    const int32_t usedHeight = static_cast<int32_t>(screenCopyB->scaleT * screenCopyB->height + 0.5f);
    ASSERT_GT(usedWidth, 0);
    ASSERT_GT(usedHeight, 0);
    int32_t differing = 0, lit = 0;
    for (int32_t y = 0; y < usedHeight && y < kHeight; y++)
        for (int32_t x = 0; x < usedWidth && x < kWidth; x++) {
            const uint8_t* texel = &copy[4 * (y * screenCopyB->width + x)];
            const uint8_t* pixel = &picture[4 * (y * kWidth + x)];
            if (std::memcmp(texel, pixel, 3) != 0) differing++;
            if (std::max({texel[0], texel[1], texel[2]}) > 16) lit++;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, usedWidth * usedHeight / 10);
}

} // namespace
