// The start-up list that makes every resource the show draws, behind the loading bar.
#pragma once

// Makes the render targets, the scenes' textures, font and meshes, the planets, the tendril bundle
// and the post-processing programs, in the fixed start-up order (32 loading-bar steps).
void precalculate();
