#pragma once
// The engine's sets of row loops and the one switch that chooses among them.

#include <atomic>

// Each operation has its row loops compiled for these sets, narrowest first, and runs the widest
// one that the processor has and the switch allows:
// - Baseline: any x86-64 (SSE2), or another processor's portable loops;
// - X86_64_v2: SSE4.2, SSSE3 and POPCNT, which cheap school and student laptops have;
// - Avx2: AVX2 and FMA;
// - Avx512: AVX-512F besides, for the filters' widest row loops (other operations use AVX2).
enum class RowLoopSet { Baseline, X86_64_v2, Avx2, Avx512 };
inline constexpr int g_nRowLoopSetCount = 4;

// The widest set the engine may use; by default all the processor has. Tests and benchmarks
// lower it to run the narrower sets on the same machine.
extern std::atomic<RowLoopSet> g_widestRowLoops;

// Whether the processor has every instruction the set uses.
bool ProcessorHas(RowLoopSet set);
// The set the operations take now: the widest the processor has, at most g_widestRowLoops.
RowLoopSet ActiveRowLoops();
// "x86-64", "x86-64-v2", "avx2" or "avx512".
const char* RowLoopSetName(RowLoopSet set);

// Whether the row loops of a set are the ones to run now.
inline bool UseAvx512() {
    return ActiveRowLoops() == RowLoopSet::Avx512;
}
inline bool UseAvx2() {
    return ActiveRowLoops() >= RowLoopSet::Avx2;
}
inline bool UseX86_64_v2() {
    return ActiveRowLoops() >= RowLoopSet::X86_64_v2;
}

// The row loops are compiled once for each set and chosen at run time, so that the switch
// can force each set (target_clones could not be switched, and clang cannot call its clones from
// another file). VORLIX_TWIN(Type, Name, (parameters), (arguments)) defines Name##Avx2,
// Name##V2 and Name##Plain around the always-inline Name##Body; Name picks the one to run.
#if defined(__x86_64__)
#define VORLIX_AVX2 [[gnu::target("avx2")]]
#define VORLIX_V2 [[gnu::target("sse4.2,popcnt")]]
#else
#define VORLIX_AVX2
#define VORLIX_V2
#endif
#define VORLIX_TWIN(Type, Name, Parameters, Arguments)                                             \
    VORLIX_AVX2 Type Name##Avx2 Parameters { return Name##Body Arguments; }                        \
    VORLIX_V2 Type Name##V2 Parameters { return Name##Body Arguments; }                            \
    Type Name##Plain Parameters { return Name##Body Arguments; }                                   \
    Type Name Parameters {                                                                         \
        const RowLoopSet set = ActiveRowLoops();                                                     \
        return set >= RowLoopSet::Avx2        ? Name##Avx2 Arguments                                \
               : set == RowLoopSet::X86_64_v2 ? Name##V2 Arguments                                  \
                                             : Name##Plain Arguments;                              \
    }
