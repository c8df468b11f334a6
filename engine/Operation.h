#pragma once
// One step of image processing: an operation of the operation table (engine/Operations.h) and
// its arguments. The Protokoll records steps, vorlix-cli reads them from its command line, the
// Rechenweg explains them, the parameter dialog asks for them.

#include "engine/CustomKernel.h"
#include "engine/HitMissElement.h"

#include <array>
#include <cstddef>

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
    Gamma,
};

// What kind of value an argument is. Numbers of every kind are kept as doubles: a whole number
// up to 2^53 and every seed of the noise are exact there.
enum class ArgKind {
    Whole,   // an integer in its range ("binarize=T")
    Decimal, // a double in its range, or any double strtod reads where the range is open
    Element, // the nine cells of a hit-or-miss element ("x0x011x1x"), kept in Operation::element
    Kernel,  // the own kernel's multiplier and weights ("F:W1,...,Wn"), kept in Operation::kernel
};

// One argument as its row describes it: from this, one parser and one formatter read and write
// every operation's word, and the parameter dialog asks for it.
struct ArgDescription {
    const char* pszSymbol; // as the synopsis names it: "T" in "binarize[=T]"
    const char* pszLabel;  // German, for the dialog and the Rechenweg: "Schwellwert"
    ArgKind kind;
    double dMin;           // inclusive; -inf and +inf for an open end
    double dMax;
    double dDefault;       // what DefaultStep gives and the dialog starts with
    const char* pszUnit = ""; // German, after the field: "Pixel"
    bool bOdd = false;     // a whole number that must be odd (a window's size)
    // Any double strtod reads, NaN and infinities included (the multiplier, the gain): the
    // range is not checked.
    bool bAnyDouble = false;
};

inline constexpr std::size_t g_nMaxArgs = 4;

// One step: an operation and its arguments, in the order its row describes them.
struct Operation {
    OpKind kind = OpKind::Invert;
    std::array<double, g_nMaxArgs> adArg{};
    HitMissElement element = g_hmeIsolatedPoint;
    CustomKernel kernel;

    double Number(std::size_t i) const { return adArg[i]; }
    // A whole-number argument; the parser admits only integers of int's range there.
    int Whole(std::size_t i) const { return static_cast<int>(adArg[i]); }
};
