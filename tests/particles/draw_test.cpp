// The particle drawers on a real context: draw order, batches, state, atlas cells and drawn pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "assets/texture.h"
#include "draw_capture.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "particles/particles.h"
#include "platform/gl.h"
#include "render/camera.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/texture_binding.h"
#include "shell/app.h"

namespace {

// The square test window in pixels: readScreen and clearScreen cover all of it, and (32, 32) is
// its centre.
constexpr int32_t kWindow = 64;

// Uploads rgba as level 0 only, with RF_NO_MIPMAPS in the texture's flags. It binds with plain GL
// calls, so it ends with forgetAppliedState like the other helpers that do.
Texture makeTexture(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    Texture texture{0, 1.0f, 1.0f, 1.0f, width, height, RF_NO_MIPMAPS, 0, 0};
    glGenTextures(1, &texture.glName);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    forgetAppliedState();
    return texture;
}

struct Pixel {
    int32_t r, g, b;
};

// GL's rows count from the bottom, so y = 42 lies above the centre. Alpha is read but dropped.
Pixel readPixel(int32_t x, int32_t y) {
    uint8_t rgba[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    forgetAppliedState();
    return {rgba[0], rgba[1], rgba[2]};
}

// The whole window as RGBA bytes, bottom row first, for comparing two pictures byte for byte.
std::vector<uint8_t> readScreen() {
    std::vector<uint8_t> pixels(kWindow * kWindow * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glReadPixels(0, 0, kWindow, kWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    forgetAppliedState();
    return pixels;
}

// glClear obeys the colour and depth write masks. A draw with RF_NO_DEPTH_WRITE can leave depth
// writes off, so both masks are opened before clearing.
void clearScreen(float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glViewport(0, 0, kWindow, kWindow);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    forgetAppliedState();
}

// The default tolerance of 2 per channel absorbs rounding: 0.5 × 255 = 127.5 may read as 127 or
// 128.
void expectPixel(int32_t x, int32_t y, Pixel expected, int32_t tolerance = 2) {
    Pixel p = readPixel(x, y);
    EXPECT_NEAR(p.r, expected.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, expected.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, expected.b, tolerance) << "at " << x << "," << y;
}

// Mean of the four corners of quad q of a captured draw.
std::array<float, 3> quadCentre(const CapturedDraw& draw, int32_t q) {
    // vertices holds 12 floats per quad (4 corners × 3 axes): quad 2, corner 1, y is index 24 + 3
    // + 1 = 28.
    std::array<float, 3> centre{};
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t axis = 0; axis < 3; ++axis)
            centre[axis] += draw.vertices[12 * q + 3 * c + axis] / 4;
    return centre;
}

// Each test gets a fresh context, identity matrices, a caller's texture and tint recorded in
// before, and an empty capture.
class ParticleDrawing : public testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(kWindow, kWindow);
        // Some cases draw animated sprites without the alpha blend, which the show never asks for.
        compileProgramsOnDemand = true;
        resetGLState(nullptr);
        // The function-local static makes the white texture only once in the process; later tests
        // reuse its name.
        if (!whiteTexture) {
            static Texture white = makeTexture(1, 1, {255, 255, 255, 255});
            whiteTexture = &white;
        }
        // The viewport goes straight into renderState so that it matches the 64-pixel window.
        const int32_t viewport[4] = {0, 0, kWindow, kWindow};
        for (int32_t i = 0; i < 4; ++i)
            renderState.viewport[i] = viewport[i];
        loadIdentity(projectionMatrix);
        loadIdentity(modelviewMatrix);
        applyRenderFlags(0);
        // A caller's state the drawers must give back: a texture on unit 0 and a tint.
        bindUnitTexture(0, whiteTexture->glName);
        enableTextureUnit(0, true);
        setColour(0.5f, 0.25f, 1.0f, 1.0f);
        // Taken after the caller's texture and tint are set, so expectStateRestored compares
        // against them and not against the reset state.
        before = renderState;
        clearScreen(0, 0, 0, 0);
        camera = defaultCamera(10.0f); // eye (0, 0, -10) looking along +z
        // Uploaded bottom row first: red and green make the row at t = 0, blue and white the row
        // above.
        quadrants = makeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
        // Started last, so only the test's own draws are recorded.
        startCapture();
    }
    // Drops the observer so that nothing appends to the capture between tests.
    void TearDown() override {
        stopCapture();
        compileProgramsOnDemand = false;
    }

    // cullFace must be on after any drawer, whatever before held. Every other field checked must
    // equal its value in before, on every texture unit, and the program key must match too.
    void expectStateRestored() {
        const RenderState& s = renderState;
        EXPECT_TRUE(s.cullFace);
        EXPECT_EQ(s.blend, before.blend);
        EXPECT_EQ(s.depthTest, before.depthTest);
        EXPECT_EQ(s.depthWrite, before.depthWrite);
        EXPECT_EQ(s.alphaTest, before.alphaTest);
        for (int32_t unit = 0; unit < kTextureUnitCount; ++unit) {
            EXPECT_EQ(s.units[unit].enabled, before.units[unit].enabled) << unit;
            EXPECT_EQ(s.units[unit].glName, before.units[unit].glName) << unit;
        }
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(s.colour[c], before.colour[c]);
        EXPECT_EQ(programKeyOf(s), programKeyOf(before));
    }

    RenderState before;
    Camera camera;
    Texture quadrants; // red, green / blue, white
};

} // namespace

