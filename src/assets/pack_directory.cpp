// The data pack's directory.
#include "assets/pack_directory.h"

// Each record holds a name, a byte offset and a length. Each entry starts where the one before it
// ends, from 0 with no gaps, so the last entry, the MP3, ends at 2111876 + 4394969 = 6506845
// bytes. findEntry scans this table in order for an exact name match, and openPackAt seeks to that
// offset; any name not listed here is opened as a loose file.
const PackEntry packDirectory[kPackEntryCount] = {
    {"data/atmopart3_a.jpg", 0, 12306},       {"data/atmopart3_c.jpg", 12306, 21171},
    {"data/atmopart_a.jpg", 33477, 3199},     {"data/atmopart_c.jpg", 36676, 5787},
    {"data/atmos.jpg", 42463, 17991},         {"data/atmos_a.jpg", 60454, 10991},
    {"data/atmos_c.jpg", 71445, 35152},       {"data/atomramp.jpg", 106597, 542},
    {"data/blueenvi5.jpg", 107139, 53223},    {"data/blueramp.jpg", 160362, 520},
    {"data/cloudramp.jpg", 160882, 510},      {"data/clouds.jpg", 161392, 1944},
    {"data/die.jpg", 163336, 176225},         {"data/die2.jpg", 339561, 861950},
    {"data/die42.jpg", 1201511, 612477},      {"data/flare.jpg", 1813988, 3038},
    {"data/gradient.jpg", 1817026, 454},      {"data/gradient2.jpg", 1817480, 436},
    {"data/gradinside.jpg", 1817916, 462},    {"data/leiska.jpg", 1818378, 1891},
    {"data/magenvi.jpg", 1820269, 53851},     {"data/neuropol.jpg", 1874120, 76081},
    {"data/neuropol_a.jpg", 1950201, 87350},  {"data/space.jpg", 2037551, 23094},
    {"data/treeramp.jpg", 2060645, 659},      {"data/treeramp2.jpg", 2061304, 459},
    {"data/tree_a.jpg", 2061763, 26716},      {"data/tree_c.jpg", 2088479, 23397},
    {"data/morlanthe.mp3", 2111876, 4394969},
};
