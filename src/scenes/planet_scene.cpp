// Scene: a pulsing noise planet in a blue sky, circled by tendrils, on which a forest sprouts; the
// sky turns to starry space, the picture to sepia, and the camera swoops under the south pole
// through a trail of its own previous frames.
#include "assets/texture.h"
#include "geometry/mesh.h"
#include "geometry/noise_spheres.h"
#include "geometry/welded_spheres.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/planet_values.h"
#include "scenes/scene_picture.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"
#include "text/overlay.h"

namespace {

// Everything the scene keeps between frames. The table and the forest are the scene's share of
// the shared generator, taken after the opening's.
struct PlanetState {
    float planetRandoms[kPlanetRandomCount];
    bool randomsFilled;
    PlanetForest forest;
    bool forestFilled;
    float treeGrowth[kForestSize];     // 0 .. 1
    float treeCrowns[kForestSize * 3]; // crown centres this frame
    int32_t treeCount;                 // trees started this frame, always the first ones
    float starPositions[kStarCount * 3];
    float starTwinkle[kStarCount]; // per-star sprite sizes
    float trunkPositions[kForestSize * kTrunkVertices * 3];
    float trunkColours[kForestSize * kTrunkVertices * 4];
};
PlanetState planetState;

// The edge pass's bias and gain: darkening starts once the neighbours' depth differences add up
// to more than 1/8192 and is full 1/256 later.
constexpr float kEdgeBias = -0.0001220703125f;
constexpr float kEdgeScale = 256.0f;

// The star field rendered small, for the shell around the planet to reflect.
void drawStarsForReflection(const PlanetFrame& frame) {
    beginScene(nullptr);
    currentRenderTarget = target256;
    clearFrame(blackColour);
    Camera camera = defaultCamera(2048.0f);
    camera.fov = 29.0f;
    camera.farPlane = 8000.0f;
    applyCamera(camera);
    scaleMatrix(modelviewMatrix, 1.75f, 1.0f, 1.0f);
    drawParticles(flareTexture, planetState.starPositions, nullptr, planetState.starTwinkle, kStarCount,
                  camera, frame.starSize, frame.space, 0, RF_ADDITIVE | RF_NO_DEPTH_WRITE);
    copyScreenToTexture(target256);
}

// The previous scene's cube, still spinning in its textures while the camera pulls in.
void drawSpinningCube(float t) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 10.0f, 10.0f, 10.0f);
    rotateMatrix(modelviewMatrix, 360.0f * t, 0.0f, 1.0f, 0.0f);
    bindTwoTextures(blueEnviTexture, RF_SPHERE_MAP, dieTexture, RF_EYE_LINEAR, RF_SIGNED_ADD);
    translateTextureMatrix(1, t, 2.0f * t, 0.0f);
    rotateTextureMatrix(1, 90.0f * t, 0.0f, 0.0f, 1.0f);
    drawMesh(bevelledCubeMesh, 0);
    popMatrix(modelviewMatrix);
}

void drawPlanet(float demoTime, float scale, float space) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, scale, scale, scale);
    bindTexture(gradientTexture, 0);
    drawNoisePlanet();

    // A black core shows through wherever the columns leave gaps.
    setColour(0.0f, 0.0f, 0.0f, 1.0f);
    disableTextureUnits();
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 85.0f, 85.0f, 85.0f);
    drawMesh(wrappedSphereMesh, 0);
    popMatrix(modelviewMatrix);

    // The atmosphere: a shell that tints what lies behind it, then clouds or the stars' reflection.
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 100.0f, 100.0f, 100.0f);
    disableTextureUnits();
    setColour(1.0f, 0.8f, 0.7f, 1.0f);
    drawMesh(openSphereMesh, RF_INVERSE_MULTIPLY);
    if (demoTime < 12.0f) {
        const float clouds = 0.75f - 0.75f * space;
        setColour(clouds, clouds, clouds, 1.0f);
        bindTexture(cloudsTexture, RF_SPHERE_MAP);
        drawMesh(openSphereMesh, RF_ADDITIVE);
    }
    if (demoTime >= 11.0f) {
        const float stars = 0.75f * space;
        setColour(stars, stars, stars, 1.0f);
        bindTwoTextures(die42Texture, RF_SPHERE_MAP, target256, RF_SPHERE_MAP, RF_ADDITIVE);
        drawMesh(openSphereMesh, RF_ADDITIVE);
    }
    popMatrix(modelviewMatrix);
    popMatrix(modelviewMatrix);
}

void drawTendrils(float t, float scale) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, scale, scale, scale);
    rotateMatrix(modelviewMatrix, 35.0f * t, 0.0f, 1.0f, 0.0f);
    bindTexture(cloudRampTexture, 0);
    drawSphereChains();
    popMatrix(modelviewMatrix);
}

