// Scratch pool: alignment, last-in first-out release, exhaustion and bad releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "geometry/scratch.h"
#include "message_box_recorder.h"

namespace {

uintptr_t addressOf(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Every test releases what it took, so each one starts with the pool empty.
struct ScratchTest : testing::Test {
    ContinuableErrors continuable;
};

} // namespace

// A 1-byte request rounds up to 16, so the second block starts 16 bytes after the first; releasing
// the first block moves the top back to it, and the next allocation gets the same address again.
TEST_F(ScratchTest, SmallBlocksAreSixteenApartAndReleaseRewinds) {
    char* first = static_cast<char*>(scratchAlloc(1));
    char* second = static_cast<char*>(scratchAlloc(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(addressOf(first) % 16, 0u);
    EXPECT_EQ(second - first, 16);
    scratchRelease(first);
    EXPECT_EQ(scratchAlloc(1), first);
    scratchRelease(first);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(ScratchTest, OddSizesStillGiveAlignedBlocks) {
    // A zero-size request returns the current top without moving it, which makes it a mark that a
    // later release can rewind to.
    void* mark = scratchAlloc(0);
    for (size_t size : {3u, 5u, 17u, 31u, 1000u}) {
        void* block = scratchAlloc(size);
        EXPECT_EQ(addressOf(block) % 16, 0u) << "after a block of " << size;
        std::memset(block, 0xAB, size);
    }
    // One release at the mark frees all five blocks at once, whatever their sizes.
    scratchRelease(mark);
    EXPECT_EQ(scratchAlloc(0), mark);
    scratchRelease(mark);
}

TEST_F(ScratchTest, ZeroSizeReturnsRoundedTopAndLeavesIt) {
    char* first = static_cast<char*>(scratchAlloc(1));
    char* empty = static_cast<char*>(scratchAlloc(0));
    EXPECT_EQ(empty - first, 16);
    EXPECT_EQ(scratchAlloc(0), empty);
    // The zero-size calls left the top 16 bytes past `first`, so a 1-byte block lands on `empty`;
    // releasing `first` then frees both blocks.
    EXPECT_EQ(scratchAlloc(1), empty);
    scratchRelease(first);
}

TEST_F(ScratchTest, ExactlyTheBytesLeftSucceedAndOneMoreIsFatal) {
    // With the pool empty the top is the pool's start, so a 16-byte block leaves size - 16.
    char* start = static_cast<char*>(scratchAlloc(16));
    // The pool's start plus 16 leaves exactly `kScratchPoolSize - 16` bytes, so this fills the
    // pool to its end.
    char* rest = static_cast<char*>(scratchAlloc(kScratchPoolSize - 16));
    ASSERT_NE(rest, nullptr);
    rest[0] = 1;
    // `kScratchPoolSize - 17` is the last byte of `rest`, so both ends of the block must be
    // writable.
    rest[kScratchPoolSize - 17] = 1;
    EXPECT_TRUE(recordedMessages().empty());
    scratchRelease(rest);

    // After releasing `rest` the top is 16 bytes past `start`, so `kScratchPoolSize - 15` is one
    // byte too many; the call returns null and records one message.
    EXPECT_EQ(scratchAlloc(kScratchPoolSize - 15), nullptr);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "out of tempmalloc");
    // The failed call took nothing.
    EXPECT_EQ(scratchAlloc(0), rest);
    scratchRelease(start);
}

TEST_F(ScratchTest, RequestLargerThanThePoolIsFatal) {
    // `SIZE_MAX` gets the same null result and single message as a request that is only one byte
    // too large.
    EXPECT_EQ(scratchAlloc(SIZE_MAX), nullptr);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "out of tempmalloc");
}

TEST_F(ScratchTest, ReleaseAboveTheTopIsReportedAndMovesTheTop) {
    char* block = static_cast<char*>(scratchAlloc(64));
    // The first release moves the top back to `block`, so `block + 32` lies above the top; that
    // release is reported, yet the next allocation still starts there.
    scratchRelease(block);
    scratchRelease(block + 32);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "tmpfree error");
    EXPECT_EQ(scratchAlloc(1), block + 32);
    // Releasing below the top is the normal rewind and adds no message.
    scratchRelease(block);
    EXPECT_EQ(recordedMessages().size(), 1u);
}

TEST_F(ScratchTest, ReleaseOfPointerOutsideThePoolIsRefused) {
    char* block = static_cast<char*>(scratchAlloc(64));
    char outside[16];
    // Both null and a stack array lie outside the pool; the list is cleared before each release so
    // that only that release's message is counted.
    for (void* bad : {static_cast<void*>(nullptr), static_cast<void*>(outside)}) {
        recordedMessages().clear();
        scratchRelease(bad);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text, "tmpfree error");
        // The top stays where it was, after the live block.
        EXPECT_EQ(scratchAlloc(0), block + 64);
    }
    scratchRelease(block);
}
