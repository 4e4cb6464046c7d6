// The scenes' shares of the shared random generator, taken in the order the show played from the
// start takes them, so that a frame shows the same picture however the show got to it.
// Defined in scene_randoms.cpp and the scene files.
#pragma once

#include <cstdint>

enum class SceneId;

// Each share in show order: what the first frames of the show draw from the generator.
enum class RandomShare : int32_t {
    Opening,                // the opening's table, on its first frame
    PlainParticleAngles,    // the first sprites drawn, the opening's flares
    Planet,                 // the planet's table and its forest, on its first frame
    AnimatedParticleAngles, // the first animated sprites, the planet's trees
    HollowWorld,            // the hollow world's table
    Finale,                 // the finale's table
    ColumnTunnel,           // the tunnel's landscape draws, in the finale's first frame
};

// Takes every share up to and including last that is not taken yet, earlier ones first: a scene
// asked for before the scenes that come before it in the show leaves the generator where the
// show played from the start would have it. The timeline takes a scene's shares, up to its last,
// before the scene's first frame; the scenes' own fills (scenes.h) then find them taken.
void takeRandomShares(RandomShare last);
// The last share of a scene: what the timeline takes before calling it.
RandomShare lastRandomShare(SceneId scene);
