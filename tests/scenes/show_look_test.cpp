// The show as a viewer sees it, at the moments its pictures decide the look: no frame washed out to
// white, a readable title, the glass cube seen through the puffs, a clean magnified sky. Every
// figure is computed from pixels read back from whole frames drawn with the show's own pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "render/draw_calls.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/texture_binding.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"
#include "show_resources.h"
#include "text/overlay.h"

namespace {

// ---- The glass cube and the sprites taken out of a frame, through the draw calls' observer: the
// cubes are the bevelled cube's mesh, the sprites the only quads with colours and coordinates ----

bool hideBevelledCube = false;
bool hideSprites = false;

bool drawUnlessHidden(const DrawnBatch& batch) {
    if (hideBevelledCube && bevelledCubeMesh && batch.mesh == &bevelledCubeMesh->gpu) return false;
    if (hideSprites && batch.primitive == Primitive::Quads && batch.input && batch.input->colours &&
        batch.input->texCoords)
        return false;
    return true;
}

// Frames are judged at the size of a viewer's window: the show's picture scaled to 1280 x 720.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Rgb {
    uint8_t r, g, b;
};
using Frame = std::vector<Rgb>; // bottom row first

Frame readFrame() {
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    forgetAppliedState();
    Frame frame(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2]};
    return frame;
}

// Every channel at 235 or more: what reads as plain white on screen.
bool nearWhite(Rgb p) {
    return p.r >= 235 && p.g >= 235 && p.b >= 235;
}

double nearWhiteShare(const Frame& frame) {
    return double(std::count_if(frame.begin(), frame.end(), nearWhite)) / double(frame.size());
}

// Relative luminance of an sRGB pixel, as contrast ratios for text are defined.
double linearChannel(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Rgb p) {
    return 0.2126 * linearChannel(p.r) + 0.7152 * linearChannel(p.g) + 0.0722 * linearChannel(p.b);
}

class ShowLook : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        openShowContext(kWidth, kHeight);
        drawObserver = drawUnlessHidden;
    }

    // The frame of demo time t up to (not including) its texts.
    static void drawWithoutTexts(float t) {
        const FramePlan plan = framePlanAt(t);
        for (int32_t i = 0; i < plan.callCount; i++)
            drawSceneCall(plan.calls[i], t);
        drawCrossFade(plan);
        drawOverlay(leiskaTexture, 1.0f, RF_MULTIPLY);
    }
};

// The scenes' own flashes (the planet's strobe at 12, the finale's beat flashes) are meant to
// whiten the screen for an instant; these frames are outside them.
TEST_F(ShowLook, NoFrameIsWashedOutToWhite) {
    const float times[] = {3.1875f, 3.3125f, 15.5f, 17.5f, 19.0f, 19.5f};
    for (const float t : times) {
        timelineFrameAt(t);
        const double share = nearWhiteShare(readFrame());
        std::printf("near-white share at %.4g: %.2f %%\n", t, share * 100.0);
        EXPECT_LE(share, 0.25) << "t = " << t;
    }
}

TEST_F(ShowLook, FinaleTunnelStaysClearOfWhiteOutsideTheFlashes) {
    const float times[] = {19.0f, 19.5f, 21.25f, 23.25f};
    for (const float t : times) {
        timelineFrameAt(t);
        const double share = nearWhiteShare(readFrame());
        std::printf("finale near-white share at %.4g: %.2f %%\n", t, share * 100.0);
        EXPECT_LE(share, 0.03) << "t = " << t;
    }
}

