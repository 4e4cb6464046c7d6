// The two particle draw operations: plain textured sprites and atlas-animated, cross-faded sprites.
#include "particles/particles.h"

#include <algorithm>
#include <cmath>

#include "assets/texture.h"
#include "geometry/scratch.h"
#include "particles/particle_batch.h"
#include "platform/errors.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_state.h"
#include "render/texture_binding.h"

namespace {

ParticleTables plainTables;
ParticleTables animatedTables;

// The sort buffers bound what one call can take; more is a caller's error, reported and cut.
int32_t checkedCount(int32_t count) {
    if (count > kMaxParticles) {
        fatalError("dumbass");
        return kMaxParticles;
    }
    return count < 0 ? 0 : count;
}

// Keys, billboard axes, optional sort and selection; returns the length of the draw list in buffer B.
int32_t prepareDrawList(const float* positions, int32_t count, const Camera& camera, int32_t options,
                        float* right, float* up) {
    computeDepthKeys(positions, count, camera);
    billboardAxes(topMatrix(modelviewMatrix), right, up);
    if (options & PARTICLE_SORT) radixSortDepths(count);
    return selectVisibleParticles(count);
}

// Texture coordinates of frames A (unit 0) and B (unit 1) and the colour whose alpha weighs frame A.
// Returns whether any quad gives frame B a weight at all.
bool fillAnimatedQuads(const SpriteAtlas& atlas, const DepthPair* list, int32_t n, const float* fadebuf,
                       const int32_t* pnumbuf, float colourScale, float* texCoordsA, float* texCoordsB,
                       float* colours) {
    bool weighsFrameB = false;
    int32_t columns = atlas.columns;
    int32_t rows = atlas.rows;
    float cellWidth = 1.0f / float(columns);
    float cellHeight = 1.0f / float(rows);
    for (int32_t q = 0; q < n; ++q) {
        int32_t p = list[q].index;
        float f = float(columns) * fadebuf[p];
        int32_t frameA = int32_t(f) % columns;
        int32_t frameB = (frameA + 1) % columns;
        float weightB = std::fmod(f, 1.0f);
        weighsFrameB = weighsFrameB || weightB != 0.0f;
        float t0 = float(pnumbuf[p] % rows) / float(rows);
        float t1 = t0 + cellHeight;
        const int32_t frames[2] = {frameA, frameB};
        float* coords[2] = {&texCoordsA[8 * q], &texCoordsB[8 * q]};
        for (int32_t unit = 0; unit < 2; ++unit) {
            float s0 = float(frames[unit]) / float(columns);
            float s1 = s0 + cellWidth;
            const float corners[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
            for (int32_t c = 0; c < 8; ++c)
                coords[unit][c] = corners[c];
        }
        for (int32_t v = 0; v < 4; ++v) {
            float* colour = &colours[16 * q + 4 * v];
            colour[0] = colour[1] = colour[2] = colourScale;
            colour[3] = 1.0f - weightB;
        }
    }
    return weighsFrameB;
}

// Unit 1 mixes in frame B by a weight of zero for a batch of sprites that all sit exactly on a
// frame: switched off, unit 0's texel goes straight to the tint, which gives the same picture and
// saves a texture read per pixel on a rasteriser without a GPU.
void sampleFrameB(bool sample) {
    enableTextureUnit(1, sample);
}

// One draw of n quads; texCoordsB (unit 1) may be null.
void submitQuads(int32_t n, const float* vertices, const float* colours, const float* texCoordsA,
                 const float* texCoordsB) {
    drawVertices(Primitive::Quads,
                 VertexInput{vertices, 3, nullptr, colours, 4, texCoordsA, 2, texCoordsB, 4 * n});
}

SpriteShape spriteShape(const float* positions, const float* rotations, const float* sizes, float sizeScale,
                        int32_t options, const float* right, const float* up) {
    SpriteShape shape{positions, rotations, sizes, sizeScale, options, {}, {}};
    for (int32_t axis = 0; axis < 3; ++axis)
        shape.right[axis] = right[axis], shape.up[axis] = up[axis];
    return shape;
}

// What both operations set up before their batches: the draw list, the sprites' shape, and the GL
// state, pushed, with the caller's flags, no culling and no lighting. The caller binds its
// texture, draws the batches and ends with endParticleDraw.
struct ParticleDraw {
    void* mark; // scratch top on entry
    int32_t visible;
    SpriteShape shape;
};

ParticleDraw beginParticleDraw(ParticleTables& tables, const float* positions, const float* rotations,
                               const float* sizes, int32_t count, const Camera& camera, float sizeScale,
                               int32_t options, RenderFlags renderFlags) {
    count = checkedCount(count);
    buildParticleTables(tables);
    makeLevelZeroSamplers();
    ParticleDraw draw;
    draw.mark = scratchAlloc(0);
    float right[3], up[3];
    draw.visible = prepareDrawList(positions, count, camera, options, right, up);
    draw.shape = spriteShape(positions, rotations, sizes, sizeScale, options, right, up);
    pushState();
    applyRenderFlags(renderFlags | RF_NO_CULL);
    return draw;
}

void endParticleDraw(const ParticleDraw& draw) {
    popState();
    if (draw.mark) scratchRelease(draw.mark);
}

// Texels across one sprite's picture: the texture's used area, or one cell of an atlas.
float cellTexels(const Texture& texture, const SpriteAtlas* atlas) {
    if (atlas)
        return std::max(static_cast<float>(texture.width) / static_cast<float>(atlas->columns),
                        static_cast<float>(texture.height) / static_cast<float>(atlas->rows));
    return std::max(static_cast<float>(texture.width) * texture.scaleS,
                    static_cast<float>(texture.height) * texture.scaleT);
}

// A batch whose sprites are all magnified on screen reads only the first level of its texture:
// the picture is the same, and the rasteriser skips choosing a level per pixel.
void sampleBatchLevelZero(const ParticleDraw& draw, const DepthPair* list, int32_t n, const Texture& texture,
                          const SpriteAtlas* atlas, RenderFlags flags) {
    const int32_t* viewport = renderState.viewport;
    const bool magnified =
        mostTexelsPerPixel(draw.shape, list, n, topMatrix(modelviewMatrix), topMatrix(projectionMatrix),
                           viewport[2], viewport[3], cellTexels(texture, atlas)) <= 1.0f;
    sampleLevelZero(0, magnified, flags | texture.flags);
    if (atlas) sampleLevelZero(1, magnified, flags | texture.flags);
}

// The draw list in batches of kParticleBatch quads, each from scratch arrays released before the
// next. Without an atlas the quads are plain; with one, animated from fadebuf and pnumbuf.
void drawBatches(const ParticleTables& tables, const ParticleDraw& draw, const Texture& texture,
                 const SpriteAtlas* atlas, const float* fadebuf, const int32_t* pnumbuf, float colourScale,
                 RenderFlags flags) {
    for (int32_t first = 0; first < draw.visible; first += kParticleBatch) {
        int32_t n = draw.visible - first < kParticleBatch ? draw.visible - first : kParticleBatch;
        float* vertices = static_cast<float*>(scratchAlloc(sizeof(float) * 12 * n));
        float* texCoordsA = static_cast<float*>(scratchAlloc(sizeof(float) * 8 * n));
        float* texCoordsB = atlas ? static_cast<float*>(scratchAlloc(sizeof(float) * 8 * n)) : nullptr;
        float* colours = static_cast<float*>(scratchAlloc(sizeof(float) * 16 * n));
        if (vertices && texCoordsA && (texCoordsB || !atlas) && colours) {
            buildQuadCorners(tables, draw.shape, &depthPairsB[first], n, vertices);
            sampleBatchLevelZero(draw, &depthPairsB[first], n, texture, atlas, flags);
            if (atlas)
                sampleFrameB(fillAnimatedQuads(*atlas, &depthPairsB[first], n, fadebuf, pnumbuf, colourScale,
                                               texCoordsA, texCoordsB, colours));
            else
                fillPlainQuads(n, colourScale, texCoordsA, colours);
            submitQuads(n, vertices, colours, texCoordsA, texCoordsB);
        }
        if (vertices) scratchRelease(vertices);
    }
}

} // namespace

void drawParticles(const Texture* texture, const float* positions, const float* rotations, const float* sizes,
                   int32_t count, const Camera& camera, float sizeScale, float colourScale, int32_t options,
                   RenderFlags renderFlags) {
    const ParticleDraw draw = beginParticleDraw(plainTables, positions, rotations, sizes, count, camera,
                                                sizeScale, options, renderFlags);
    bindTexture(texture, renderFlags);
    if (texture)
        drawBatches(plainTables, draw, *texture, nullptr, nullptr, nullptr, colourScale, renderFlags);
    endParticleDraw(draw);
}

void drawParticlesAnimated(const SpriteAtlas* atlas, const float* positions, const float* rotations,
                           const float* sizes, int32_t count, const Camera& camera, const float* fadebuf,
                           const int32_t* pnumbuf, float sizeScale, float colourScale, int32_t options,
                           RenderFlags renderFlags) {
    if (!fadebuf || !pnumbuf) {
        fatalError("give me fadebuf and pnumbuf dipshit!");
        return;
    }
    ParticleDraw draw = beginParticleDraw(animatedTables, positions, rotations, sizes, count, camera,
                                          sizeScale, options, renderFlags);
    // A missing atlas is reported by the binding; without its grid there are no cells to draw.
    bindCrossFadeTexture(atlas ? atlas->texture : nullptr, renderFlags);
    if (atlas && atlas->texture)
        drawBatches(animatedTables, draw, *atlas->texture, atlas, fadebuf, pnumbuf, colourScale, renderFlags);
    endParticleDraw(draw);
}

void prepareParticleAngles() {
    buildParticleTables(plainTables);
}

void prepareAnimatedParticleAngles() {
    buildParticleTables(animatedTables);
}

void prepareParticleTables() {
    buildParticleShapes(plainTables);
    buildParticleShapes(animatedTables);
    makeLevelZeroSamplers();
}
