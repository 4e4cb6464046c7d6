// The hollow world drawn in a real GL context: its pictures read back as pixels, the uploaded meshes
// and sprite batches drawn, and the heap left alone once the scene runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "geometry/noise_spheres.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/render_state.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "show_resources.h"

// ---- What was drawn, through the draw observer ----

namespace {
int32_t planetDraws = 0;
int32_t cubeDraws = 0;
int32_t spriteCorners = 0;
// The current colour at each of the first cube draws of a frame: the vertex colour it is drawn with.
float cubeColours[8][4];

bool countDraw(const DrawnBatch& batch) {
    if (batch.mesh) {
        if (batch.mesh->vertexArray == hollowPlanetMesh.vertexArray) ++planetDraws;
        if (bevelledCubeMesh && batch.mesh->vertexArray == bevelledCubeMesh->gpu.vertexArray) {
            if (cubeDraws < 8) {
                for (int k = 0; k < 4; ++k)
                    cubeColours[cubeDraws][k] = renderState.colour[k];
            }
            ++cubeDraws;
        }
        return true;
    }
    // The animated sprites: quads with their colours and a second set of coordinates for frame B.
    const VertexInput& input = *batch.input;
    if (batch.primitive == Primitive::Quads && input.colours && input.texCoords1)
        spriteCorners += batch.indexCount;
    return true;
}

// Allocations while counting is on; the replaced operator new below feeds it.
bool countingAllocations = false;
int32_t allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (countingAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgba {
    int r, g, b, a;
};

class HollowWorldPicture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openShowContext(kWidth, kHeight);
        drawObserver = countDraw;
        // The process's first frame of the scene, whichever test runs first.
        const uint32_t before = randomState;
        drawAt(15.0f);
        firstFrameDrewRandoms = randomState != before;
    }
    static void TearDownTestSuite() { drawObserver = nullptr; }
    static inline bool firstFrameDrewRandoms = false;

    // One frame at demo time T as the timeline calls it.
    static void drawAt(float T) {
        planetDraws = cubeDraws = spriteCorners = 0;
        if (T >= 17.75f)
            drawHollowWorldScene(T - 14.0f, T, nullptr, SCENE_COPY_OUT, screenCopyB);
        else
            drawHollowWorldScene(T - 14.0f, T, nullptr, 0, nullptr);
        glFinish();
    }

    // The window after the frame's present.
    static std::vector<Rgba> framePixels() { return readFramebuffer(screenFramebuffer, kWidth); }

    // The used corner of a screen copy, the size of the window: what the scene drew there.
    static std::vector<Rgba> copyTexels(const Texture* copy) {
        return readFramebuffer(copy->colourFramebuffer, kWidth);
    }

    static std::vector<Rgba> readFramebuffer(uint32_t framebuffer, int rowLength) {
        std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        forgetAppliedState();
        return toRgba(bytes, rowLength);
    }

    static std::vector<Rgba> toRgba(const std::vector<uint8_t>& bytes, int rowLength) {
        std::vector<Rgba> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &bytes[(size_t(y) * rowLength + x) * 4];
                pixels.push_back({p[0], p[1], p[2], p[3]});
            }
        return pixels;
    }

    static double litShare(const std::vector<Rgba>& pixels, int level = 40) {
        int lit = 0;
        for (const Rgba& p : pixels)
            lit += std::max({p.r, p.g, p.b}) > level;
        return double(lit) / double(pixels.size());
    }
};

TEST_F(HollowWorldPicture, FirstFrameIsBlackWithFullAlpha) {
    drawAt(14.0f);
    const std::vector<Rgba> pixels = framePixels();
    int brightest = 0, lowestAlpha = 255;
    for (const Rgba& p : pixels) {
        brightest = std::max({brightest, p.r, p.g, p.b});
        lowestAlpha = std::min(lowestAlpha, p.a);
    }
    EXPECT_EQ(brightest, 0);
    EXPECT_EQ(lowestAlpha, 255);
    // Behind the fade the scene was drawn: the copy it presented is not black. The camera starts
    // far out among the columns' bases, which the ramp keeps in deep shadow, so the test is for
    // colour at all rather than for lit columns.
    const std::vector<Rgba> behind = copyTexels(screenCopyA);
    std::printf("behind the fade: %.1f %% above 12, %.1f %% above 40\n", litShare(behind, 12) * 100.0,
                litShare(behind) * 100.0);
    EXPECT_GT(litShare(behind, 12), 0.5);
}

