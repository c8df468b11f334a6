#pragma once
// The kernels of the ten filters, as the filters, the own kernel's presets, the Rechenweg and the
// help pages read them.

#include "engine/CustomKernel.h"

// In the order of ExplainOp (LowPassMean first, HorizontalEdges last): nine weights row by row,
// the default multiplier and the output rule.
struct ConvolutionKernel {
    const double* pWeights;
    double dDefaultFactor;
    bool bMagnitude;
};
inline constexpr int g_nFilterCount = 10;
ConvolutionKernel FilterKernel(int nKernel);
// Kernel nKernel as an own kernel: its weights, its default multiplier and its output rule.
CustomKernel FilterKernelAsCustom(int nKernel);