// The visible particles are 0, 1 and 4. They are drawn from the last index back, so the quad
// centres are x = 4, 1, 0 and the count is 3 quads × 4 corners = 12.
TEST_F(ParticleDrawing, UnsortedDrawsVisibleParticlesFromTheLastOne) {
    // Particle 2 is behind the eye and particle 3 level with it.
    const float positions[] = {0, 0, 0, 1, 0, 0, 2, 0, -20, 3, 0, -10, 4, 0, 0};
    // Arguments used here: sprite size 0.1, colour 0.75, no sorting, additive blending.
    drawParticles(&quadrants, positions, nullptr, nullptr, 5, camera, 0.1f, 0.75f, 0, RF_ADDITIVE);
    ASSERT_EQ(capturedDraws().size(), 1u);
    const CapturedDraw& draw = capturedDraws()[0];
    EXPECT_EQ(draw.primitive, Primitive::Quads);
    ASSERT_EQ(draw.count, 12);
    const float expectedX[3] = {4, 1, 0};
    for (int32_t q = 0; q < 3; ++q)
        EXPECT_NEAR(quadCentre(draw, q)[0], expectedX[q], 1e-6f);
    // Plain sprites: the whole texture on every quad, one colour everywhere, no second unit.
    const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int32_t v = 0; v < 12; ++v) {
        EXPECT_EQ(draw.texCoords[0][2 * v], corners[2 * (v % 4)]);
        EXPECT_EQ(draw.texCoords[0][2 * v + 1], corners[2 * (v % 4) + 1]);
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(draw.colours[4 * v + c], 0.75f);
    }
    EXPECT_TRUE(draw.texCoords[1].empty());
    expectStateRestored();
}

// 389 shares no factor with 1025 = 5² × 41. So (i × 389) % 1025 gives each z from 0 to 1024
// exactly once. Sorted farthest first, the first batch of 1024 holds z = 1024 down to 1, and the
// second holds z = 0.
TEST_F(ParticleDrawing, SortedBatchesHoldTheFarthestThousandTwentyFourFirst) {
    // 1025 visible particles in a shuffled order along z, and two behind the eye.
    const int32_t count = 1027;
    std::vector<float> positions(3 * count, 0.0f);
    for (int32_t i = 0; i < 1025; ++i)
        positions[3 * i + 2] = float((i * 389) % 1025);
    // z = -11 and z = -50 lie behind the eye at -10, so neither may reach a batch.
    positions[3 * 1025 + 2] = -11, positions[3 * 1026 + 2] = -50;
    drawParticles(&quadrants, positions.data(), nullptr, nullptr, count, camera, 0.5f, 1.0f, PARTICLE_SORT,
                  RF_ADDITIVE | RF_NO_DEPTH_WRITE);
    ASSERT_EQ(capturedDraws().size(), 2u);
    const CapturedDraw& first = capturedDraws()[0];
    const CapturedDraw& second = capturedDraws()[1];
    ASSERT_EQ(first.count, 4 * 1024);
    ASSERT_EQ(second.count, 4);
    for (int32_t q = 0; q < 1024; ++q)
        ASSERT_NEAR(quadCentre(first, q)[2], float(1024 - q), 1e-3f);
    EXPECT_NEAR(quadCentre(second, 0)[2], 0.0f, 1e-6f);
    // Drawn without culling, with the flags' blending and depth writes, the texture modulated by the
    // vertex colour.
    for (const CapturedDraw& draw : capturedDraws()) {
        EXPECT_FALSE(draw.state.cullFace);
        EXPECT_TRUE(draw.state.blend);
        // RF_ADDITIVE is expected to blend with GL_ONE for both the source and the destination.
        EXPECT_EQ(draw.state.blendSource, GLenum(GL_ONE));
        EXPECT_EQ(draw.state.blendDestination, GLenum(GL_ONE));
        EXPECT_TRUE(draw.state.depthTest);
        EXPECT_FALSE(draw.state.depthWrite);
        EXPECT_EQ(draw.state.units[0].glName, quadrants.glName);
        EXPECT_EQ(draw.program, 0x1u) << "unit 0 modulate, nothing else";
    }
    expectStateRestored();
}