TEST_F(HollowWorldPicture, FadeInMultipliesThePictureBlueFirst) {
    drawAt(14.0625f);
    const std::vector<Rgba> shown = framePixels();
    const std::vector<Rgba> drawn = copyTexels(screenCopyA);
    ASSERT_GT(litShare(drawn), 0.5);
    int worst = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        worst = std::max(worst, std::abs(shown[i].r - int(drawn[i].r * 0.5f + 0.5f)));
        worst = std::max(worst, std::abs(shown[i].g - int(drawn[i].g * 0.5f + 0.5f)));
        worst = std::max(worst, std::abs(shown[i].b - int(drawn[i].b * 0.75f + 0.5f)));
        ASSERT_EQ(shown[i].a, 255) << "pixel " << i;
    }
    EXPECT_LE(worst, 2);
}

TEST_F(HollowWorldPicture, ColumnsAndParticlesFillThePicture) {
    drawAt(15.0f);
    EXPECT_GT(litShare(framePixels()), 0.95);
    EXPECT_EQ(planetDraws, 1);
    EXPECT_EQ(cubeDraws, 0);
    // Most of the 3 512 sprites lie in front of the eye; each is one quad.
    EXPECT_GT(spriteCorners / 4, 1500);
    EXPECT_LE(spriteCorners / 4, 3512);
}

TEST_F(HollowWorldPicture, CubesComeInAtDemoTimeSixteenAndAHalf) {
    drawAt(16.49f);
    EXPECT_EQ(cubeDraws, 0);
    drawAt(16.5f);
    // The large cube's inner walls and glow, then the four small cubes.
    EXPECT_EQ(cubeDraws, 6);
    EXPECT_EQ(planetDraws, 1);
    EXPECT_GT(spriteCorners, 0);
}

TEST_F(HollowWorldPicture, LargeCubeTurnsOpaqueAndItsGlowFadesOut) {
    struct Case {
        float T, wallAlpha, glow;
    } cases[] = {
        {16.5f, 0.333f, 1.0f}, {17.5f, 0.333f, 1.0f}, {17.625f, 0.9166f, 0.875f}, {17.75f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        drawAt(c.T);
        ASSERT_EQ(cubeDraws, 6) << "T = " << c.T;
        const float walls[4] = {1.0f, 1.0f, 1.0f, c.wallAlpha};
        const float glow[4] = {c.glow, c.glow, c.glow, 1.0f};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(cubeColours[0][k], walls[k], 1e-3f)
                << "T = " << c.T << ", inner walls, component " << k;
            EXPECT_NEAR(cubeColours[1][k], glow[k], 1e-3f) << "T = " << c.T << ", glow pass, component " << k;
            for (int j = 2; j < 6; ++j)
                EXPECT_FLOAT_EQ(cubeColours[j][k], 1.0f) << "T = " << c.T << ", small cube " << j - 2;
        }
    }
}

TEST_F(HollowWorldPicture, AtTheEndOnlyTheCubesAreDrawnAndThePictureReachesCopyB) {
    // Something else in copy B first, so that what is found there comes from this frame.
    glBindFramebuffer(GL_FRAMEBUFFER, screenCopyB->colourFramebuffer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    forgetAppliedState();

    drawAt(17.8f);
    EXPECT_EQ(planetDraws, 0);
    EXPECT_EQ(spriteCorners, 0);
    EXPECT_EQ(cubeDraws, 6);

    // The scene's picture, presented into copy B for the cross-fade with its alpha filled.
    const std::vector<Rgba> drawn = copyTexels(screenCopyA);
    const std::vector<Rgba> copied = copyTexels(screenCopyB);
    EXPECT_GT(litShare(copied), 0.5);
    int worst = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        worst = std::max({worst, std::abs(drawn[i].r - copied[i].r), std::abs(drawn[i].g - copied[i].g),
                          std::abs(drawn[i].b - copied[i].b)});
        ASSERT_EQ(copied[i].a, 255) << "pixel " << i;
    }
    EXPECT_LE(worst, 1);
}

TEST_F(HollowWorldPicture, RandomTableIsDrawnOnTheFirstFrameOnly) {
    EXPECT_TRUE(firstFrameDrewRandoms);
    drawAt(15.0f);
    const uint32_t afterFirst = randomState;
    const std::vector<Rgba> first = framePixels();
    drawAt(15.0f);
    EXPECT_EQ(randomState, afterFirst);
    const std::vector<Rgba> second = framePixels();
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += first[i].r != second[i].r || first[i].g != second[i].g || first[i].b != second[i].b;
    EXPECT_EQ(differing, 0);
}

TEST_F(HollowWorldPicture, FramesAfterTheFirstTakeNothingFromTheHeap) {
    for (float T : {15.0f, 16.6f, 17.8f}) {
        // Twice first, so that the first frame's tables and the driver's first-use work are done.
        drawAt(T);
        drawAt(T);
        allocations = 0;
        countingAllocations = true;
        drawAt(T + 0.01f);
        countingAllocations = false;
        EXPECT_EQ(allocations, 0) << "T = " << T;
    }
}

} // namespace
