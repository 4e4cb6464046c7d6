// The metaball chain the finale rebuilds every frame: one closed surface, far below the spike slots.
#include <gtest/gtest.h>

#include "../metaballs/surface_checks.h"
#include "metaballs/metaballs.h"
#include "scenes/finale_values.h"

namespace {

void buildChainAt(float t) {
    Blob blobs[kChainBlobCount];
    placeChainBlobs(finaleTimesAt(t), blobs);
    buildMetaballs(blobs, kChainBlobCount);
}

TEST(FinaleSurface, ChainIsOneClosedSurface) {
    buildChainAt(5.37f);
    const SurfaceTopology topology = analyseSurface();
    EXPECT_TRUE(topology.indicesValid);
    EXPECT_TRUE(topology.closed);
    EXPECT_EQ(topology.components, 1);
    EXPECT_EQ(topology.usedVertices, metaballSurface.vertexCount);
    EXPECT_GT(metaballSurface.vertexCount, 1000);
    // Well under the spike slots, which the scene sized with ample room.
    EXPECT_LT(metaballSurface.vertexCount, kSpikeCapacity / 8);
}

TEST(FinaleSurface, StaysClosedAndWithinTheSlotsAlongTheWholePath) {
    for (float t = 4.25f; t < 9.5f; t += 0.125f) {
        buildChainAt(t);
        const SurfaceTopology topology = analyseSurface();
        ASSERT_TRUE(topology.indicesValid) << "t " << t;
        EXPECT_TRUE(topology.closed) << "t " << t;
        EXPECT_GT(metaballSurface.vertexCount, 0) << "t " << t;
        EXPECT_LT(metaballSurface.vertexCount, kSpikeCapacity / 8) << "t " << t;
    }
}

TEST(FinaleSurface, EmptyBeforeTheChainGrows) {
    buildChainAt(4.0f);
    EXPECT_EQ(metaballSurface.vertexCount, 0);
    EXPECT_EQ(metaballSurface.triangleCount, 0);
}

} // namespace