// With a count of 0 the null arrays must never be read. No draw is issued, and the centre pixel
// stays at the cleared black.
TEST_F(ParticleDrawing, NoParticlesDrawNothingAndRestoreState) {
    drawParticles(&quadrants, nullptr, nullptr, nullptr, 0, camera, 1.0f, 1.0f, PARTICLE_SORT, 0);
    EXPECT_TRUE(capturedDraws().empty());
    expectStateRestored();
    expectPixel(32, 32, {0, 0, 0});
}

// Only particle 0 and the one past the buffers are in front of the eye. Clamped to kMaxParticles,
// one quad is drawn (count 4); reading the extra particle would give 8.
TEST_F(ParticleDrawing, CountBeyondTheBuffersIsReportedAndClamped) {
    ContinuableErrors continuable;
    std::vector<float> positions(3 * (kMaxParticles + 1), -50.0f); // all behind the eye ...
    positions[2] = 0.0f;                                           // ... but particle 0
    positions[3 * kMaxParticles + 2] = 0.0f;                       // past the buffers: must never be read
    drawParticles(&quadrants, positions.data(), nullptr, nullptr, kMaxParticles + 1, camera, 0.5f, 1.0f,
                  PARTICLE_SORT, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "dumbass");
    ASSERT_EQ(capturedDraws().size(), 1u);
    EXPECT_EQ(capturedDraws()[0].count, 4);
}

TEST_F(ParticleDrawing, PlainSpriteShowsItsTextureOnScreen) {
    // Identity matrices: a sprite of corner distance sqrt(0.5) covers the middle half of the view.
    const float positions[] = {0, 0, 0};
    // A corner distance of √0.5 is a half side of 0.5 in clip space. That spans pixels 16 to 48,
    // so 22 and 42 fall inside the four quadrants and 8 and 56 fall outside.
    const float sizes[] = {std::sqrt(0.5f)};
    drawParticles(&quadrants, positions, nullptr, sizes, 1, camera, 1.0f, 1.0f, 0, RF_NEAREST);
    // Corner 0 (top left) carries texture coordinate (0, 0): the first texel.
    expectPixel(22, 42, {255, 0, 0});
    expectPixel(42, 42, {0, 255, 0});
    expectPixel(22, 22, {0, 0, 255});
    expectPixel(42, 22, {255, 255, 255});
    expectPixel(8, 32, {0, 0, 0});
    expectPixel(32, 56, {0, 0, 0});
}

// The colour 0.5 modulates the white quadrant: 255 × 0.5 = 127.5, which reads as 128 within the
// tolerance.
TEST_F(ParticleDrawing, ColourScaleTintsTheSprite) {
    const float positions[] = {0, 0, 0};
    const float sizes[] = {std::sqrt(0.5f)};
    drawParticles(&quadrants, positions, nullptr, sizes, 1, camera, 1.0f, 0.5f, 0, RF_NEAREST);
    expectPixel(42, 22, {128, 128, 128});
}

// One atlas lookup: fade, the column count and picture go in; the two frames' s0, the row's t0 and
// the vertex alpha are expected out.
struct CellCase {
    int32_t columns;
    float fade;
    int32_t picture;
    float frameA, frameB; // s0 of the two frames
    float t0;
    float weightA; // vertex alpha
};

