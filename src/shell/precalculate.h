// The start-up list that makes every resource the show draws, behind the loading bar.
#pragma once

// Makes the render targets, the scenes' textures, font and meshes, the planets, the tendril bundle
// and the post-processing programs, in the fixed start-up order (32 loading-bar steps).
void precalculate();

// Everything the show draws with, once a GL context is current: the end of the set-up sequence
// (the white texture, the two start-up textures and the shader system: the loading bar's first
// three steps), then precalculate.
void makeShowResources();
