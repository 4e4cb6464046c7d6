// The scenes' resources; precalculation fills them in.
#include "scenes/scene_resources.h"

// These are zero-initialised, so they stay null until precalculation fills them; the header gives
// each one's source files.
Texture* flareTexture;
Texture* gradientTexture;
Texture* gradient2Texture;
Texture* cloudsTexture;
Texture* cloudRampTexture;
Texture* atomRampTexture;
Texture* blueRampTexture;
Texture* spaceTexture;
Texture* atmosTexture;
Texture* atmoPartTexture;
SpriteAtlas* atmoPart3Atlas;
Texture* gradInsideTexture;
Texture* blueEnviTexture;
Texture* magEnviTexture;
SpriteAtlas* treeAtlas;
Font* font;
Texture* treeRamp2Texture;
Texture* dieTexture;
Texture* die2Texture;
Texture* die42Texture;
Texture* leiskaTexture;

// These are also null until precalculation fills them.
Mesh* boxMesh;
Mesh* sphereMesh;
Mesh* wrappedSphereMesh;
Mesh* openSphereMesh;
Mesh* gridMesh;
Mesh* tubeMesh;
Mesh* bevelledCubeMesh;