// The title, white, against the picture round its glyphs: the glyphs are where the texts drawn
// alone over black are at least half bright; the picture round them is the frame without texts
// in the title's box, less the glyphs and a margin of two pixels round them.
TEST_F(ShowLook, TitleStandsOutFromThePuffCloud) {
    const float times[] = {2.625f, 2.8125f, 3.0f, 3.125f};
    for (const float t : times) {
        drawWithoutTexts(t);
        const Frame plain = readFrame();
        drawTimelineTexts(t);
        const Frame titled = readFrame();
        beginScene(blackColour);
        drawTimelineTexts(t);
        const Frame alone = readFrame();

        std::vector<uint8_t> glyph(alone.size()), nearGlyph(alone.size());
        int left = kWidth, right = -1, bottom = kHeight, top = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (luminance(alone[size_t(y) * kWidth + x]) < 0.5) continue;
                glyph[size_t(y) * kWidth + x] = 1;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight)
                            nearGlyph[size_t(ny) * kWidth + nx] = 1;
                    }
            }
        ASSERT_GE(right, 0) << "no title glyphs at t = " << t;
        double glyphSum = 0.0, aroundSum = 0.0;
        int glyphCount = 0, aroundCount = 0;
        for (int y = std::max(0, bottom - 8); y <= std::min(kHeight - 1, top + 8); ++y)
            for (int x = std::max(0, left - 8); x <= std::min(kWidth - 1, right + 8); ++x) {
                const size_t i = size_t(y) * kWidth + x;
                if (glyph[i]) {
                    glyphSum += luminance(titled[i]);
                    ++glyphCount;
                } else if (!nearGlyph[i]) {
                    aroundSum += luminance(plain[i]);
                    ++aroundCount;
                }
            }
        const double glyphs = glyphSum / glyphCount, around = aroundSum / aroundCount;
        const double ratio = (std::max(glyphs, around) + 0.05) / (std::min(glyphs, around) + 0.05);
        std::printf("title contrast at %.4g: %.2f : 1\n", t, ratio);
        EXPECT_GE(ratio, 3.0) << "t = " << t;
    }
}

// A pixel changed by the cube: any channel moved by more than 8 of 255.
double changedShare(const Frame& a, const Frame& b) {
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i)
        changed +=
            std::abs(a[i].r - b[i].r) > 8 || std::abs(a[i].g - b[i].g) > 8 || std::abs(a[i].b - b[i].b) > 8;
    return double(changed) / double(a.size());
}

// The pixels the glass cube (with the small cubes in it) changes in the frame, against the pixels
// it changes when no sprite is drawn: the share of the cube a viewer sees through the puffs, as
// they turn into bubbles and the camera dives through them into the cube.
TEST_F(ShowLook, GlassCubeShowsThroughThePuffShell) {
    const float times[] = {16.75f, 17.0f, 17.4375f, 17.5f};
    auto cubeChanges = [](float t) {
        timelineFrameAt(t);
        const Frame withCube = readFrame();
        hideBevelledCube = true;
        timelineFrameAt(t);
        hideBevelledCube = false;
        return changedShare(withCube, readFrame());
    };
    for (const float t : times) {
        const double seen = cubeChanges(t);
        hideSprites = true;
        const double footprint = cubeChanges(t);
        hideSprites = false;
        ASSERT_GT(footprint, 0.005) << "the cube is not in view at t = " << t;
        std::printf("glass cube at %.4g: changes %.2f %% of the frame, %.0f %% of its own %.2f %%\n", t,
                    seen * 100.0, seen / footprint * 100.0, footprint * 100.0);
        EXPECT_GE(seen / footprint, 0.85) << "t = " << t;
    }
}

