#pragma once

#include <atomic>

// Which vector kernels the engine may use where the processor has them; both are on by default.
// Tests and benchmarks turn them off to check the narrower kernels on the same machine: without
// g_bConvolveAvx512 the filters take their AVX2 kernels, and without g_bEngineAvx2 every
// operation takes the portable loops that a baseline x86-64 runs.
extern std::atomic<bool> g_bConvolveAvx512;
extern std::atomic<bool> g_bEngineAvx2;
