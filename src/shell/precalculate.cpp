// The start-up list: every render target, texture, mesh and program, in the order the loading bar counts.
#include "shell/precalculate.h"

#include "assets/texture.h"
#include "geometry/mesh.h"
#include "geometry/noise_spheres.h"
#include "geometry/shapes.h"
#include "geometry/welded_spheres.h"
#include "metaballs/metaballs.h"
#include "particles/particles.h"
#include "render/render_flags.h"
#include "render/shaders.h"
#include "scenes/scene_resources.h"
#include "text/font.h"

namespace {
Texture* loadImage(const char* file) {
    return loadTexture(file, nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
}
} // namespace

void precalculate() {
    // Loading-bar steps 4 to 7: screen copies A, B, C and the 256 x 256 target.
    makeRenderTargets();

    // Steps 8 to 28.
    flareTexture = loadImage("data/flare.jpg");
    gradientTexture = loadImage("data/gradient.jpg");
    gradient2Texture = loadImage("data/gradient2.jpg");
    cloudsTexture = loadImage("data/clouds.jpg");
    cloudRampTexture = loadImage("data/cloudramp.jpg");
    atomRampTexture = loadImage("data/atomramp.jpg");
    blueRampTexture = loadImage("data/blueramp.jpg");
    spaceTexture = loadImage("data/space.jpg");
    atmosTexture = loadTexture("data/atmos_c.jpg", "data/atmos_a.jpg", nullptr, 1.0f, 1.0f, 1.0f, 0);
    atmoPartTexture = loadTexture("data/atmopart_c.jpg", "data/atmopart_a.jpg", nullptr, 1.0f, 1.0f, 1.0f, 0);
    atmoPart3Atlas = loadSpriteAtlas("data/atmopart3_c.jpg", "data/atmopart3_a.jpg", nullptr, 2, 4, 0);
    gradInsideTexture = loadImage("data/gradinside.jpg");
    blueEnviTexture = loadImage("data/blueenvi5.jpg");
    magEnviTexture = loadImage("data/magenvi.jpg");
    treeAtlas = loadSpriteAtlas("data/tree_c.jpg", "data/tree_a.jpg", alphaThresholdFilter, 1, 4, 0);
    font = loadFont("data/neuropol.jpg", "data/neuropol_a.jpg", nullptr, fontCharacterTable);
    treeRamp2Texture = loadImage("data/treeramp2.jpg");
    dieTexture = loadTexture("data/die.jpg", nullptr, nullptr, 0.25f, 0.25f, 1.0f, 0);
    die2Texture = loadTexture("data/die2.jpg", nullptr, nullptr, 0.25f, 0.25f, 0.25f, 0);
    die42Texture = loadImage("data/die42.jpg");
    leiskaTexture = loadImage("data/leiska.jpg");

    // Steps 29 to 34.
    boxMesh = makeBox(1.0f, 0);
    sphereMesh = makeSphere(64, 64, 0);
    wrappedSphereMesh = makeWrappedSphere(32, 32, 0);
    openSphereMesh = makeOpenSphere(32, 32, 0);
    gridMesh = makeGrid(16, 16, 1.0f, 1.0f, 0);
    tubeMesh = makeTube(32, 8, 0);

    // Geometry that other operations own; their first calls build and compile without drawing.
    buildGeoSphere(4);
    drawNoisePlanet();
    drawSphereChains();
    drawHollowPlanet();

    // Step 35.
    bevelledCubeMesh = makeBevelledCube(0);

    setUpPostProcessing(screenCopyA);
    setUpSepia();

    // First-call set-up of the particle and metaball tables, done here so that no frame of the
    // show pays for it; no loading-bar step of its own, and nothing drawn from the generator.
    prepareParticleTables();
    prepareMetaballs();
}

void makeShowResources() {
    // The programs first: the loading bar draws with them from its first step.
    initShaders();
    makeStartupTextures();
    precalculate();
}
