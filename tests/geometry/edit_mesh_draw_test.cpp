// Drawing the editable mesh on a real context: pixels, state kept, and the quad-state refusal.
#include <gtest/gtest.h>

#include "geometry/edit_mesh.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/render_flags.h"

namespace {

constexpr int32_t kWindow = 64;

int32_t redAt(int32_t x, int32_t y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[0];
}

int32_t greenAt(int32_t x, int32_t y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[1];
}

class EditMeshDrawing : public testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWindow, kWindow);
        glViewport(0, 0, kWindow, kWindow);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -4, 4);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30, 1, 1, 0);
        glDisable(GL_LIGHTING);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh = createEditCube(1.0f);
    }
    void TearDown() override { freeEditMesh(mesh); }

    EditMesh* mesh = nullptr;
};

} // namespace

TEST_F(EditMeshDrawing, TriangulatedCubeCoversTheMiddle) {
    triangulateQuads(mesh);
    subdivideTriangles(mesh);
    // A colour array left on by someone else is not used: the mesh sends no colours.
    static const float red[26 * 4] = {1, 0, 0, 1};
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, red);
    glEnable(GL_BLEND);
    drawEditMesh(mesh, 0x30000);
    EXPECT_EQ(redAt(32, 32), 255);
    EXPECT_EQ(greenAt(32, 32), 255);
    EXPECT_EQ(redAt(2, 2), 0);
    // Attribute and client state come back as they were.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_BLEND);
}

TEST_F(EditMeshDrawing, QuadStateIsRefusedAndDrawsNothing) {
    ContinuableErrors continuable;
    drawEditMesh(mesh, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "cannot draw quadstate-kopu");
    EXPECT_EQ(redAt(32, 32), 0);
}
