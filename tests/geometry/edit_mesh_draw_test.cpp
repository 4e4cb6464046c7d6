// Drawing the editable mesh on a real context: pixels, state kept, and the quad-state refusal.
#include <gtest/gtest.h>

#include "geometry/edit_mesh.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "render/program_variants.h"
#include "render/render_flags.h"

namespace {

constexpr int32_t kWindow = 64;

class EditMeshDrawing : public testing::Test {
  protected:
    // A view from -2 to 2 on both axes with the unit cube turned 30 degrees about (1, 1, 0) covers
    // the centre pixel and leaves the corner at (2, 2) black.
    void SetUp() override {
        openTestGlContext(kWindow, kWindow);
        resetGLState(nullptr);
        const int32_t viewport[4] = {0, 0, kWindow, kWindow};
        for (int i = 0; i < 4; ++i)
            renderState.viewport[i] = viewport[i];
        loadIdentity(projectionMatrix);
        orthographicMatrix(projectionMatrix, -2, 2, -2, 2, -4, 4);
        loadIdentity(modelviewMatrix);
        rotateMatrix(modelviewMatrix, 30, 1, 1, 0);
        setColour(1, 1, 1, 1);
        clearWindow(0, 0, 0, 0);
        mesh = createEditCube(1.0f);
    }
    void TearDown() override { freeEditMesh(mesh); }

    EditMesh* mesh = nullptr;
};

} // namespace

TEST_F(EditMeshDrawing, TriangulatedCubeCoversTheMiddle) {
    triangulateQuads(mesh);
    subdivideTriangles(mesh);
    // A draw with red vertex colours just before must not lend them: the mesh sends no colours, so
    // it takes the current white.
    static const float corners[3][3] = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
    static const float red[3][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    // Culling is turned off so the winding of the big triangle can't hide it.
    renderState.cullFace = false;
    drawVertices(Primitive::Triangles,
                 VertexInput{&corners[0][0], 3, nullptr, &red[0][0], 4, nullptr, 0, nullptr, 3});
    // The red triangle covers the centre, which shows that the red colours really were in use
    // before the mesh draw.
    ASSERT_TRUE(colourNear(readPixel(32, 32), {255, 0, 0, 255}, 0));
    clearWindow(0, 0, 0, 0);
    // The caller's state comes back afterwards, the blend function included.
    RenderState& s = renderState;
    s.blend = true;
    s.blendSource = GL_ONE;
    s.blendDestination = GL_ONE_MINUS_SRC_COLOR;
    s.cullFront = true;
    s.depthTest = false;
    s.flatShading = true;
    // This copy of the state is compared field by field after the draw.
    const RenderState before = s;
    drawEditMesh(mesh, 0x30000);
    EXPECT_TRUE(colourNear(readPixel(32, 32), {255, 255, 255, 255}, 0));
    // The corner stays the cleared black, so the mesh covers only the middle.
    EXPECT_TRUE(colourNear(readPixel(2, 2), {0, 0, 0, 0}, 0));
    EXPECT_EQ(s.blend, before.blend);
    EXPECT_EQ(s.blendSource, before.blendSource);
    EXPECT_EQ(s.blendDestination, before.blendDestination);
    EXPECT_EQ(s.cullFace, before.cullFace);
    EXPECT_EQ(s.cullFront, before.cullFront);
    EXPECT_EQ(s.depthTest, before.depthTest);
    EXPECT_EQ(s.flatShading, before.flatShading);
    // Equal program keys show that the shader choice made from the state also comes back.
    EXPECT_EQ(programKeyOf(s), programKeyOf(before));
}

TEST_F(EditMeshDrawing, QuadStateIsRefusedAndDrawsNothing) {
    ContinuableErrors continuable;
    // This cube was never triangulated, so it is still in quads. drawEditMesh reports one message
    // and leaves the centre the cleared black.
    drawEditMesh(mesh, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "cannot draw quadstate-kopu");
    EXPECT_TRUE(colourNear(readPixel(32, 32), {0, 0, 0, 0}, 0));
}
