#pragma once
// One step of image processing: an operation of the operation table (engine/Operations.h) and
// its arguments. The Protokoll records steps, vorlix-cli reads them from its command line, the
// Rechenweg explains them.

#include "engine/CustomKernel.h"
#include "engine/HitMissElement.h"

enum class OpKind {
    Factor,
    LowPassMean,
    HighPassLaplace,
    EdgeNorth,
    EdgeNorthEast,
    EdgeEast,
    EdgeSouthEast,
    SobelVertical,
    SobelHorizontal,
    VerticalEdges,
    HorizontalEdges,
    Binarize,
    Invert,
    StretchGray,
    GainOffset,
    BrightnessContrast,
    Erode,
    Dilate,
    Opening,
    Closing,
    LabelComponents,
    EulerNumber,
    HitOrMiss,
    Skeleton,
    Thicken,
    Boundary,
    Moments,
    Area,
    RowMoment,
    ColumnMoment,
    Centroid,
    CentralMoment,
    NormalizedCentralMoment,
    Kernel,
    KernelMagnitude,
    Median,
    BinarizeOtsu,
    Equalize,
};

// One step: an operation and its arguments. Factor and GainOffset use dValue (the multiplier, the
// gain); Binarize, GainOffset, BrightnessContrast and the two central moments use nFirst
// (threshold, offset, brightness, p), BrightnessContrast and the central moments nSecond
// (contrast, q); HitOrMiss uses element; Kernel and KernelMagnitude use kernel; Median uses nFirst
// (the window's size, 3 or 5).
struct Operation {
    OpKind kind = OpKind::Invert;
    double dValue = 0.0;
    int nFirst = 0;
    int nSecond = 0;
    HitMissElement element = g_hmeIsolatedPoint;
    CustomKernel kernel;
};
