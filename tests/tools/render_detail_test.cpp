// Full detail: screen copies that follow the picture size, outlines that keep their share of the
// picture, and a show that is unchanged when full detail is off or has nothing to add.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "assets/texture.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "renderer_run.h"
#include "shell/app.h"

const char* const kRendererTestPrefix = "render_detail_test_";

namespace {
struct CopyCase {
    bool follow;
    int width, height;
    float fraction;
    int copyWidth, copyHeight;
};

// The show's copies whatever the size; following copies are the powers of two that hold the
// letterboxed picture, never smaller than the show's own.
const CopyCase kCopyCases[] = {
    {false, 1920, 1080, 1.0f, 1024, 512},  {false, 3840, 2160, 1.0f, 1024, 512},
    {true, 1920, 1080, 1.0f, 2048, 2048},  {true, 1280, 720, 1.0f, 2048, 1024},
    {true, 1920, 1440, 0.75f, 2048, 2048}, {true, 1024, 768, 0.75f, 1024, 1024},
    {true, 800, 600, 0.75f, 1024, 512},    {true, 3840, 2160, 1.0f, 4096, 4096},
};

void applyCase(const CopyCase& c) {
    screenCopiesFollowPicture = c.follow;
    screenWidth = c.width;
    screenHeight = c.height;
    viewportFraction = c.fraction;
}

std::string describe(const CopyCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.follow ? " following" : " fixed");
}
} // namespace

TEST(FullDetail, ScreenCopiesHoldTheWholePictureWhenTheyFollowIt) {
    for (const CopyCase& c : kCopyCases) {
        applyCase(c);
        int32_t width = 0, height = 0;
        screenCopySize(&width, &height);
        EXPECT_EQ(width, c.copyWidth) << describe(c);
        EXPECT_EQ(height, c.copyHeight) << describe(c);
        float scaleS = 0.0f, scaleT = 0.0f;
        screenCopyScales(&scaleS, &scaleT);
        // The used area: the whole picture when following, at most the copy otherwise.
        const float pictureHeight = c.height * c.fraction;
        EXPECT_FLOAT_EQ(scaleS * width, std::min<float>(c.width, width)) << describe(c);
        EXPECT_FLOAT_EQ(scaleT * height, std::min(pictureHeight, static_cast<float>(height))) << describe(c);
        if (c.follow) {
            EXPECT_FLOAT_EQ(scaleS * width, c.width) << describe(c);
            EXPECT_FLOAT_EQ(scaleT * height, pictureHeight) << describe(c);
        }
        float detailX = 0.0f, detailY = 0.0f;
        screenCopyDetail(&detailX, &detailY);
        EXPECT_FLOAT_EQ(detailX, c.copyWidth / 1024.0f) << describe(c);
        EXPECT_FLOAT_EQ(detailY, c.copyHeight / 512.0f) << describe(c);
    }
    screenCopiesFollowPicture = false;
}

class FullDetailPasses : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openTestGlContext(320, 180);
        initShaders();
    }
    void TearDown() override { screenCopiesFollowPicture = false; }
};

