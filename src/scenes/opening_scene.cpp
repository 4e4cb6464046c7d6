// Scene: the growing cube opening. A branched object flies past the camera through a stream of flares
// in a star sky, retracting its arms; an atmosphere disc and a cloud of puffs rise from the distance.
#include "geometry/edit_mesh.h"
#include "geometry/mesh.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/opening_values.h"
#include "scenes/scene_picture.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"

namespace {
// What the scene keeps between frames. The randoms are the show's first share of the generator;
// everything else follows from t alone.
struct OpeningState {
    EditMesh* openingObject; // the last frame's object, freed when the next is built
    float openingRandoms[kOpeningRandomCount];
    bool randomsFilled;
    float flarePositions[3 * kFlareCount];
    float puffPositions[3 * kPuffCount];
};

OpeningState opening;

// The edge pass's constants: the negative bias ignores the faint depth steps across the smooth
// object, the scale turns the rest into dark outlines.
constexpr float kEdgeBias = -0.00390625f;
constexpr float kEdgeScale = 64.0f;

const float fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void drawSky(const OpeningFrame& frame) {
    setColour(frame.fadeIn, frame.fadeIn, frame.fadeIn, 1.0f);
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 500.0f, 500.0f, 500.0f);
    bindTexture(spaceTexture, 0);
    drawMesh(sphereMesh, RF_NO_CULL | RF_NO_DEPTH_TEST);
    popMatrix(modelviewMatrix);
}

void drawObject(float t, const OpeningFrame& frame) {
    pushMatrix(modelviewMatrix);
    translateMatrix(modelviewMatrix, 0.0f, 0.0f, frame.objectZ);
    scaleMatrix(modelviewMatrix, 0.25f, 0.25f, 0.25f);
    rotateMatrix(modelviewMatrix, frame.objectSpin, 0.0f, 0.0f, 1.0f);
    rotateMatrix(modelviewMatrix, frame.objectTumble, 1.0f, -0.421f, 0.724f);
    // A sphere-mapped environment plus an eye-space pattern that slides and turns, added with
    // the 0.5 bias; the sky's colour still multiplies the environment.
    bindTwoTextures(blueEnviTexture, RF_SPHERE_MAP, dieTexture, RF_EYE_LINEAR, RF_SIGNED_ADD);
    translateTextureMatrix(1, t, 2.0f * t, 0.0f);
    rotateTextureMatrix(1, 90.0f * t, 0.0f, 0.0f, 1.0f);
    opening.openingObject = rebuildOpeningObject(opening.openingObject, frame.growth);
    // Bits the state preset ignores: back-face culling, depth test and writes, no blending.
    drawEditMesh(opening.openingObject, 0x30000);
    popMatrix(modelviewMatrix);
}

void drawDisc(const OpeningFrame& frame) {
    const float s = frame.discHalfSize;
    const float z = frame.discZ;
    pushMatrix(modelviewMatrix);
    rotateMatrix(modelviewMatrix, frame.discAngle, 0.0f, 0.0f, 1.0f);
    bindTexture(atmosTexture, 0);
    applyRenderFlags(RF_ALPHA_BLEND);
    const float corners[4][3] = {{-s, -s, z}, {s, -s, z}, {s, s, z}, {-s, s, z}};
    static constexpr float kCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    drawVertices(Primitive::Quads,
                 VertexInput{&corners[0][0], 3, nullptr, nullptr, 0, &kCoords[0][0], 2, nullptr, 4});
    popMatrix(modelviewMatrix);
}
} // namespace

void fillOpeningRandoms() {
    if (opening.randomsFilled) return;
    fillRandomTable(opening.openingRandoms, kOpeningRandomCount);
    opening.randomsFilled = true;
}

void drawOpeningScene(float t, float, const float*, int32_t captureFlags, Texture* target) {
    fillOpeningRandoms();
    const OpeningFrame frame = openingFrameAt(t);
    computeFlarePositions(opening.openingRandoms, t, opening.flarePositions);
    computePuffPositions(opening.openingRandoms, t, frame.wobble, frame.cloudZ, opening.puffPositions);

    beginScenePicture();
    applyCamera(frame.camera);
    drawSky(frame);
    drawObject(t, frame);

    // Outlines for the sky and the object; the flares, disc and puffs go over the result.
    edgePostProcess(kEdgeBias, kEdgeScale);

    // The fog darkens the far flares; the object's depth still hides the flares behind it.
    setFog(fogColour, 0.0f, 64.0f);
    drawParticles(flareTexture, opening.flarePositions, nullptr, nullptr, kFlareCount, frame.camera, 0.2f,
                  frame.fadeIn, 0, RF_ADDITIVE | RF_NO_DEPTH_WRITE);
    disableFog();

    // The post-process's scene reset left the colour white.
    drawDisc(frame);
    if (frame.glow > 0.0f)
        drawParticles(atmoPartTexture, opening.puffPositions, nullptr, nullptr, kPuffCount, frame.camera,
                      frame.puffSize, frame.fadeIn, PARTICLE_SORT | PARTICLE_ROTATE,
                      RF_ALPHA_BLEND | RF_NO_DEPTH_WRITE);

    presentScenePicture(target, nullptr, true);
    copySceneOut(captureFlags, target);
}
