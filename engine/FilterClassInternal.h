#pragma once
// Engine internals shared by its source files: the labelling's working memory, which lives with
// the working image so that repeated calls do not allocate again, and small row helpers.

#include "engine/FilterClass.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct CFilterClass::Scratch {
    // A maximal horizontal run of non-zero pixels, columns [nStart, nEnd); the runs of row r
    // are runs[rowBegin[r]] up to runs[rowBegin[r + 1]].
    struct Run {
        int nStart;
        int nEnd;
        int nLabel;
    };
    // One place where the merge scan can join two provisional labels: at raster position
    // nPos * 2 + (0 for the look upward, 1 for the look downward), the centre's label and the
    // label across the contact.
    struct Contact {
        std::int64_t nOrder;
        int nCentre;
        int nOther;
    };

    std::vector<Run> runs;
    std::vector<std::size_t> rowBegin;
    std::vector<int> edges;
    std::vector<Contact> contacts;
    std::vector<int> parent;
    std::vector<int> number;

    // After a labelling, until an operation drops them: each run's nLabel is the number of its
    // segment (1..nSegments in raster order of the segments' first pixels).
    bool bSegments = false;
    int nSegments = 0;
};

// True when no byte of the row is set.
bool RowIsClear(const BYTE* pRow, int nWidth);

// Whether the AVX2 kernels may run: the processor has AVX2 and g_bEngineAvx2 is on.
bool UseAvx2();

// The row loops are compiled twice, for AVX2 and for any x86-64, and chosen at run time, so
// that a switch can force the portable ones (target_clones could not be switched, and clang
// cannot call its clones from another file). VORLIX_TWIN(Type, Name, (parameters), (arguments))
// defines Name##Avx2 and Name##Plain around the always-inline Name##Body; Name picks one.
#if defined(__x86_64__)
#define VORLIX_AVX2 [[gnu::target("avx2")]]
#else
#define VORLIX_AVX2
#endif
#define VORLIX_TWIN(Type, Name, Parameters, Arguments)                                             \
    VORLIX_AVX2 Type Name##Avx2 Parameters { return Name##Body Arguments; }                        \
    Type Name##Plain Parameters { return Name##Body Arguments; }                                   \
    Type Name Parameters { return UseAvx2() ? Name##Avx2 Arguments : Name##Plain Arguments; }

// The ten filters' kernels, in the order of ExplainOp (LowPassMean first, HorizontalEdges last):
// nine weights row by row, the default multiplier and the output rule.
struct ConvolutionKernel {
    const double* pWeights;
    double dDefaultFactor;
    bool bMagnitude;
};
inline constexpr int g_nFilterCount = 10;
ConvolutionKernel FilterKernel(int nKernel);
// The filters' output rule: clamp (s limited to 0..255) or magnitude (min(255, |s|)), truncated
// toward zero; a NaN sum gives 0 and no non-finite value reaches a conversion. Written as the two
// comparisons that map onto the processor's max and min (a NaN fails the first comparison and
// becomes 0); here, so that every row loop can inline it.
template <bool bMagnitude>
inline BYTE FilterOutput(double s) {
    if constexpr (bMagnitude)
        s = std::fabs(s);
    double v = s > 0.0 ? s : 0.0;
    v = v < 255.0 ? v : 255.0;
    return static_cast<BYTE>(static_cast<int>(v));
}

inline BYTE FilterOutputValue(double s, bool bMagnitude) {
    return bMagnitude ? FilterOutput<true>(s) : FilterOutput<false>(s);
}

// trunc(dGain * p) of ApplyGainOffset, held in 64 bits and limited to +-2^40 (a NaN product,
// 0 * inf, is 0), and the whole point operation: that plus nOffset, limited to 0..255.
std::int64_t TruncatedGainProduct(double dGain, int p);
BYTE GainOffsetValue(double dGain, int p, int nOffset);