// Both edge passes look at neighbours the same share of the picture away (1/1024 across, 1/512
// up), whatever size the copies are: the outlines keep their width on screen.
TEST_F(FullDetailPasses, EdgeNeighboursAreTheSameShareOfThePictureAtEverySize) {
    for (const CopyCase& c : kCopyCases) {
        if (c.width > 2048) continue; // the 4096 copies would only repeat the 2048 ones, slowly
        applyCase(c);
        makeRenderTargets();
        GLint allocated = 0;
        glBindTexture(GL_TEXTURE_2D, screenCopyA->glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &allocated);
        forgetAppliedState();
        EXPECT_EQ(allocated, c.copyWidth) << describe(c);
        setUpPostProcessing(screenCopyA);
        EXPECT_EQ(depthTexture.width, c.copyWidth) << describe(c);
        EXPECT_EQ(depthTexture.height, c.copyHeight) << describe(c);

        currentRenderTarget = nullptr;
        // The pass runs as one program or as two, by the view's size: the one that ran has its
        // radius set.
        for (const EdgeProgram* program : {&edgeCrossProgram, &edgeBothPassesProgram}) {
            glUseProgram(program->glName);
            glUniform1f(program->radiusx, 0.0f);
            glUniform1f(program->radiusy, 0.0f);
        }
        glUseProgram(0);
        edgePostProcess(0.0f, 1.0f);
        float crossX = 0.0f, crossY = 0.0f;
        glGetUniformfv(edgeCrossProgram.glName, edgeCrossProgram.radiusx, &crossX);
        glGetUniformfv(edgeCrossProgram.glName, edgeCrossProgram.radiusy, &crossY);
        if (crossX == 0.0f) {
            glGetUniformfv(edgeBothPassesProgram.glName, edgeBothPassesProgram.radiusx, &crossX);
            glGetUniformfv(edgeBothPassesProgram.glName, edgeBothPassesProgram.radiusy, &crossY);
        }
        EXPECT_FLOAT_EQ(crossX / screenCopyA->scaleS, 1.0f / 1024.0f) << describe(c);
        EXPECT_FLOAT_EQ(crossY / screenCopyA->scaleT, 1.0f / 512.0f) << describe(c);

        bindEdgeSecondPass(screenCopyA, 2.0f, 0.0f, 1.0f);
        unbindScreenPass();
        float diagonalX = 0.0f, diagonalY = 0.0f;
        glGetUniformfv(edgeDiagonalProgram.glName, edgeDiagonalProgram.radiusx, &diagonalX);
        glGetUniformfv(edgeDiagonalProgram.glName, edgeDiagonalProgram.radiusy, &diagonalY);
        EXPECT_FLOAT_EQ(diagonalX / screenCopyA->scaleS, 2.0f / 1024.0f) << describe(c);
        EXPECT_FLOAT_EQ(diagonalY / screenCopyA->scaleT, 2.0f / 512.0f) << describe(c);
    }
}

namespace {
struct Grey {
    int width = 0, height = 0;
    std::vector<float> values;
    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

Grey readGrey(const std::string& path) {
    Grey picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.values.assign(bytes.begin(), bytes.end());
    return picture;
}

// Mean absolute difference of horizontal neighbours: what a blurred picture lacks.
double fineDetail(const Grey& picture) {
    double sum = 0.0;
    for (int y = 0; y < picture.height; y++)
        for (int x = 1; x < picture.width; x++)
            sum += std::fabs(picture.at(x, y) - picture.at(x - 1, y));
    return sum / (static_cast<double>(picture.width - 1) * picture.height);
}

// Mean absolute difference of the two pictures' 16 x 16 block averages: what the eye sees from afar.
double coarseDifference(const Grey& a, const Grey& b) {
    double sum = 0.0;
    int blocks = 0;
    for (int by = 0; by + 16 <= a.height; by += 16)
        for (int bx = 0; bx + 16 <= a.width; bx += 16) {
            double meanA = 0.0, meanB = 0.0;
            for (int y = by; y < by + 16; y++)
                for (int x = bx; x < bx + 16; x++) {
                    meanA += a.at(x, y);
                    meanB += b.at(x, y);
                }
            sum += std::fabs(meanA - meanB) / 256.0;
            blocks++;
        }
    return sum / blocks;
}
} // namespace

TEST(FullDetailFrames, PicturesNoLargerThanTheShowsCopiesAreUnchanged) {
    ASSERT_EQ(runRenderer("--time 15.5 --size 640x360 --out " + ownName("default.png")), 0)
        << readFile(ownName("stderr.txt"));
    ASSERT_EQ(runRenderer("--time 15.5 --size 640x360 --detail full --out " + ownName("full.png")), 0)
        << readFile(ownName("stderr.txt"));
    const std::string picture = readFile(ownName("default.png"));
    EXPECT_GT(picture.size(), 1000u);
    EXPECT_EQ(picture, readFile(ownName("full.png")));
}

TEST(FullDetailFrames, LargePicturesAreSharperAndLookTheSameFromAfar) {
    ASSERT_EQ(runRenderer("--time 15.5 --size 1280x720 --out " + ownName("default.png")), 0)
        << readFile(ownName("stderr.txt"));
    ASSERT_EQ(runRenderer("--time 15.5 --size 1280x720 --detail full --out " + ownName("full.png")), 0)
        << readFile(ownName("stderr.txt"));
    const Grey scaled = readGrey(ownName("default.png"));
    const Grey full = readGrey(ownName("full.png"));
    ASSERT_EQ(full.width, 1280);
    ASSERT_EQ(scaled.width, 1280);
    EXPECT_GT(fineDetail(full), fineDetail(scaled) * 1.1);
    // Same scene, same outlines in proportion: block averages differ by a few levels at most.
    EXPECT_LT(coarseDifference(full, scaled), 3.0);
}
