// Freed memory stays with the process: blocks the driver frees mid-show are not handed back to the
// system only to be faulted in again a frame later.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true; // the sanitizers bring their own, which has no such settings
#else
constexpr bool kOwnAllocator = false;
#endif
} // namespace

TEST(ProcessMemory, FreedBlocksOfSomeMegabytesStayInTheHeap) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator is in use";
    platformKeepFreedMemory();
    // 24 MB: mapped apart by default (beyond 128 kB), and handed back the moment it is freed.
    constexpr size_t kBlock = 24u << 20;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    const struct mallinfo2 holding = mallinfo2();
    EXPECT_EQ(holding.hblkhd, before.hblkhd) << "the block was mapped apart from the heap";
    EXPECT_GE(holding.arena, before.arena + kBlock);
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(after.arena, holding.arena) << "the heap gave the freed block back to the system";
    EXPECT_GE(after.fordblks, kBlock);
}
