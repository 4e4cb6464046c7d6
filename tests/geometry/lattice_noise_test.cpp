// Lattice noise, the column shading rule and the planets' ring layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/column_cells.h"
#include "geometry/noise_spheres.h"
#include "render/math_helpers.h"

namespace {

// The permutation value of lattice corner (ix, iy, iz).
int32_t corner(int32_t ix, int32_t iy, int32_t iz) {
    const int32_t* p = latticeNoiseTable.permutation;
    // Looks up z first, then y, then x. Each step adds the coordinate and masks with & 1023, so
    // negative and large cells wrap into the 1024-entry table.
    return p[(ix + p[(iy + p[iz & 1023]) & 1023]) & 1023];
}

TEST(LatticeNoise, FirstCallShufflesThePermutationFromTheSharedGenerator) {
    std::vector<int32_t> tables[2];
    for (uint32_t seed : {12345u, 999u}) {
        // Clearing built makes the next call reshuffle from randomState.
        latticeNoiseTable.built = false;
        randomState = seed;
        latticeNoise(0, 0, 0);
        const uint32_t after = randomState;
        // Exactly 1024 draws.
        randomState = seed;
        // Replaying 1024 draws from the same seed must reach the same state, which shows the
        // shuffle used exactly that many draws.
        for (int i = 0; i < 1024; ++i)
            randomInt();
        EXPECT_EQ(randomState, after);

        std::vector<int32_t> table(latticeNoiseTable.permutation, latticeNoiseTable.permutation + 1024);
        std::vector<int32_t> sorted = table;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the table must read 0 to 1023, so it is a permutation with no repeats.
        for (int32_t i = 0; i < 1024; ++i)
            ASSERT_EQ(sorted[size_t(i)], i);
        // The boolean index puts seed 12345 in slot 0 and seed 999 in slot 1.
        tables[seed == 999u] = table;

        // Built once: later calls leave the generator alone.
        latticeNoise(5000, 7000, -3000);
        EXPECT_EQ(randomState, after);
    }
    EXPECT_NE(tables[0], tables[1]);
}

TEST(LatticeNoise, LatticePointsReturnTheirCornerValue) {
    latticeNoise(0, 0, 0);
    struct Point {
        int32_t ix, iy, iz;
    };
    for (const Point& p : {Point{0, 0, 0}, Point{1, 0, 0}, Point{5, -3, 7}, Point{-1, 0, 0},
                           Point{-2, -5, -9}, Point{1200, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << p.ix << ", " << p.iy << ", " << p.iz);
        // One lattice cell spans 1024 units, so multiples of 1024 land exactly on corners. The
        // negative points and 1200 check the wrap.
        EXPECT_EQ(latticeNoise(p.ix * 1024, p.iy * 1024, p.iz * 1024), corner(p.ix, p.iy, p.iz));
    }
}

TEST(LatticeNoise, NegativeCoordinatesFloorIntoTheCellBelow) {
    latticeNoise(0, 0, 0);
    const int32_t below = corner(-1, 0, 0);
    const int32_t here = corner(0, 0, 0);
    // x = -1: cell -1 with fraction 1023, so (almost) all of corner 0.
    EXPECT_NEAR(latticeNoise(-1, 0, 0), here, 1);
    // x = -512: half way between corners -1 and 0.
    EXPECT_NEAR(latticeNoise(-512, 0, 0), (below + here) / 2.0, 1.0);
    // The same half-way rule holds along y.
    EXPECT_NEAR(latticeNoise(0, -512, 0), (corner(0, -1, 0) + here) / 2.0, 1.0);
}

TEST(LatticeNoise, ValuesStayInRange) {
    randomState = 77;
    for (int i = 0; i < 20000; ++i) {
        // The multipliers and offsets spread the draws over large ranges of both signs.
        const int32_t x = randomInt() * 97 - 1600000, y = randomInt() * 31 - 500000, z = randomInt() * 13;
        const int32_t n = latticeNoise(x, y, z);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 1023);
    }
}

TEST(ColumnShading, TopCornersDarkenWhereNeighboursTowerOverThem) {
    struct Case {
        const char* name;
        float darkness, own, previousColumn, nextColumn, previousRing, nextRing;
        float expected[4]; // corners 4, 5, 6, 7
    };
    // Corner 4 borders the previous column and ring, corner 6 the next ones, and corners 5 and 7
    // one of each. In the second case each rise of 0.125 times darkness 4 takes 0.5 off the
    // corners beside it, leaving 1 − 0.5 − 0.5 = 0 at corner 6. In the third, rises of 0.1 leave 1
    // − 0.4 − 0.4 = 0.2 at corner 4. Lower neighbours change nothing, and the hollow case gives
    // 0.0625 × 8 = 0.5.
    const Case cases[] = {
        {"no taller neighbours", 4, 0.5f, 0.5f, 0.2f, 0.4f, 0.1f, {1, 1, 1, 1}},
        {"next column and next ring 0.125 higher", 4, 0.5f, 0.5f, 0.625f, 0.5f, 0.625f, {1, 0.5f, 0, 0.5f}},
        {"previous column and previous ring", 4, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f, {0.2f, 0.6f, 1, 0.6f}},
        {"towering neighbours go down to 1 - s", 4, 0.0f, 1, 1, 1, 1, {-3, -3, -3, -3}},
        {"hollow planet factor", 8, 0.5f, 0.5f, 0.5625f, 0.5f, 0.5625f, {1, 0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float shades[4];
        shadeColumnTops(c.darkness, c.own, c.previousColumn, c.nextColumn, c.previousRing, c.nextRing,
                        shades);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(shades[k], c.expected[k], 1e-6f) << "corner " << 4 + k;
    }
}

TEST(PlanetRings, FourCellsAtThePoleAndRingsPlusFourAtTheEquator) {
    EXPECT_EQ(planetRingCellCount(128, 0), 4);
    EXPECT_EQ(planetRingCellCount(128, 64), 132);
    EXPECT_EQ(planetRingCellCount(64, 32), 68);
    int32_t planet = 0, hollow = 0;
    // Sums rings 0 to 125 of the 128 planet and rings 0 to 61 of the 64 one. The totals check
    // every ring's count at once.
    for (int32_t j = 0; j <= 125; ++j)
        planet += planetRingCellCount(128, j);
    for (int32_t j = 0; j <= 61; ++j)
        hollow += planetRingCellCount(64, j);
    EXPECT_EQ(planet, 10861);
    EXPECT_EQ(hollow, 2817);
}

} // namespace
