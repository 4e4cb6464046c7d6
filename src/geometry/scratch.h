// Per-frame temporary memory: one static pool with a single moving top, released last-in first-out.
#pragma once

#include <cstddef>

// Size of the pool: the largest sum of blocks any drawing routine holds at once, with room to spare.
inline constexpr size_t kScratchPoolSize = 32u * 1024u * 1024u;

// Returns size bytes, 16-byte aligned, valid until released. Exhaustion is fatal
// ("out of tempmalloc"); when fatal errors are continuable the caller gets null.
void* scratchAlloc(size_t size);

// Moves the top back to p, releasing that block and every block taken after it.
void scratchRelease(void* p);
