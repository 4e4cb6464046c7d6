// The scratch pool behind scratchAlloc / scratchRelease: a bump allocator over one static block.
#include "geometry/scratch.h"

#include <cstdint>

#include "platform/errors.h"

namespace {

alignas(16) unsigned char pool[kScratchPoolSize];
unsigned char* top = pool;

} // namespace

void* scratchAlloc(size_t size) {
    uintptr_t address = reinterpret_cast<uintptr_t>(top);
    top = reinterpret_cast<unsigned char*>((address + 15u) & ~uintptr_t{15});
    size_t left = static_cast<size_t>(pool + kScratchPoolSize - top);
    if (left < size) {
        fatalError("out of tempmalloc");
        return nullptr;
    }
    void* block = top;
    top += size;
    return block;
}

void scratchRelease(void* p) {
    unsigned char* mark = static_cast<unsigned char*>(p);
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t start = reinterpret_cast<uintptr_t>(pool);
    // A pointer from outside the pool (null, a heap block) would move the top somewhere that
    // later blocks are carved from, so it is refused and the top stays put.
    if (address < start || address > start + kScratchPoolSize) {
        fatalError("tmpfree error");
        return;
    }
    if (mark > top) fatalError("tmpfree error");
    top = mark;
}
