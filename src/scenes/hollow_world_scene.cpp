// Scene: the hollow world. Inside a hollow planet, sparks and puffs swirl round the centre; at the
// end a glassy cube with four small ones tumbling inside comes up and the camera dives into it.
#include "assets/texture.h"
#include "geometry/mesh.h"
#include "geometry/noise_spheres.h"
#include "particles/particles.h"
#include "render/camera.h"
#include "render/draw_calls.h"
#include "render/math_helpers.h"
#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "render/texture_binding.h"
#include "scenes/hollow_world_values.h"
#include "scenes/scene_picture.h"
#include "scenes/scene_resources.h"
#include "scenes/scenes.h"

namespace {
// The scene's state between frames. The randoms are the scene's share of the shared generator,
// taken after the planet's.
struct HollowWorldState {
    float hollowRandoms[kHollowRandomCount];
    bool hollowRandomsFilled;
    HollowSwarm swarm; // overwritten every frame
};
HollowWorldState hollowWorld;

// The last one and a half patterns: cubes from T = 16.5, the planet and particles until 17.75.
constexpr float kCubesFromDemoTime = 16.5f;
constexpr float kPlanetUntil = 3.75f;
// The fade from black lasts an eighth of a pattern.
constexpr float kFadeInLength = 0.125f;

// Front faces culled: the columns hanging from the sphere are seen from inside.
void drawPlanetInside() {
    pushMatrix(modelviewMatrix);
    rotateMatrix(modelviewMatrix, -90.0f, 1.0f, 0.0f, 0.0f);
    bindTexture(gradInsideTexture, RF_CLAMP);
    applyRenderFlags(RF_CULL_FRONT);
    drawHollowPlanet();
    popMatrix(modelviewMatrix);
}

// The large cube's inner walls, translucent until solid takes them opaque, then its outer faces
// added over everything while glow lasts.
void drawLargeCube(float t, const HollowWorldValues& values) {
    pushMatrix(modelviewMatrix);
    scaleMatrix(modelviewMatrix, 3.0f, 3.0f, 3.0f);
    rotateMatrix(modelviewMatrix, 360.0f * t, 0.0f, 1.0f, 1.0f);

    setColour(1.0f, 1.0f, 1.0f, 0.667f * values.solid + 0.333f);
    bindTwoTextures(blueEnviTexture, RF_SPHERE_MAP, dieTexture, RF_EYE_LINEAR, RF_SIGNED_ADD);
    translateTextureMatrix(1, t, 2.0f * t, 0.0f);
    rotateTextureMatrix(1, 90.0f * t, 0.0f, 0.0f, 1.0f);
    drawMesh(bevelledCubeMesh, RF_ALPHA_BLEND | RF_CULL_FRONT);

    // Binding again resets the texture matrices to the textures' own scales.
    bindTwoTextures(blueEnviTexture, RF_SPHERE_MAP, dieTexture, RF_EYE_LINEAR, RF_MULTIPLY);
    setColour(values.glow, values.glow, values.glow, 1.0f);
    drawMesh(bevelledCubeMesh, RF_ADDITIVE | RF_NO_DEPTH_TEST);
    popMatrix(modelviewMatrix);
}

// Half size 0.5, centres within 1.5 of the origin: inside the large cube of half size 3.
void drawSmallCubes(float t) {
    pushMatrix(modelviewMatrix);
    setColour(1.0f, 1.0f, 1.0f, 1.0f);
    scaleMatrix(modelviewMatrix, 0.5f, 0.5f, 0.5f);
    for (int32_t j = 0; j < 4; ++j) {
        const SmallCubePose pose = smallCubePose(t, j);
        pushMatrix(modelviewMatrix);
        translateMatrix(modelviewMatrix, pose.offset[0], pose.offset[1], pose.offset[2]);
        rotateMatrix(modelviewMatrix, pose.angle, pose.axis[0], pose.axis[1], pose.axis[2]);
        bindTwoTextures(magEnviTexture, RF_SPHERE_MAP, die2Texture, RF_EYE_LINEAR, RF_ADDITIVE);
        translateTextureMatrix(1, t, 2.0f * t, 0.0f);
        rotateTextureMatrix(1, 90.0f * t, 0.0f, 0.0f, 1.0f);
        drawMesh(bevelledCubeMesh, 0);
        popMatrix(modelviewMatrix);
    }
    popMatrix(modelviewMatrix);
}
} // namespace

void fillHollowWorldRandoms() {
    if (hollowWorld.hollowRandomsFilled) return;
    fillRandomTable(hollowWorld.hollowRandoms, kHollowRandomCount);
    hollowWorld.hollowRandomsFilled = true;
}

void drawHollowWorldScene(float t, float demoTime, const float*, int32_t captureFlags, Texture* target) {
    fillHollowWorldRandoms();
    HollowSwarm& swarm = hollowWorld.swarm;
    computeHollowSwarm(t, hollowWorld.hollowRandoms, swarm);
    const HollowWorldValues values = hollowWorldValuesAt(t);
    const Camera camera = hollowWorldCamera(t);

    beginScenePicture();
    applyCamera(camera);
    if (t < kPlanetUntil) drawPlanetInside();
    if (demoTime >= kCubesFromDemoTime) {
        drawLargeCube(t, values);
        drawSmallCubes(t);
    }
    edgePostProcess(0.0f, 512.0f);

    // After the outlines, so the particles have none; the depth test still lets the columns and
    // the cubes hide them.
    if (t < kPlanetUntil) {
        drawParticlesAnimated(atmoPart3Atlas, swarm.swarmPositions, swarm.swarmRotations, swarm.swarmSizes,
                              kSwarmCount, camera, swarm.swarmFrames, swarm.swarmPictures, 3.0f, 1.0f,
                              PARTICLE_SORT | PARTICLE_ROTATE, RF_ALPHA_BLEND | RF_NO_DEPTH_WRITE);
    }

    // Blue first: it reaches full strength at t = 1/12, red and green at 1/8 (the tint is clamped).
    const float fade[3] = {8.0f * t, 8.0f * t, 12.0f * t};
    presentScenePicture(target, t < kFadeInLength ? fade : nullptr, true);
    copySceneOut(captureFlags, target);
}
