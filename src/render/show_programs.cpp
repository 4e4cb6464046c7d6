// The program variants the show draws with, compiled while it loads. A test draws the whole show
// and checks that it asks for no other.
#include <iterator>

#include "render/program_variants.h"

const ProgramKey kShowProgramKeys[] = {
    0x0,    // untextured: the loading bar, fills, trunks, flashes, the planet's core and shell
    0x1,    // one texture modulated: overlays, meshes, planets, sparks' stand-ins, texts
    0x2001, // ... with fog: the finale's tunnel
    0x4001, // ... with the alpha test: texts, the disc, the opening's puffs and flares
    0x9,    // sphere-mapped: the planet's clouds
    0x2c9,  // two sphere maps added: the stars' reflection in the planet's shell
    0x449,  // sphere map times an eye-linear pattern: the hollow world's glowing cube
    0x4c9,  // sphere map plus an eye-linear pattern: the small cubes
    0x24c9, // ... with fog: the finale's cubes
    0x509,  // sphere map with a signed eye-linear pattern: the opening object, the spinning cube
    0x4509, // ... with the alpha test: the hollow world's translucent cube
    0x5002, // a sprite frame tinted, alpha-tested: sprites sitting exactly on a frame
    0x5142, // two sprite frames cross-faded and tinted, alpha-tested: animated sprites
};
const int32_t kShowProgramKeyCount = static_cast<int32_t>(std::size(kShowProgramKeys));
