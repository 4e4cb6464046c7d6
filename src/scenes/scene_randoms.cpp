// The order in which the scenes take their shares of the shared random generator.
#include "scenes/scene_randoms.h"

#include "geometry/noise_spheres.h"
#include "particles/particles.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"

void takeRandomShares(RandomShare last) {
    // Every share is taken once; taking them all again in order costs a few flag tests.
    const int32_t count = static_cast<int32_t>(last) + 1;
    for (int32_t i = 0; i < count; ++i) {
        switch (static_cast<RandomShare>(i)) {
        case RandomShare::Opening:
            fillOpeningRandoms();
            break;
        case RandomShare::PlainParticleAngles:
            prepareParticleAngles();
            break;
        case RandomShare::Planet:
            fillPlanetRandoms();
            break;
        case RandomShare::AnimatedParticleAngles:
            prepareAnimatedParticleAngles();
            break;
        case RandomShare::HollowWorld:
            fillHollowWorldRandoms();
            break;
        case RandomShare::Finale:
            fillFinaleRandoms();
            break;
        case RandomShare::ColumnTunnel:
            advanceColumnTunnelGenerator();
            break;
        }
    }
}

RandomShare lastRandomShare(SceneId scene) {
    // Between a scene's first frame and the sprites or tunnel that take its later shares, the
    // show draws nothing else from the generator: taking them all at the first frame is the same.
    switch (scene) {
    case SceneId::Opening:
        return RandomShare::PlainParticleAngles;
    case SceneId::Planet:
        return RandomShare::AnimatedParticleAngles;
    case SceneId::HollowWorld:
        return RandomShare::HollowWorld;
    case SceneId::Finale:
        return RandomShare::ColumnTunnel;
    }
    return RandomShare::ColumnTunnel;
}