// In the cases, fade × columns splits into a frame and a fraction, and weightA = 1 − fraction. For
// example 0.75 × 2 = 1.5 gives frame 1, frame B wrapping to 0, and alpha 0.5. The row is picture
// mod 4 and t0 = row / 4, so picture 5 gives 0.25.
TEST_F(ParticleDrawing, AnimatedQuadsPickAndCrossFadeAtlasCells) {
    Texture sheet = makeTexture(2, 4, std::vector<uint8_t>(32, 255));
    const CellCase cases[] = {
        {2, 0.25f, 5, 0.0f, 0.5f, 0.25f, 0.5f}, // columns 0 and 1 half and half, row 5 mod 4
        {2, 0.5f, 2, 0.5f, 0.0f, 0.5f, 1.0f},   // column 1 alone; B wraps to 0 with weight 0
        {2, 0.75f, 0, 0.5f, 0.0f, 0.0f, 0.5f},  // column 1 fading back into column 0
        {1, 0.4f, 3, 0.0f, 0.0f, 0.75f, 0.6f},  // one column: both frames are column 0
    };
    for (const CellCase& c : cases) {
        // The fade value names the failing case in the trace.
        SCOPED_TRACE(c.fade);
        // The capture keeps growing across the loop, so each case clears it to find its own draw
        // at index 0.
        capturedDraws().clear();
        SpriteAtlas atlas{&sheet, c.columns, 4};
        const float positions[] = {0, 0, 0};
        drawParticlesAnimated(&atlas, positions, nullptr, nullptr, 1, camera, &c.fade, &c.picture, 1.0f,
                              0.25f, 0, 0);
        ASSERT_EQ(capturedDraws().size(), 1u);
        const CapturedDraw& draw = capturedDraws()[0];
        ASSERT_EQ(draw.texCoords[0].size(), 8u);
        ASSERT_EQ(draw.texCoords[1].size(), 8u);
        float width = 1.0f / float(c.columns);
        const float frames[2] = {c.frameA, c.frameB};
        for (int32_t unit = 0; unit < 2; ++unit) {
            // The expected corner order is (s0,t0), (s1,t0), (s1,t1), (s0,t1), each cell 1/columns
            // wide and a quarter high.
            const float s0 = frames[unit], s1 = s0 + width, t0 = c.t0, t1 = c.t0 + 0.25f;
            const float expected[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
            for (int32_t i = 0; i < 8; ++i)
                EXPECT_NEAR(draw.texCoords[unit][i], expected[i], 1e-6f) << unit;
        }
        for (int32_t v = 0; v < 4; ++v) {
            // The red and blue channels carry the colour 0.25; alpha carries the weight of frame A
            // instead.
            EXPECT_EQ(draw.colours[4 * v], 0.25f);
            EXPECT_EQ(draw.colours[4 * v + 2], 0.25f);
            EXPECT_NEAR(draw.colours[4 * v + 3], c.weightA, 1e-6f);
        }
    }
    expectStateRestored();
}

TEST_F(ParticleDrawing, AnimatedSpriteBlendsNeighbouringFramesOnScreen) {
    // Two frames side by side: red, then blue.
    Texture sheet = makeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    SpriteAtlas atlas{&sheet, 2, 1};
    const float positions[] = {0, 0, 0};
    const float sizes[] = {std::sqrt(0.5f)};
    const int32_t picture = 0;
    // With two columns, 0.25 × 2 = 0.5 lies halfway from red to blue, giving (128, 0, 128) within
    // 3. Then 0.5 × 2 = 1 is frame 1 alone, giving blue.
    const float halfway = 0.25f, second = 0.5f;
    drawParticlesAnimated(&atlas, positions, nullptr, sizes, 1, camera, &halfway, &picture, 1.0f, 1.0f, 0,
                          RF_NEAREST);
    expectPixel(32, 32, {128, 0, 128}, 3);
    clearScreen(0, 0, 0, 0);
    drawParticlesAnimated(&atlas, positions, nullptr, sizes, 1, camera, &second, &picture, 1.0f, 1.0f, 0,
                          RF_NEAREST);
    expectPixel(32, 32, {0, 0, 255});
    expectPixel(8, 8, {0, 0, 0});
}

// Sprites exactly on a frame give frame B no weight, so its texture read is skipped; the picture
// must be what reading it with weight zero gives: tinted, translucent and filtered alike.
TEST_F(ParticleDrawing, SpritesExactlyOnAFrameSkipFrameBAndLookTheSame) {
    // Two frames of 2 x 2 texels with different colours and opacities.
    std::vector<uint8_t> texels;
    // Eight texels with different colours and alphas make two 2 × 2 frames. With RF_ALPHA_BLEND
    // over a coloured background, any difference in tint, opacity or filtering shows in the bytes.
    for (int32_t i = 0; i < 8; ++i) {
        const uint8_t shade = uint8_t(30 * i + 17);
        texels.insert(texels.end(),
                      {shade, uint8_t(255 - shade), uint8_t(90 + 20 * i), uint8_t(60 + 25 * i)});
    }
    Texture sheet = makeTexture(4, 2, texels);
    SpriteAtlas atlas{&sheet, 2, 1};
    const float positions[] = {0, 0, 0};
    const float sizes[] = {0.6f};
    const int32_t picture = 0;
    // 0.75 × 2 = 1.5 sits between frames; 0.5 × 2 = 1 falls exactly on frame 1, with no weight
    // left for frame B.
    const float onFrame = 0.5f, between = 0.75f;
    clearScreen(0.3f, 0.5f, 0.7f, 1.0f);
    const std::vector<uint8_t> background = readScreen();
    drawParticlesAnimated(&atlas, positions, nullptr, sizes, 1, camera, &between, &picture, 1.0f, 0.5f, 0,
                          RF_ALPHA_BLEND);
    clearScreen(0.3f, 0.5f, 0.7f, 1.0f);
    drawParticlesAnimated(&atlas, positions, nullptr, sizes, 1, camera, &onFrame, &picture, 1.0f, 0.5f, 0,
                          RF_ALPHA_BLEND);
    const std::vector<uint8_t> skipped = readScreen();
    ASSERT_EQ(capturedDraws().size(), 2u);
    EXPECT_TRUE(capturedDraws()[0].state.units[1].enabled) << "frame B not read between frames";
    EXPECT_TRUE(capturedDraws()[1].state.units[0].enabled);
    EXPECT_FALSE(capturedDraws()[1].state.units[1].enabled) << "frame B read with weight zero";
    expectStateRestored();

    // The same quad with frame B read, as the cross-fade binding sets it up.
    const CapturedDraw quad = capturedDraws()[1];
    clearScreen(0.3f, 0.5f, 0.7f, 1.0f);
    // pushState and popState bracket the hand-made cross-fade binding so that it does not stay in
    // force.
    pushState();
    applyRenderFlags(RF_ALPHA_BLEND | RF_NO_CULL);
    bindCrossFadeTexture(&sheet, RF_ALPHA_BLEND);
    ASSERT_TRUE(renderState.units[1].enabled);
    // The trailing 4 is the vertex count of the single quad.
    drawVertices(Primitive::Quads, VertexInput{quad.vertices.data(), 3, nullptr, quad.colours.data(), 4,
                                               quad.texCoords[0].data(), 2, quad.texCoords[1].data(), 4});
    popState();
    const std::vector<uint8_t> read = readScreen();
    // Without this check, two empty pictures would compare equal.
    EXPECT_NE(read, background) << "the sprite drew nothing to compare";
    EXPECT_EQ(skipped, read);
}

// Missing either the fade array or the picture array reports one message per call and draws
// nothing. ContinuableErrors lets each call return so that the state check can still run.
TEST_F(ParticleDrawing, AnimatedWithoutFadeOrPictureArraysDrawsNothing) {
    ContinuableErrors continuable;
    Texture sheet = makeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    SpriteAtlas atlas{&sheet, 2, 1};
    const float positions[] = {0, 0, 0};
    const float fade = 0.0f;
    const int32_t picture = 0;
    drawParticlesAnimated(&atlas, positions, nullptr, nullptr, 1, camera, nullptr, &picture, 1.0f, 1.0f, 0,
                          0);
    drawParticlesAnimated(&atlas, positions, nullptr, nullptr, 1, camera, &fade, nullptr, 1.0f, 1.0f, 0, 0);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].text, "give me fadebuf and pnumbuf dipshit!");
    EXPECT_EQ(recordedMessages()[1].text, "give me fadebuf and pnumbuf dipshit!");
    EXPECT_TRUE(capturedDraws().empty());
    expectStateRestored();
}
