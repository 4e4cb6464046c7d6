// The textures, atlases, font and meshes the scenes and the timeline draw with: made once at start-up
// behind the loading bar and kept for the whole run.
#pragma once

struct Texture;
struct SpriteAtlas;
struct Mesh;
struct Font;

// Image textures, named after their colour files.
extern Texture* flareTexture;       // "data/flare.jpg"
extern Texture* gradientTexture;    // "data/gradient.jpg"
extern Texture* gradient2Texture;   // "data/gradient2.jpg"
extern Texture* cloudsTexture;      // "data/clouds.jpg"
extern Texture* cloudRampTexture;   // "data/cloudramp.jpg"
extern Texture* atomRampTexture;    // "data/atomramp.jpg"
extern Texture* blueRampTexture;    // "data/blueramp.jpg"
extern Texture* spaceTexture;       // "data/space.jpg"
extern Texture* atmosTexture;       // "data/atmos_c.jpg" with "data/atmos_a.jpg"
extern Texture* atmoPartTexture;    // "data/atmopart_c.jpg" with "data/atmopart_a.jpg"
extern SpriteAtlas* atmoPart3Atlas; // "data/atmopart3_c.jpg" with its alpha, 2 x 4 frames
extern Texture* gradInsideTexture;  // "data/gradinside.jpg"
extern Texture* blueEnviTexture;    // "data/blueenvi5.jpg"
extern Texture* magEnviTexture;     // "data/magenvi.jpg"
extern SpriteAtlas* treeAtlas;      // "data/tree_c.jpg" with its thresholded alpha, 1 x 4 frames
extern Font* font;                  // "data/neuropol.jpg" with "data/neuropol_a.jpg"
extern Texture* treeRamp2Texture;   // "data/treeramp2.jpg"
extern Texture* dieTexture;         // "data/die.jpg", scales 0.25, 0.25, 1
extern Texture* die2Texture;        // "data/die2.jpg", scales 0.25, 0.25, 0.25
extern Texture* die42Texture;       // "data/die42.jpg"
extern Texture* leiskaTexture;      // "data/leiska.jpg", multiplied over every frame

// Static meshes.
extern Mesh* boxMesh;           // makeBox(1)
extern Mesh* sphereMesh;        // 64 x 64
extern Mesh* wrappedSphereMesh; // 32 x 32
extern Mesh* openSphereMesh;    // 32 x 32
extern Mesh* gridMesh;          // 16 x 16, drawn by no scene
extern Mesh* tubeMesh;          // 32 x 8, drawn by no scene
extern Mesh* bevelledCubeMesh;
