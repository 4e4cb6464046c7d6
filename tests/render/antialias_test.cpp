// Anti-aliasing: the scene's picture drawn with several samples a pixel and averaged into screen
// copy A, with its depth, before anything reads it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 32;

// A white triangle with a slanted edge on black, drawn as a scene draws its picture, at depth 0.25;
// returns the levels of red found in screen copy A and the depth under the triangle.
std::set<int> drawSlantedEdge(float* depthInside) {
    beginScene(nullptr);
    currentRenderTarget = screenCopyA;
    renderState.multisampled = true;
    clearFrame(blackColour);
    setOrtho2D();
    applyRenderFlags(RF_NO_CULL);
    disableTextureUnits();
    setColour(1, 1, 1, 1);
    const float corners[3][3] = {{-1.0f, -1.0f, -0.5f}, {1.0f, -1.0f, -0.5f}, {-1.0f, 0.9f, -0.5f}};
    drawVertices(Primitive::Triangles,
                 VertexInput{&corners[0][0], 3, nullptr, nullptr, 0, nullptr, 0, nullptr, 3});
    copyScreenToTexture(screenCopyA);
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, screenCopyA->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadPixels(4, 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depthInside);
    forgetAppliedState();
    std::set<int> levels;
    for (size_t i = 0; i < pixels.size(); i += 4)
        levels.insert(pixels[i]);
    return levels;
}

TEST(AntiAlias, ThePictureIsAveragedFromSamplesWithItsDepth) {
    for (int32_t samples : {0, 1}) {
        SCOPED_TRACE(samples ? "anti-aliased" : "plain");
        openTestGlContext(kWidth, kHeight);
        viewportFraction = 1.0f;
        demoRunning = 1;
        antiAlias = samples;
        multisampleFramebuffer = 0;
        resetGLState(nullptr);
        makeRenderTargetsOfSize(kWidth, kHeight, 1.0f, 1.0f);
        EXPECT_EQ(multisampleFramebuffer != 0, samples == 1);
        float depth = 0.0f;
        const std::set<int> levels = drawSlantedEdge(&depth);
        EXPECT_FALSE(renderState.multisampled) << "read once, the picture is screen copy A's own again";
        EXPECT_NEAR(depth, 0.25f, 0.001f);
        // Along the slanted edge pixels are partly covered: levels between black and white.
        int between = 0;
        for (int level : levels)
            between += level > 10 && level < 245;
        if (samples)
            EXPECT_GE(between, 3);
        else
            EXPECT_EQ(between, 0);
        currentRenderTarget = nullptr;
    }
    antiAlias = 0;
    demoRunning = 0;
}
} // namespace
