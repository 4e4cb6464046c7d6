// The start-up list: every resource made, the loading bar's 35 steps, and a missing data pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/shaders.h"
#include "scenes/scene_resources.h"
#include "shell/app.h"
#include "shell/precalculate.h"
#include "text/font.h"

TEST(Precalculate, MakesEveryResourceBehindThirtyFiveLoadingBarSteps) {
    openTestGlContext(320, 240);
    viewportFraction = 0.75f;
    recordedMessages().clear();
    loadingSteps = 0;
    makeStartupTextures();
    initShaders();
    EXPECT_EQ(loadingSteps, 3);
    precalculate();
    EXPECT_EQ(loadingSteps, 35);
    EXPECT_TRUE(recordedMessages().empty()) << recordedMessages()[0].text;

    for (Texture* texture :
         {screenCopyA,     screenCopyB,      screenCopyC,      target256,        flareTexture,
          gradientTexture, gradient2Texture, cloudsTexture,    cloudRampTexture, atomRampTexture,
          blueRampTexture, spaceTexture,     atmosTexture,     atmoPartTexture,  gradInsideTexture,
          blueEnviTexture, magEnviTexture,   treeRamp2Texture, dieTexture,       die2Texture,
          die42Texture,    leiskaTexture}) {
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(glIsTexture(texture->glName));
    }
    ASSERT_NE(atmoPart3Atlas, nullptr);
    EXPECT_EQ(atmoPart3Atlas->columns, 2);
    EXPECT_EQ(atmoPart3Atlas->rows, 4);
    ASSERT_NE(treeAtlas, nullptr);
    EXPECT_EQ(treeAtlas->columns, 1);
    EXPECT_EQ(treeAtlas->rows, 4);
    ASSERT_NE(font, nullptr);
    // The die textures keep their scales; screen copies cover the letterboxed 320 x 180 picture.
    EXPECT_FLOAT_EQ(dieTexture->scaleR, 1.0f);
    EXPECT_FLOAT_EQ(die2Texture->scaleR, 0.25f);
    EXPECT_FLOAT_EQ(screenCopyA->scaleS, 320.0f / 1024.0f);
    EXPECT_FLOAT_EQ(screenCopyA->scaleT, 180.0f / 512.0f);
    for (Mesh* mesh :
         {boxMesh, sphereMesh, wrappedSphereMesh, openSphereMesh, gridMesh, tubeMesh, bevelledCubeMesh})
        EXPECT_NE(mesh, nullptr);
    EXPECT_NE(sepiaProgram.glName, 0u);
    EXPECT_NE(edgeBothPassesProgram.glName, 0u);
    EXPECT_NE(presentImageProgram.glName, 0u);
    // Screen copy A, its spare and the shared depth can be drawn into; every target starts blank,
    // with none of the loading bar's frames in it (the trails lay screen copy C over the picture
    // before anything else is drawn there).
    for (const Texture* target : {screenCopyA, screenCopySpare, screenCopyB, screenCopyC, target256}) {
        EXPECT_NE(target->framebuffer, 0u);
        // Where the bar would lie: from the left edge, across the middle of the window's band.
        for (int x : {2, 40, 100})
            EXPECT_EQ(readTargetPixel(target, x, 120), (Rgba{0, 0, 0, 0})) << "x " << x;
    }
    EXPECT_TRUE(glIsTexture(depthTexture.glName));
}

TEST(PrecalculateDeathTest, MissingDataPackStopsAtTheFirstTexture) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("ostravel_no_pack_" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    unsetenv("FUCK_TRESK");
    // The render targets need no pack; the first image does, and its message is the only one.
    EXPECT_EXIT(
        {
            openTestGlContext(320, 240);
            std::filesystem::current_path(empty);
            precalculate();
        },
        testing::ExitedWithCode(1), "^error opening datafile\\.dat\n$");
    std::filesystem::remove_all(empty);
}
