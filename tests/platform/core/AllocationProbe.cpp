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

void* operator new(std::size_t nSize) {
    if (g_bTracking.load(std::memory_order_relaxed)) {
        std::size_t nSeen = g_nLargest.load();
        while (nSize > nSeen && !g_nLargest.compare_exchange_weak(nSeen, nSize)) {
        }
    }
    if (void* p = std::malloc(nSize == 0 ? 1 : nSize))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
