#pragma once

#include <atomic>

// Whether the filters may use their AVX-512 kernels where the processor has them (the default).
// Tests turn it off to check the narrower kernels on the same machine.
extern std::atomic<bool> g_bConvolveAvx512;
