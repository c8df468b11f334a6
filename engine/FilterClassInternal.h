#pragma once
// Engine internals shared by its source files: the labelling's working memory, which lives with
// the working image so that repeated calls do not allocate again, and small row helpers.

#include "engine/FilterClass.h"
#include "engine/KernelSet.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// The labelling's working memory (CFilterClass::Scratch is this).
struct LabelScratch {
    // One place where the merge scan can join two provisional labels: at raster position
    // nPos * 2 + (0 for the look upward, 1 for the look downward), the centre's label and the
    // label across the contact.
    struct Contact {
        std::int64_t nOrder;
        int nCentre;
        int nOther;
    };
    // The runs of one row (maximal horizontal stretches of non-zero pixels): where they start,
    // one bit per column, with the number of runs starting in the words before each word, so
    // that the run over a column is found without a search; and each run's first column and
    // provisional label, from index 1 (index 0 is a placeholder).
    struct RunRow {
        std::vector<std::uint64_t> starts;
        std::vector<int> before;
        std::vector<int> first;
        std::vector<int> labels;
    };

    // Room for a number of ints that is only written as far as it is used, so that an upper
    // bound costs no more than what a picture needs.
    class Ints {
    public:
        int* Reserve(std::size_t n) {
            if (m_nCapacity < n) {
                m_ints = std::make_unique_for_overwrite<int[]>(n);
                m_nCapacity = n;
            }
            return m_ints.get();
        }
        int* Data() { return m_ints.get(); }
        const int* Data() const { return m_ints.get(); }

    private:
        std::unique_ptr<int[]> m_ints;
        std::size_t m_nCapacity = 0;
    };

    std::vector<std::uint64_t> bits; // the foreground of rows 1..h-1, one bit per pixel
    RunRow above;                    // the runs of the row above
    RunRow here;                     // and of this row
    Ints runLabels;                  // the provisional label of every run, in raster order
    std::vector<Contact> contacts;
    Ints parent;                     // union-find over the provisional labels
    std::vector<BYTE> gray;          // the grey level each provisional label ends as
    std::vector<BYTE> row;           // a result row being painted, with room to write past its end

    // After a labelling, until an operation drops them, the segments are the runs found again in
    // bits: rowBegin[r] is the index (into runLabels) of row r's first run, and number[a] the
    // segment of provisional label a (1..nSegments in raster order of the segments' first pixels).
    std::vector<std::size_t> rowBegin;
    std::vector<int> number;
    std::vector<int> label; // label[a]: the label whose grey level provisional label a was painted with
    bool bSegments = false;
    int nSegments = 0;
};

struct CFilterClass::Scratch : LabelScratch {};

// Rows of scaled values (p * f) that the filters keep in m_rowScaled, each m_nRowStride + 4 long.
inline constexpr int g_nScaledRows = 16;

// True when no byte of the row is set.
bool RowIsClear(const BYTE* pRow, int nWidth);

// Whether the kernels of a set are the ones to run now (see KernelSet.h).
inline bool UseAvx512() {
    return ActiveKernels() == KernelSet::Avx512;
}
inline bool UseAvx2() {
    return ActiveKernels() >= KernelSet::Avx2;
}
inline bool UseX86_64_v2() {
    return ActiveKernels() >= KernelSet::X86_64_v2;
}

// The row loops are compiled once for each kernel set and chosen at run time, so that the switch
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
        const KernelSet set = ActiveKernels();                                                     \
        return set >= KernelSet::Avx2        ? Name##Avx2 Arguments                                \
               : set == KernelSet::X86_64_v2 ? Name##V2 Arguments                                  \
                                             : Name##Plain Arguments;                              \
    }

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
