// Frames across the whole show allocate nothing from the heap in our own code once each scene has
// drawn its first frame, counted by the renderer's allocation hook.
#include <gtest/gtest.h>

#include <cstdint>

#include "allocation_counter.h"
#include "gl_test_context.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"
#include "shell/app.h"
#include "show_resources.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct ShowFrames : testing::Test {
    static void SetUpTestSuite() { openShowContext(kWidth, kHeight); }
};

// Our own heap allocations while one frame is drawn and finished.
uint64_t ourAllocationsInFrame(float t) {
    const uint64_t before = allocationCounts().ours;
    timelineFrameAt(t);
    glFinish();
    return allocationCounts().ours - before;
}

} // namespace

TEST_F(ShowFrames, NoHeapAllocationAfterEachScenesFirstFrame) {
    // In show order: each scene's first frame (where it may set up its tables), then frames
    // through its parts: the cross-fades with their captures, the planet's forest, stars, sepia
    // and trail, the hollow world's cubes, the finale's boxes, metaball chain, flight and fade.
    const float times[] = {0.0f,   0.4f,  1.3f,  1.9f,  2.6f,  3.4f,  3.55f, 3.7f,  4.5f,  7.2f,  9.0f,
                           11.2f,  11.9f, 12.1f, 13.2f, 13.9f, 14.0f, 14.6f, 16.0f, 16.7f, 17.5f, 17.8f,
                           17.95f, 18.5f, 20.3f, 21.9f, 22.1f, 22.6f, 24.3f, 26.2f, 26.8f, 27.2f};
    bool seen[4] = {};
    int counted = 0;
    for (const float t : times) {
        const FramePlan plan = framePlanAt(t);
        bool firstOfAScene = false;
        for (int32_t i = 0; i < plan.callCount; i++) {
            const int scene = static_cast<int>(plan.calls[i].scene);
            if (!seen[scene]) firstOfAScene = true;
            seen[scene] = true;
        }
        const uint64_t allocations = ourAllocationsInFrame(t);
        if (firstOfAScene) continue;
        counted++;
        EXPECT_EQ(allocations, 0u) << "demo time " << t;
    }
    for (const bool s : seen)
        EXPECT_TRUE(s) << "every scene is drawn";
    EXPECT_GT(counted, 20);
}

TEST(AllocationCounter, CountsOurOwnOperatorNew) {
    const AllocationCounts before = allocationCounts();
    int* volatile p = new int(7);
    delete p;
    char* volatile q = new char[100];
    delete[] q;
    EXPECT_EQ(allocationCounts().ours - before.ours, 2u);
}
