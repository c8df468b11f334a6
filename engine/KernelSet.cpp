/*
 * Finds once the widest kernel set the processor supports (GCC's CPU feature tests on x86-64,
 * Baseline elsewhere) and caps it by the atomic switch g_widestKernels; since the enum runs
 * narrowest first, ProcessorHas and ActiveKernels decide by comparison.
 */
#include "engine/KernelSet.h"

// Starts at the widest set, so untouched it caps nothing.
std::atomic<KernelSet> g_widestKernels{KernelSet::Avx512};

namespace {

// The widest set the processor has, found once.
KernelSet ProcessorKernels() {
    static const KernelSet widest = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (!(__builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("ssse3") &&
              __builtin_cpu_supports("popcnt")))
            return KernelSet::Baseline;
        if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")))
            return KernelSet::X86_64_v2;
        if (!__builtin_cpu_supports("avx512f"))
            return KernelSet::Avx2;
        return KernelSet::Avx512;
#else
        return KernelSet::Baseline;
#endif
    }();
    return widest;
}

} // namespace

bool ProcessorHas(KernelSet set) {
    return set <= ProcessorKernels();
}

KernelSet ActiveKernels() {
    const KernelSet allowed = g_widestKernels.load(std::memory_order_relaxed);
    // The narrower of the two: the switch at Avx2 on an AVX-512 machine gives Avx2.
    return allowed < ProcessorKernels() ? allowed : ProcessorKernels();
}

const char* KernelSetName(KernelSet set) {
    switch (set) {
    case KernelSet::Baseline:
        return "x86-64";
    case KernelSet::X86_64_v2:
        return "x86-64-v2";
    case KernelSet::Avx2:
        return "avx2";
    case KernelSet::Avx512:
        return "avx512";
    }
    return "?";
}
