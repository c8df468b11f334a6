#include "engine/RowLoops.h"

std::atomic<RowLoopSet> g_widestRowLoops{RowLoopSet::Avx512};

namespace {

// The widest set the processor has, found once.
RowLoopSet ProcessorRowLoops() {
    static const RowLoopSet widest = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (!(__builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("ssse3") &&
              __builtin_cpu_supports("popcnt")))
            return RowLoopSet::Baseline;
        if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")))
            return RowLoopSet::X86_64_v2;
        if (!__builtin_cpu_supports("avx512f"))
            return RowLoopSet::Avx2;
        return RowLoopSet::Avx512;
#else
        return RowLoopSet::Baseline;
#endif
    }();
    return widest;
}

} // namespace

bool ProcessorHas(RowLoopSet set) {
    return set <= ProcessorRowLoops();
}

RowLoopSet ActiveRowLoops() {
    const RowLoopSet allowed = g_widestRowLoops.load(std::memory_order_relaxed);
    return allowed < ProcessorRowLoops() ? allowed : ProcessorRowLoops();
}

const char* RowLoopSetName(RowLoopSet set) {
    switch (set) {
    case RowLoopSet::Baseline:
        return "x86-64";
    case RowLoopSet::X86_64_v2:
        return "x86-64-v2";
    case RowLoopSet::Avx2:
        return "avx2";
    case RowLoopSet::Avx512:
        return "avx512";
    }
    return "?";
}
