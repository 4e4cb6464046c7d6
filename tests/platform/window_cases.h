// The window tests' cases that read the same on every platform, written once for the SDL window
// tests (tests/shell) and the Win32 ones (tests/windows): each platform's test opens the windows
// its own way and calls these for what GL and the program's own state must then say.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "message_box_recorder.h"
#include "platform/errors.h"
#include "platform/gl.h"
#include "platform/video.h"
#include "render/render_state.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/window.h"
#include "show_resources.h"

namespace window_cases {
inline GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A size of the window's own back buffer (its colour, depth or stencil bits).
inline GLint backBufferBits(GLenum attachment, GLenum size) {
    GLint value = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
    return value;
}

// OpenGL 3.3 or later, core profile, on the current context.
inline void expectCoreContext() {
    EXPECT_GE(glInteger(GL_MAJOR_VERSION) * 10 + glInteger(GL_MINOR_VERSION), 33);
    EXPECT_TRUE(glInteger(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT);
}

// The final window's framebuffer without anti-aliasing: 8 alpha bits for the post-process, a
// depth buffer, no stencil, no samples, double-buffered.
inline void expectShowFramebuffer() {
    EXPECT_EQ(backBufferBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE), 8);
    EXPECT_GE(backBufferBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), 16);
    EXPECT_EQ(backBufferBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE), 0);
    EXPECT_EQ(glInteger(GL_SAMPLES), 0);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_TRUE(doubleBuffered);
    expectCoreContext();
}

inline void expectAModeNumberPastTheLastGivesNoWindow() {
    displayModeIndex = 100000;
    EXPECT_EQ(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
    EXPECT_EQ(currentGlWindow(), nullptr);
}

// After the show's windows opened with Anti-alias checked.
inline void expectFourSamples() {
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(antiAlias, 1);
    EXPECT_EQ(glInteger(GL_SAMPLE_BUFFERS), 1);
    EXPECT_EQ(glInteger(GL_SAMPLES), 4);
    EXPECT_EQ(backBufferBits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE), 8);
}

// A framebuffer no driver offers is fatal, with the hint to try the other anti-alias choice.
inline void expectAnImpossibleFormatIsFatalWithTheFsaaHint() {
    struct Case {
        int32_t antiAlias;
        const char* message;
    };
    const Case cases[] = {
        {0, "Did not find any suitable pixelformats without multisampling, try with FSAA"},
        {1, "Did not find any suitable pixelformats with multisampling, try without FSAA"},
    };
    for (const Case& c : cases) {
        ContinuableErrors continuable;
        ASSERT_NE(createFirstWindow(0, 16, kWindowTitle, 0, 0), nullptr);
        // No framebuffer format has 64 depth bits.
        EXPECT_EQ(createFinalWindow(0, 64, kWindowTitle, 0, 0, c.antiAlias), 0);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text, c.message);
        killGlWindow();
    }
}

// With the show's windows open: the frame loop draws and presents frames until the viewer's Esc,
// which pressEsc sends from another thread as the platform's own key.
template <typename PressEsc> void expectFramesPresentedUntilEsc(PressEsc pressEsc) {
    prepareShowResources();
    demoRunning = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    forgetAppliedState();
    platformSwapBuffers();
    std::thread viewer([pressEsc] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pressEsc();
    });
    runFrameLoop();
    viewer.join();
    EXPECT_EQ(quitRequested.load(), 1);
    // The last presented frame is the show's first picture (its clock stands at 0 without
    // music), dark where the red one was.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    unsigned char pixel[4] = {255, 255, 255, 255};
    glReadPixels(screenWidth / 2, screenHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_LT(pixel[0], 100);
    EXPECT_LT(pixel[1], 100);
    EXPECT_LT(pixel[2], 100);
}
} // namespace window_cases
