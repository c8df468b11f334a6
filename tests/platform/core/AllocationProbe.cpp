// The replacement operators live alone in this file so that the compiler never inlines them
// into code that pairs them with other allocation functions.
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_bTracking{false};
std::atomic<std::size_t> g_nLargest{0};
} // namespace

// Every scalar form is replaced, so that each pointer is freed by the same pair that made it
// (the sanitizer checks that).
namespace {
void* Allocate(std::size_t nSize) noexcept {
    if (g_bTracking.load(std::memory_order_relaxed)) {
        std::size_t nSeen = g_nLargest.load();
        while (nSize > nSeen && !g_nLargest.compare_exchange_weak(nSeen, nSize)) {
        }
    }
    return std::malloc(nSize == 0 ? 1 : nSize);
}
} // namespace

void* operator new(std::size_t nSize) {
    if (void* p = Allocate(nSize))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept { return Allocate(nSize); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vorlix::test {

void StartAllocationTracking() {
    g_nLargest = 0;
    g_bTracking = true;
}

std::size_t StopAllocationTracking() {
    g_bTracking = false;
    return g_nLargest.load();
}

} // namespace vorlix::test