// The glass cube is the hero of the dive: where it stands (the pixels it changes with no sprite
// drawn) the frame is clearly brighter on average, by a quarter, than the hollow world around it,
// so the eye goes to it rather than to a field of pale columns as bright as the cube itself.
TEST_F(ShowLook, GlassCubeOutshinesTheHollowWorldAroundIt) {
    const float times[] = {17.375f, 17.4375f, 17.5f, 17.5625f};
    for (const float t : times) {
        timelineFrameAt(t);
        const Frame withCube = readFrame();
        hideSprites = true;
        timelineFrameAt(t);
        const Frame withoutSprites = readFrame();
        hideBevelledCube = true;
        timelineFrameAt(t);
        const Frame neither = readFrame();
        hideBevelledCube = false;
        hideSprites = false;
        double insideSum = 0.0, outsideSum = 0.0;
        int insideCount = 0, outsideCount = 0;
        for (size_t i = 0; i < withCube.size(); ++i) {
            const Rgb a = withoutSprites[i], b = neither[i];
            const bool cube = std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8;
            (cube ? insideSum : outsideSum) += luminance(withCube[i]);
            ++(cube ? insideCount : outsideCount);
        }
        ASSERT_GT(insideCount, int(withCube.size() / 200)) << "the cube is not in view at t = " << t;
        ASSERT_GT(outsideCount, 0) << "t = " << t;
        const double inside = insideSum / insideCount, outside = outsideSum / outsideCount;
        std::printf("glass cube at %.4g: luminance %.3f where it stands, %.3f around it\n", t, inside,
                    outside);
        EXPECT_GE(inside, 1.25 * outside) << "t = " << t;
    }
}

// The opening narrows its view to 30 degrees and magnifies the sky about fifteen times. The sky
// texture drawn sixteen times magnified, as that view shows it: a block pattern is a larger step in
// brightness between the texels on either side of an 8-texel block edge than between other
// neighbours, measured where the sky is dark (stars left out) in 8-bit luma per texel.
TEST_F(ShowLook, MagnifiedSkyShowsNoBlockPattern) {
    constexpr int kZoom = 16, kSpanX = kWidth / kZoom, kSpanY = kHeight / kZoom;
    // Crops about the equator band the narrowed view looks at; x and y on the block grid.
    const int crops[][2] = {{0, 232}, {256, 160}, {512, 232}, {768, 304}};
    for (const auto& crop : crops) {
        const int x0 = crop[0], y0 = crop[1];
        beginScene(blackColour);
        beginOverlay(0);
        bindTexture(spaceTexture, 0);
        setColour(1.0f, 1.0f, 1.0f, 1.0f);
        const float s0 = float(x0) / 1024.0f, s1 = float(x0 + kSpanX) / 1024.0f;
        const float t0 = float(y0) / 512.0f, t1 = float(y0 + kSpanY) / 512.0f;
        const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        const float coords[4][2] = {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}};
        drawVertices(Primitive::Quads,
                     VertexInput{&corners[0][0], 2, nullptr, nullptr, 0, &coords[0][0], 2, nullptr, 4});
        const Frame frame = readFrame();
        auto luma = [&](int x, int yFromTop) {
            const Rgb p = frame[size_t(kHeight - 1 - yFromTop) * kWidth + x];
            return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
        };
        // The step between pixels p and p + 1 lies between the centres of texels i and i + 1 with
        // i = floor((p + 1) / zoom - 0.5); it crosses a block edge when i + 1 is a multiple of 8.
        auto crossesEdge = [](int p, int origin) {
            const int i = origin + int(std::floor((p + 1) / double(kZoom) - 0.5));
            return (i + 1) % 8 == 0;
        };
        double sums[2] = {0.0, 0.0};
        int counts[2] = {0, 0};
        auto add = [&](double a, double b, bool edge) {
            if (std::max(a, b) >= 40.0) return; // a star or its glow
            sums[edge] += std::fabs(b - a);
            ++counts[edge];
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x + 1 < kWidth; ++x)
                add(luma(x, y), luma(x + 1, y), crossesEdge(x, x0));
        for (int y = 0; y + 1 < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                add(luma(x, y), luma(x, y + 1), crossesEdge(y, y0));
        ASSERT_GT(counts[1], 1000) << "too little dark sky in the crop at texel " << x0 << ", " << y0;
        // Pixel steps are a sixteenth of texel steps when magnified.
        const double excess = (sums[1] / counts[1] - sums[0] / counts[0]) * kZoom;
        std::printf("sky block-edge excess step at texel %d, %d: %.2f of 255\n", x0, y0, excess);
        EXPECT_LE(excess, 0.6) << "crop at texel " << x0 << ", " << y0;
    }
}

} // namespace
