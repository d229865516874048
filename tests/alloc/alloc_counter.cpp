#include "alloc_counter.h"

#include <stddef.h>

namespace {

// Only the thread that started counting is counted, and only between start
// and stop: the test framework allocates freely around the measured frames.
__thread bool g_countingThread = false;
long g_allocations = 0;

void Count() {
    if (g_countingThread) g_allocations += 1;
}

}  // namespace

void StartCountingAllocations() {
    g_allocations = 0;
    g_countingThread = true;
}

long StopCountingAllocations() {
    g_countingThread = false;
    return g_allocations;
}

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns malloc and operator new; it reports each allocation to
// hooks installed through its public interface (declared here: g++ ships
// the runtime but not the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, size_t) { Count(); }
void OnFree(const volatile void*) {}

const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

// glibc's own allocator under its internal names; our definitions below take
// the public names for the whole process, operator new included, since
// libstdc++'s operator new calls malloc.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    Count();
    return __libc_valloc(size);
}

void* pvalloc(size_t size) {
    Count();
    return __libc_pvalloc(size);
}
}

#endif
