// Scene: the blob chain finale. A glowing column tunnel, an atom column, a chain of orange boxes
// that gives way to a spiked metaball chain, a swarm of cubes, rushing stars, and the fade to black.
#include <algorithm>
#include <cmath>

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "geometry/noise_spheres.h"
#include "geometry/welded_spheres.h"
#include "metaballs/metaballs.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/finale_values.h"
#include "scenes/scene_picture.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"

namespace {

// Everything the finale keeps between frames; the table is the show's last share of the generator.
struct FinaleState {
    float finaleRandoms[kFinaleRandomCount];
    float atomPoints[kAtomCount * 3];
    float atomSizes[kAtomCount];
    Blob chainBlobs[kChainBlobCount];
    float starPositions[kStarCount * 3];
    float starSizes[kStarCount];
    float spikeSizes[kSpikeCapacity * 3];
    bool randomsFilled;
};
FinaleState finale;

void drawTunnel(float t) {
    setFog(blackColour, 200.0f, 300.0f);
    bindTexture(blueRampTexture, 0);
    for (int32_t j = 0; j < 3; j++) {
        // The three copies join end to end and scroll towards -z, the last jumping to the front.
        const float offset = std::fmod(128.0f * t + 192.0f * j, 576.0f) - 192.0f;
        pushMatrix(modelviewMatrix);
        scaleMatrix(modelviewMatrix, 2.0f, 2.0f, 2.0f);
        translateMatrix(modelviewMatrix, 0.0f, 0.0f, -offset);
        applyRenderFlags(RF_ADDITIVE | RF_NO_DEPTH_TEST);
        drawColumnTunnel(t, j == 0 ? METABALL_REBUILD : 0);
        applyRenderFlags(RF_ADDITIVE | RF_CULL_FRONT);
        drawColumnTunnel(t, 0);
        popMatrix(modelviewMatrix);
    }
    disableFog();
}

void drawAtomColumn() {
    applyRenderFlags(0);
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 12.0f, 12.0f, 12.0f);
    bindTexture(atomRampTexture, 0);
    drawSphereInstances(finale.atomPoints, finale.atomSizes, kAtomCount);
    popMatrix(modelviewMatrix);
}

void drawOrangeBoxes(float t, const FinaleTimes& times) {
    disableTextureUnits();
    setColour(1.0f, 0.666f, 0.0f, 1.0f);
    for (int32_t j = 0; j < kChainBlobCount; j++) {
        const PlacedBox box = orangeBoxAt(t, times, finale.chainBlobs[j], j);
        pushMatrix(modelviewMatrix);
        scaleMatrix(modelviewMatrix, 2.0f, 2.0f, 2.0f);
        translateMatrix(modelviewMatrix, box.position[0], box.position[1], box.position[2]);
        rotateMatrix(modelviewMatrix, box.angle, box.axis[0], box.axis[1], box.axis[2]);
        scaleMatrix(modelviewMatrix, box.size, box.size, box.size);
        drawMesh(boxMesh, 0);
        popMatrix(modelviewMatrix);
    }
}

void drawSpikedChain(const FinaleTimes& times) {
    disableTextureUnits();
    buildMetaballs(finale.chainBlobs, kChainBlobCount);
    const int32_t count = std::min(metaballSurface.vertexCount, kSpikeCapacity);
    computeSpikeSizes(metaballSurface.vertices, count, times, finale.spikeSizes);
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 2.0f, 2.0f, 2.0f);
    translateMatrix(modelviewMatrix, 0.0f, 0.0f, -times.X);
    for (int32_t first = 0; first < count; first += kSpikeBatch) {
        const int32_t batch = std::min(kSpikeBatch, count - first);
        drawOrientedBoxes(metaballSurface.vertices[first], metaballSurface.normals[first], batch,
                          &finale.spikeSizes[3 * first], 1, 0);
    }
    popMatrix(modelviewMatrix);
}

void drawCubes(float t) {
    setFog(blackColour, 64.0f, 128.0f);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t j = 0; j < kFinaleCubeCount; j++) {
        const PlacedBox cube = finaleCubeAt(t, j);
        pushMatrix(modelviewMatrix);
        translateMatrix(modelviewMatrix, cube.position[0], cube.position[1], cube.position[2]);
        rotateMatrix(modelviewMatrix, cube.angle, cube.axis[0], cube.axis[1], cube.axis[2]);
        scaleMatrix(modelviewMatrix, cube.size, cube.size, cube.size);
        bindTwoTextures(magEnviTexture, RF_SPHERE_MAP, die2Texture, RF_EYE_LINEAR, RF_ADDITIVE);
        translateTextureMatrix(1, t, 2.0f * t, 0.0f);
        rotateTextureMatrix(1, 90.0f * t, 0.0f, 0.0f, 1.0f);
        drawMesh(bevelledCubeMesh, 0);
        popMatrix(modelviewMatrix);
    }
    disableFog();
}

} // namespace

void fillFinaleRandoms() {
    if (finale.randomsFilled) return;
    fillRandomTable(finale.finaleRandoms, kFinaleRandomCount);
    finale.randomsFilled = true;
}

// Steps up to the flashes: the finished picture in the corner screen copy A covers, not yet faded
// or presented. Also read back by the scene's tests, which compare it with the faded picture.
void drawFinalePicture(float t) {
    fillFinaleRandoms();
    const FinaleTimes times = finaleTimesAt(t);
    if (t >= 0.0f && t < 4.0f) placeAtomColumn(t, finale.finaleRandoms, finale.atomPoints, finale.atomSizes);
    placeChainBlobs(times, finale.chainBlobs);
    placeFinaleStars(t, finale.finaleRandoms, finale.starPositions, finale.starSizes);
    Camera cameras[kFinaleCameraCount];
    buildFinaleCameras(t, times, cameras);
    const Camera& camera = cameras[finaleCameraIndex(t)];

    beginScenePicture();
    applyCamera(camera);
    drawTunnel(t);
    if (t >= 0.0f && t < 4.0f) drawAtomColumn();
    if (t >= 2.0f && t < 4.5f) drawOrangeBoxes(t, times);
    if (t >= 4.0f) drawSpikedChain(times);
    drawCubes(t);
    edgePostProcess(0.0f, 128.0f);
    // After the outlines, which leave the flares untouched.
    drawParticles(flareTexture, finale.starPositions, nullptr, finale.starSizes, kStarCount, camera, 0.75f,
                  1.0f, 0, RF_ADDITIVE | RF_NO_DEPTH_WRITE);
    if (t >= 0.0f && t < 4.0f)
        flashScreen(t, 1.0f, 0.5f, 16.0f);
    else if (t >= 4.0f && t < 8.5f)
        flashScreen(t, 0.75f, 2.0f, 4.0f);
}

void drawFinaleScene(float t, float, const float*, int32_t captureFlags, Texture* target) {
    drawFinalePicture(t);
    if (t >= 8.5f) {
        // Without the depth test, so that geometry near the eye darkens with the rest.
        const float g = finaleFadeAt(t);
        fillScreen(g, g, g, 1.0f, RF_MULTIPLY | RF_NO_DEPTH_TEST);
    }
    presentScenePicture(target, nullptr, false);
    copySceneOut(captureFlags, target);
}
