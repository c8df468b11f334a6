#pragma once
// The engine's sets of row loops and the one switch that chooses among them.

#include <atomic>

// Each operation has its row loops compiled for these sets, narrowest first, and runs the widest
// one that the processor has and the switch allows:
// - Baseline: any x86-64 (SSE2), or another processor's portable loops;
// - X86_64_v2: SSE4.2, SSSE3 and POPCNT, which cheap school and student laptops have;
// - Avx2: AVX2 and FMA;
// - Avx512: AVX-512F besides, for the filters' widest kernels (other operations use AVX2).
enum class KernelSet { Baseline, X86_64_v2, Avx2, Avx512 };
inline constexpr int g_nKernelSetCount = 4;

// The widest set the engine may use; by default all the processor has. Tests and benchmarks
// lower it to run the narrower sets on the same machine.
extern std::atomic<KernelSet> g_widestKernels;

// Whether the processor has every instruction the set uses.
bool ProcessorHas(KernelSet set);
// The set the operations take now: the widest the processor has, at most g_widestKernels.
KernelSet ActiveKernels();
// "x86-64", "x86-64-v2", "avx2" or "avx512".
const char* KernelSetName(KernelSet set);
