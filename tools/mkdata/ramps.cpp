// Vertical colour ramps, read by the scenes at texture coordinate (0.5, v) with v = 0 at the top row.
#include <cstring>
#include <iterator>

#include "det_math.h"

#include "media_images.h"

namespace mkdata {

namespace {

constexpr int kRampWidth = 8;
constexpr int kRampHeight = 256;

Image rampFromStops(const RampStop* stops, int count) {
    Image image = makeImage(kRampWidth, kRampHeight);
    for (int y = 0; y < kRampHeight; ++y) {
        float v = (float(y) + 0.5f) / float(kRampHeight);
        Rgb c = sampleRamp(stops, count, v);
        for (int x = 0; x < kRampWidth; ++x)
            setPixel(image, x, y, c);
    }
    return image;
}

// The planet reads v = 1 - height: the seabed lies at the bottom of the picture, the peaks at the
// top. Heights from 0.475 to 0.525 are the shoreline step, which no cell takes. Above the beach the
// land climbs through meadow, forest and scrub into warm ochre, rust and umber rock, and the peaks
// carry snow that is never paper white, so that a lit peak still shows its faces. The forest lies
// deep beneath the pale meadow: a low pass fills the picture with green, and only the two greens'
// difference in brightness keeps that picture from reading as one tone.
constexpr RampStop kPlanetStops[] = {
    {0.00f, {0.92f, 0.93f, 0.96f}},  {0.07f, {0.78f, 0.83f, 0.92f}},  // snow, cooler as it thins
    {0.11f, {0.60f, 0.62f, 0.70f}},  {0.14f, {0.66f, 0.56f, 0.46f}},  // scree
    {0.18f, {0.74f, 0.56f, 0.32f}},  {0.215f, {0.60f, 0.34f, 0.20f}}, // ochre, rust
    {0.245f, {0.50f, 0.42f, 0.34f}}, {0.27f, {0.70f, 0.50f, 0.30f}},  // grey-brown, ochre
    {0.30f, {0.42f, 0.30f, 0.20f}},                                   // umber
    {0.33f, {0.30f, 0.36f, 0.14f}},                                   // scrub
    {0.36f, {0.08f, 0.25f, 0.07f}},                                   // forest
    {0.44f, {0.36f, 0.64f, 0.20f}},                                   // meadow
    {0.468f, {0.86f, 0.80f, 0.54f}},                                  // beach
    {0.50f, {0.30f, 0.72f, 0.78f}},                                   // shallows
    {0.56f, {0.10f, 0.46f, 0.74f}},  {0.75f, {0.05f, 0.20f, 0.52f}},
    {1.00f, {0.02f, 0.05f, 0.22f}}, // deep sea
};

// Each of the planet's columns takes one colour for its top and its sides alike, and neighbouring
// columns differ little in height: without help a hillside is one smooth slab. Uneven strata over
// the land, two waves out of step, give neighbouring heights different shades, and the low
// grass runs between lush and dry in finer, deeper bands, where the land rises slowest and the
// dark forest would otherwise swallow them; all of it stops short of the beach, so that the coast
// and the sea keep their clean colours.
Image planetRamp() {
    Image image = rampFromStops(kPlanetStops, int(std::size(kPlanetStops)));
    const Rgb dryGrass = {0.66f, 0.64f, 0.32f};
    for (int y = 0; y < kRampHeight; ++y) {
        double v = (double(y) + 0.5) / double(kRampHeight);
        // The highest summits stay clear snow; the bands begin just below them.
        double land = smoothstep(0.025, 0.05, v) * (1.0 - smoothstep(0.446, 0.458, v));
        double depth = (0.16 + 0.10 * smoothstep(0.10, 0.16, v) + 0.06 * smoothstep(0.34, 0.42, v)) * land;
        double wave = 0.6 * detCos(kTwoPi * v / 0.025) + 0.4 * detCos(kTwoPi * v / 0.0385 + 1.0);
        double crest = 0.5 + 0.5 * wave;
        double dry = smoothstep(0.38, 0.42, v) * land * (0.5 + 0.5 * detCos(kTwoPi * v / 0.017));
        // Below the snow the bands lift as much as they darken, so the land keeps its brightness.
        double lift = 0.3 * smoothstep(0.08, 0.12, v);
        float shade = float(1.0 + depth * (lift - crest * crest));
        for (int x = 0; x < kRampWidth; ++x) {
            Rgb c = lerp(getPixel(image, x, y), dryGrass, float(0.32 * dry));
            setPixel(image, x, y, scale(c, shade));
        }
    }
    return image;
}

// A second, warmer world: dunes and lava.
constexpr RampStop kDesertStops[] = {
    {0.00f, {1.00f, 0.95f, 0.70f}}, {0.25f, {0.95f, 0.62f, 0.25f}}, {0.45f, {0.78f, 0.36f, 0.12f}},
    {0.50f, {0.98f, 0.40f, 0.06f}}, {0.70f, {0.45f, 0.08f, 0.05f}}, {1.00f, {0.10f, 0.02f, 0.04f}},
};

// The hollow planet: the columns hang towards the centre, where the sparks and the glass cube
// are, as if lit from there. A cap's v is 1 - its length, and most caps fall between v = 0.05 and
// 0.6: only the longest, nearest the camera's orbit, catch a warm gold; the mass of the field
// steps down through red into violet, and every side runs from its tip's colour into deep violet
// at the base, so each column reads as a lit form against deep shadow and the bright glass cube and
// the teal sparks carry the picture instead of a wall of cream.
constexpr RampStop kInsideStops[] = {
    {0.00f, {0.98f, 0.78f, 0.42f}}, {0.12f, {1.00f, 0.62f, 0.20f}}, {0.28f, {0.92f, 0.38f, 0.12f}},
    {0.45f, {0.56f, 0.10f, 0.30f}}, {0.65f, {0.32f, 0.06f, 0.34f}}, {0.85f, {0.16f, 0.03f, 0.24f}},
    {1.00f, {0.05f, 0.01f, 0.09f}},
};

// The columns' sides run through the ramp from tip to base, and neighbouring caps differ little in
// length: dark strata across the ramp ring every side and set neighbouring caps apart, so that a
// column seen from close by, as the camera flies in past the first ones, shows its length and its
// slant instead of one smooth wedge of colour.
Image insideRamp() {
    Image image = rampFromStops(kInsideStops, int(std::size(kInsideStops)));
    constexpr double kStrata = 7.0;
    for (int y = 0; y < kRampHeight; ++y) {
        double v = (double(y) + 0.5) / double(kRampHeight);
        double crest = 0.5 + 0.5 * detCos(kTwoPi * (v * kStrata + 0.25));
        float shade = float(1.0 - 0.7 * crest * crest);
        for (int x = 0; x < kRampWidth; ++x)
            setPixel(image, x, y, scale(getPixel(image, x, y), shade));
    }
    return image;
}

// Sphere ramps are read diagonally, v = (x + y + 2) / 4: v = 1 is the lit upper-right side.
// A soft terminator across the middle shades each ball like a lit body rather than a flat disc.
// The planet's cloud balls are white where the sun catches them and blue in their shade, as
// clouds are: a violet ball as big as half the picture reads as a balloon.
constexpr RampStop kCloudStops[] = {
    {0.00f, {0.16f, 0.18f, 0.48f}}, {0.38f, {0.38f, 0.44f, 0.82f}}, {0.50f, {0.76f, 0.80f, 0.98f}},
    {0.76f, {0.97f, 0.96f, 0.98f}}, {1.00f, {1.00f, 0.97f, 0.88f}},
};

// The finale's atoms fill half the picture as the camera passes them: a ball that stays one
// orange across its face reads as a flat disc, so the ramp runs from a warm red shade through
// orange to a pale highlight, most of its steps where the faces the camera sees fall.
constexpr RampStop kAtomStops[] = {
    {0.00f, {0.24f, 0.03f, 0.04f}}, {0.30f, {0.60f, 0.11f, 0.04f}}, {0.45f, {0.90f, 0.26f, 0.05f}},
    {0.58f, {1.00f, 0.46f, 0.08f}}, {0.72f, {1.00f, 0.66f, 0.20f}}, {0.86f, {1.00f, 0.86f, 0.52f}},
    {1.00f, {1.00f, 1.00f, 0.92f}},
};

// The finale's tunnel reads v = 1 - column height and is drawn additively, twice for each of its
// copies, and its columns overlap at grazing angles: the colours stay well below white, red lowest,
// so that where layers pile up the tunnel glows cyan and blue instead of washing out.
constexpr RampStop kBlueStops[] = {
    {0.00f, {0.10f, 0.30f, 0.56f}},
    {0.30f, {0.04f, 0.18f, 0.50f}},
    {0.65f, {0.015f, 0.06f, 0.28f}},
    {1.00f, {0.00f, 0.01f, 0.07f}},
};

constexpr RampStop kTreeStops[] = {
    {0.00f, {0.55f, 0.80f, 0.30f}},
    {0.40f, {0.20f, 0.50f, 0.15f}},
    {0.70f, {0.35f, 0.25f, 0.12f}},
    {1.00f, {0.15f, 0.10f, 0.05f}},
};

constexpr RampStop kAutumnStops[] = {
    {0.00f, {1.00f, 0.85f, 0.30f}},
    {0.40f, {0.90f, 0.40f, 0.10f}},
    {0.75f, {0.45f, 0.12f, 0.06f}},
    {1.00f, {0.12f, 0.05f, 0.03f}},
};

} // namespace

Image makeRampImage(const char* name) {
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    if (is("data/gradient.jpg")) return planetRamp();
    if (is("data/gradient2.jpg")) return rampFromStops(kDesertStops, int(std::size(kDesertStops)));
    if (is("data/gradinside.jpg")) return insideRamp();
    if (is("data/cloudramp.jpg")) return rampFromStops(kCloudStops, int(std::size(kCloudStops)));
    if (is("data/atomramp.jpg")) return rampFromStops(kAtomStops, int(std::size(kAtomStops)));
    if (is("data/blueramp.jpg")) return rampFromStops(kBlueStops, int(std::size(kBlueStops)));
    if (is("data/treeramp.jpg")) return rampFromStops(kTreeStops, int(std::size(kTreeStops)));
    if (is("data/treeramp2.jpg")) return rampFromStops(kAutumnStops, int(std::size(kAutumnStops)));
    return Image{};
}

} // namespace mkdata
