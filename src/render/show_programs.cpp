// The program variants the show draws with, compiled while it loads. A test draws the whole show
// and checks that it asks for no other.
#include <iterator>

#include "render/program_variants.h"

const ProgramKey kShowProgramKeys[] = {
    0x0,    // vertex colour only
    0x1,    // one texture, modulated
    0x2001, // one texture, modulated, fog
    0x4001, // one texture, modulated, alpha test
    0x9,    // a sphere map, modulated
    0x2c9,  // a sphere map plus a second sphere map
    0x449,  // a sphere map times an eye-linear texture
    0x4c9,  // a sphere map plus an eye-linear texture
    0x24c9, // a sphere map plus an eye-linear texture, fog
    0x509,  // a sphere map with an eye-linear texture added signed
    0x4509, // a sphere map with an eye-linear texture added signed, alpha test
    0x5002, // a sprite frame as it is, tinted, alpha test
    0x5142, // two sprite frames interpolated by vertex alpha, tinted, alpha test
};
const int32_t kShowProgramKeyCount = static_cast<int32_t>(std::size(kShowProgramKeys));
