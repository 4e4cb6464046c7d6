// The draw calls' hand-over to GL: the streaming ring's waits for queued draws, the uniforms sent
// only when they change, and no draw where no program can draw the state.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/program_variants.h"
#include "render/render_flags.h"

namespace {

constexpr int kSize = 256;

class DrawCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kSize, kSize);
        viewportFraction = 1.0f;
        currentRenderTarget = nullptr;
        resetMatrixStacks();
        resetGLState(nullptr);
        setOrtho2D();
        clearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    }
};

// Enough blended full-screen quads that the rasteriser is still busy when they are queued.
void queueBusyWork() {
    applyRenderFlags(RF_ADDITIVE | RF_NO_DEPTH_TEST);
    setColour(0.001f, 0.001f, 0.001f, 1.0f);
    for (int i = 0; i < 400; ++i)
        drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
}

GLint fenceStatus(GLsync fence) {
    GLint status = 0;
    glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status;
}

TEST_F(DrawCalls, AWaitThatRunsOutFinishesTheQueuedDraws) {
    queueBusyWork();
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // No time at all: the wait cannot tell, so it finishes the queue rather than wait again.
    waitForDraws(fence, 0);
    EXPECT_EQ(fenceStatus(fence), GL_SIGNALED);
    glDeleteSync(fence);
}

TEST_F(DrawCalls, AFailedWaitFinishesTheQueuedDraws) {
    queueBusyWork();
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Deleted after the last fence is made: a fence made later may be given the lost one's name.
    GLsync lost = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glDeleteSync(lost);
    bool told = true;
    // A fence GL no longer knows: the wait fails (and GL reports it).
    EXPECT_NONFATAL_FAILURE(told = waitForDraws(lost, 1000000000), "GL error");
    EXPECT_FALSE(told);
    EXPECT_EQ(fenceStatus(fence), GL_SIGNALED) << "the draws before the failed wait are done";
    glDeleteSync(fence);
}

TEST_F(DrawCalls, UniformsGoToTheProgramOnlyWhenTheyChange) {
    applyRenderFlags(RF_NO_DEPTH_TEST);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(colourNear(readPixel(kSize / 2, kSize / 2), {255, 255, 255, 255}));

    // Behind the draw calls' back: a transform that puts everything at one point.
    const FixedProgram* program = programVariant(programKeyOf(renderState));
    ASSERT_NE(program, nullptr);
    const float collapse[16] = {};
    glUseProgram(program->glName);
    glUniformMatrix4fv(program->modelViewProjection, 1, GL_FALSE, collapse);

    // The same matrices again: nothing is sent, so the quad collapses.
    clearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(colourNear(readPixel(kSize / 2, kSize / 2), {0, 0, 0, 255}));

    // A changed matrix is sent.
    scaleMatrix(modelviewMatrix, 0.5f, 0.5f, 1.0f);
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(colourNear(readPixel(kSize / 2, kSize / 2), {255, 255, 255, 255}));
    EXPECT_TRUE(colourNear(readPixel(4, 4), {0, 0, 0, 255}));
}

TEST_F(DrawCalls, AStateNoProgramCanDrawIsAnErrorAndDrawsNothing) {
    applyRenderFlags(RF_NO_DEPTH_TEST);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f); // leaves a program bound that could draw
    clearWindow(0.0f, 0.0f, 0.0f, 1.0f);

    const bool onDemand = compileProgramsOnDemand;
    compileProgramsOnDemand = false;
    const ContinuableErrors continuable;
    // A texture on unit 3 other than the tint: no variant draws that.
    renderState.units[3] = {true, TextureOp::Add, TexGen::Vertex, 0, 0};
    drawRectangle(-1.0f, -1.0f, 1.0f, 1.0f);
    renderState.units[3].enabled = false;
    compileProgramsOnDemand = onDemand;

    EXPECT_FALSE(recordedMessages().empty()) << "the missing program is reported";
    EXPECT_TRUE(colourNear(readPixel(kSize / 2, kSize / 2), {0, 0, 0, 255})) << "and nothing is drawn";
}

} // namespace
