// Sleeping, the environment test and the allocator's settings.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Blocks up to this size come from the heap, which keeps them when freed; larger ones are mapped
// and unmapped by themselves (glibc's largest setting).
constexpr int kHeapBlockBytes = 32 << 20;
// The heap's free top goes back to the system only beyond this.
constexpr int kKeptTopBytes = 512 << 20;
} // namespace

void platformSleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool platformEnvironmentSet(const char* name) {
    return std::getenv(name) != nullptr;
}

void platformKeepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kHeapBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
#endif
}
