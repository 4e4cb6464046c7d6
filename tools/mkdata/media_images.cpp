// Picks the maker of a pack picture by its entry name.
#include "media_images.h"

#include <cstring>

namespace mkdata {

Image makeMediaImage(const char* name) {
    // Exact, case-sensitive comparison of the whole name.
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    // Checked first: any name containing "ramp", such as data/atomramp.jpg or data/treeramp2.jpg,
    // goes to the ramp maker along with the three gradient names, which makeRampImage tells apart.
    if (std::strstr(name, "ramp") || is("data/gradient.jpg") || is("data/gradient2.jpg") ||
        is("data/gradinside.jpg"))
        return makeRampImage(name);
    if (is("data/flare.jpg")) return makeFlareImage();
    if (is("data/atmos_c.jpg")) return makeAtmosColourImage();
    if (is("data/atmos_a.jpg")) return makeAtmosAlphaImage();
    // Exact matching keeps data/atmos.jpg from catching data/atmos_c.jpg or data/atmos_a.jpg, so
    // the order of these tests does not matter.
    if (is("data/atmos.jpg")) return makeAtmosImage();
    if (is("data/atmopart_c.jpg")) return makePuffColourImage();
    if (is("data/atmopart_a.jpg")) return makePuffAlphaImage();
    if (is("data/atmopart3_c.jpg")) return makeSparkAtlasColourImage();
    if (is("data/atmopart3_a.jpg")) return makeSparkAtlasAlphaImage();
    if (is("data/tree_c.jpg")) return makeTreeAtlasColourImage();
    if (is("data/tree_a.jpg")) return makeTreeAtlasAlphaImage();
    if (is("data/clouds.jpg")) return makeCloudsImage();
    if (is("data/space.jpg")) return makeSpaceImage();
    if (is("data/die42.jpg")) return makeNebulaImage();
    if (is("data/die.jpg")) return makeTilePatternImage();
    if (is("data/die2.jpg")) return makeCircuitPatternImage();
    if (is("data/blueenvi5.jpg")) return makeEnvironmentImage(false);
    if (is("data/magenvi.jpg")) return makeEnvironmentImage(true);
    if (is("data/leiska.jpg")) return makeVignetteImage();
    // The font sheet's colour and alpha entries share one maker, told apart by the flag.
    if (is("data/neuropol.jpg")) return makeFontSheetImage(false);
    if (is("data/neuropol_a.jpg")) return makeFontSheetImage(true);
    // A name with no maker gives a default-constructed Image.
    return Image{};
}

} // namespace mkdata
