// Counting replacements of operator new and, outside sanitizer builds, of malloc, calloc and
// realloc. A call counts as ours when it comes straight from the executable's own code: the show
// links statically, the driver and the other libraries are shared objects.
#include "allocation_counter.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OSTRAVEL_COUNT_MALLOC 0
#else
#define OSTRAVEL_COUNT_MALLOC 1
#endif

// The bounds of the executable's code, from the linker.
extern "C" char __executable_start;
extern "C" char etext;

#if OSTRAVEL_COUNT_MALLOC
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
#endif

namespace {
std::atomic<uint64_t> ourCalls{0};
std::atomic<uint64_t> libraryCalls{0};

// True when address lies in a function the executable exports. The copies of the standard
// library's templates that the executable holds are among those, and the shared libraries' calls
// bind to them (the driver's compiler builds its strings in them), so what they allocate is
// counted as the libraries'.
bool inExportedFunction(const char* address) {
    Dl_info info;
    void* entry = nullptr;
    if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry || !info.dli_saddr) return false;
    const ElfW(Sym)* symbol = static_cast<const ElfW(Sym)*>(entry);
    const char* start = static_cast<const char*>(info.dli_saddr);
    return address >= start && address < start + symbol->st_size;
}

void countCaller(const void* caller) {
    const char* address = static_cast<const char*>(caller);
    if (address >= &__executable_start && address < &etext && !inExportedFunction(address))
        ourCalls.fetch_add(1, std::memory_order_relaxed);
    else
        libraryCalls.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(size_t size) {
#if OSTRAVEL_COUNT_MALLOC
    return __libc_malloc(size ? size : 1);
#else
    return std::malloc(size ? size : 1);
#endif
}

void* allocateOrThrow(size_t size) {
    void* pointer = allocate(size);
    if (!pointer) throw std::bad_alloc();
    return pointer;
}
} // namespace

AllocationCounts allocationCounts() {
    return AllocationCounts{ourCalls.load(std::memory_order_relaxed),
                            libraryCalls.load(std::memory_order_relaxed)};
}

void* operator new(size_t size) {
    countCaller(__builtin_return_address(0));
    return allocateOrThrow(size);
}
void* operator new[](size_t size) {
    countCaller(__builtin_return_address(0));
    return allocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    countCaller(__builtin_return_address(0));
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    countCaller(__builtin_return_address(0));
    return allocate(size);
}
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    std::free(pointer);
}

#if OSTRAVEL_COUNT_MALLOC
extern "C" void* malloc(size_t size) {
    countCaller(__builtin_return_address(0));
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    countCaller(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, size_t size) {
    countCaller(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}
#endif