// Clouds all round, giving way to a nebula over T = 11 .. 12.
void drawSky(float demoTime, float space) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 1000.0f, 1000.0f, 1000.0f);
    if (demoTime < 12.0f) {
        setColour(1.0f - space, 1.0f - space, 1.0f - space, 1.0f);
        bindTexture(cloudsTexture, 0);
        drawMesh(sphereMesh, RF_NO_CULL | RF_NO_DEPTH_WRITE);
    }
    if (demoTime >= 11.0f) {
        setColour(space, space, space, 1.0f);
        bindTexture(die42Texture, 0);
        drawMesh(sphereMesh, RF_NO_CULL | RF_NO_DEPTH_WRITE | RF_ADDITIVE);
    }
    popMatrix(modelviewMatrix);
}

void drawForest(const Camera& camera, float treePulse) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, treePulse, treePulse, treePulse);
    disableTextureUnits();
    applyRenderFlags(RF_NO_CULL);
    if (planetState.treeCount > 0) {
        buildTrunkTriangles(planetState.forest.treeTrunks, planetState.treeGrowth, planetState.treeCount,
                            planetState.trunkPositions, planetState.trunkColours);
        drawVertices(Primitive::Triangles,
                     VertexInput{planetState.trunkPositions, 3, nullptr, planetState.trunkColours, 4, nullptr,
                                 0, nullptr, planetState.treeCount * kTrunkVertices});
        // The last trunk's top colour stays current, as it did when each vertex set it.
        setColour(kTrunkTopColour[0], kTrunkTopColour[1], kTrunkTopColour[2], kTrunkTopColour[3]);
    }
    popMatrix(modelviewMatrix);
    drawParticlesAnimated(treeAtlas, planetState.treeCrowns, nullptr, planetState.treeGrowth,
                          planetState.treeCount, camera, planetState.forest.treeFrames,
                          planetState.forest.treePictures, 8.0f, 1.0f, PARTICLE_SORT | PARTICLE_ROTATE,
                          RF_ALPHA_BLEND);
}

} // namespace

void fillPlanetRandoms() {
    if (!planetState.randomsFilled) {
        fillRandomTable(planetState.planetRandoms, kPlanetRandomCount);
        planetState.randomsFilled = true;
    }
    if (!planetState.forestFilled) {
        generateForest(&planetState.forest);
        planetState.forestFilled = true;
    }
}

void drawPlanetScene(float t, float demoTime, const float* extra, int32_t captureFlags, Texture* target) {
    fillPlanetRandoms();
    const float e0 = extra ? extra[0] : 1.0f;
    const float e1 = extra ? extra[1] : 1.0f;
    const PlanetFrame frame = planetFrameAt(t, demoTime);
    const Camera camera = planetCamera(t, demoTime);
    planetState.treeCount = 0;
    if (t >= 3.0f)
        planetState.treeCount = growForest(t, frame.treePulse, planetState.forest.treeBases,
                                           planetState.treeGrowth, planetState.treeCrowns);
    const bool stars = demoTime >= 11.0f;
    if (stars)
        placePlanetStars(t, planetState.planetRandoms, planetState.starPositions, planetState.starTwinkle);

    if (stars) drawStarsForReflection(frame);
    beginScenePicture();
    const float sky = 1.0f - frame.space;
    fillScreen(0.35f * sky, 0.58f * sky, 0.85f * sky, 1.0f, RF_NO_DEPTH_TEST);
    applyCamera(camera);
    if (demoTime < 4.0f) drawSpinningCube(t);
    if (e0 > 0.0f) drawPlanet(demoTime, e0 * frame.planetPulse, frame.space);
    if (e1 > 0.0f) drawTendrils(t, e1 * frame.tendrilPulse);
    drawSky(demoTime, frame.space);
    if (t >= 3.0f) drawForest(camera, frame.treePulse);

    edgePostProcess(kEdgeBias, kEdgeScale);
    if (frame.space > 0.0f) sepiaPostProcess(frame.space);
    if (stars)
        drawParticles(flareTexture, planetState.starPositions, nullptr, planetState.starTwinkle, kStarCount,
                      camera, frame.starSize, 1.0f, 0, RF_ADDITIVE | RF_NO_DEPTH_WRITE);
    // Each frame lays the accumulated earlier frames over itself and keeps the result for the next.
    if (demoTime > 12.0f) {
        drawOverlayScaled(screenCopyC, 0.975f * frame.trail, 1.0f, 1.0f, 1.0f, RF_ALPHA_BLEND);
        copyScreenToTexture(screenCopyC);
    }
    if (demoTime >= 12.0f && demoTime < 12.25f) flashScreen(demoTime, 0.5f, 2.0f, 4.0f);
    presentScenePicture(target, nullptr, false);
    copySceneOut(captureFlags, target);
}
