// GL errors reported by the driver fail the test that made them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "gl_test_context.h"
#include "platform/gl.h"

TEST(GlErrors, AnErrorFailsTheTestThatMadeIt) {
    openTestGlContext(64, 64);
    // An enum no capability has: GL_INVALID_ENUM.
    EXPECT_NONFATAL_FAILURE(glEnable(0x7FFF), "GL error");
    glGetError();
}
