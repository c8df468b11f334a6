// The ten 3x3 convolution filters.
//
// Every result must equal the plain definition in KernelSum to the bit. The fast path keeps each
// pixel's additions in their order and only visits pixels well:
// - every weight is 0, +-1, +-2 or 4, so (p * w) * f == w * (p * f) exactly as long as p * f
//   is a normal number or infinite (scaling by a power of two does not round), so p * f is
//   computed once per pixel and reused by the three windows that hold it;
// - a zero weight adds (p * 0) * f = +0.0, which changes no sum except the sign of a zero, and
//   the truncated output is the same for both zeros, so zero weights are skipped;
// - the border, and multipliers for which the above does not hold (infinite, or so small that
//   p * f is subnormal), go through KernelSum itself.
// The row loops vectorise across adjacent pixels; each pixel's sum stays one sequential chain.

#include "engine/FilterClass.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

#define VORLIX_HOT __attribute__((target_clones("avx2", "default")))

namespace {

struct Kernel {
    std::array<double, 9> weights;
    double dDefaultFactor;
    bool bMagnitude;
};

// The multiplier is the double nearest to 0.11111111111111, not 1/9: nine of them add up to
// just below 1, so a uniform area v comes out as v - 1.
constexpr double kNinth = 0.11111111111111;

enum KernelId {
    kLowPassMean,
    kHighPassLaplace,
    kEdgeNorth,
    kEdgeNorthEast,
    kEdgeEast,
    kEdgeSouthEast,
    kSobelVertical,
    kSobelHorizontal,
    kVerticalEdges,
    kHorizontalEdges,
    kKernelCount
};

constexpr Kernel kKernels[kKernelCount] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, kNinth, false},
    {{0, -1, 0, -1, 4, -1, 0, -1, 0}, 1.0, false},
    {{1, 1, 1, 1, -2, 1, -1, -1, -1}, kNinth, false},
    {{1, 1, 1, -1, -2, 1, -1, -1, 1}, kNinth, true},
    {{-1, 1, 1, -1, -2, 1, -1, 1, 1}, kNinth, true},
    {{-1, -1, 1, -1, -2, 1, 1, 1, 1}, kNinth, true},
    {{1, 0, -1, 2, 0, -2, 1, 0, -1}, kNinth, false},
    {{1, 2, 1, 0, 0, 0, -1, -2, -1}, kNinth, false},
    {{0, 0, 0, 0, -1, 0, 0, 1, 0}, 1.0, true},
    {{0, 0, 0, 0, -1, 1, 0, 0, 0}, 1.0, true},
};

// Clamp rule or magnitude rule; a NaN sum gives 0 and no non-finite value reaches a conversion.
template <bool bMagnitude>
inline BYTE OutputValue(double s) {
    if constexpr (bMagnitude)
        s = std::fabs(s);
    const double v = s >= 0.0 ? (s > 255.0 ? 255.0 : s) : 0.0;
    return static_cast<BYTE>(static_cast<int>(v));
}

inline BYTE OutputValue(double s, bool bMagnitude) {
    return bMagnitude ? OutputValue<true>(s) : OutputValue<false>(s);
}

// Positions of the non-zero weights of kernel K, in row-major order.
template <int K>
struct NonZero {
    static constexpr std::array<int, 9> Make() {
        std::array<int, 9> positions{};
        int n = 0;
        for (int i = 0; i < 9; ++i)
            if (kKernels[K].weights[static_cast<std::size_t>(i)] != 0.0)
                positions[static_cast<std::size_t>(n++)] = i;
        return positions;
    }
    static constexpr int Count() {
        int n = 0;
        for (double w : kKernels[K].weights)
            n += w != 0.0;
        return n;
    }
    static constexpr std::array<int, 9> positions = Make();
    static constexpr int count = Count();
};

// w * q for window position I of the output pixel whose window starts at column k of the three
// scaled rows.
template <int K, int I>
[[gnu::always_inline]] inline double Term(const double* q0, const double* q1, const double* q2, int k) {
    constexpr double w = kKernels[K].weights[I];
    const double* q = I / 3 == 0 ? q0 : (I / 3 == 1 ? q1 : q2);
    return w * q[k + I % 3];
}

template <int K, std::size_t... Ix>
[[gnu::always_inline]] inline double WindowSum(const double* q0, const double* q1, const double* q2, int k,
                                               std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    double s = Term<K, pos[0]>(q0, q1, q2, k);
    ((s = s + Term<K, pos[Ix + 1]>(q0, q1, q2, k)), ...);
    return s;
}

// Interior pixels of one row: out[k] takes the window over columns k..k+2 of the scaled rows.
template <int K>
[[gnu::always_inline]] inline void ConvolveRowBody(const double* q0, const double* q1, const double* q2,
                                                   BYTE* pOut, int n) {
    constexpr int nTerms = NonZero<K>::count;
    for (int k = 0; k < n; ++k) {
        const double s = WindowSum<K>(q0, q1, q2, k, std::make_index_sequence<nTerms - 1>{});
        pOut[k] = OutputValue<kKernels[K].bMagnitude>(s);
    }
}

using RowFunction = void (*)(const double*, const double*, const double*, BYTE*, int);

#define VORLIX_CONVOLVE_ROW(K)                                                                    \
    VORLIX_HOT void ConvolveRow##K(const double* q0, const double* q1, const double* q2, BYTE* pOut, \
                                   int n) {                                                       \
        ConvolveRowBody<K>(q0, q1, q2, pOut, n);                                                  \
    }
VORLIX_CONVOLVE_ROW(0)
VORLIX_CONVOLVE_ROW(1)
VORLIX_CONVOLVE_ROW(2)
VORLIX_CONVOLVE_ROW(3)
VORLIX_CONVOLVE_ROW(4)
VORLIX_CONVOLVE_ROW(5)
VORLIX_CONVOLVE_ROW(6)
VORLIX_CONVOLVE_ROW(7)
VORLIX_CONVOLVE_ROW(8)
VORLIX_CONVOLVE_ROW(9)
#undef VORLIX_CONVOLVE_ROW

constexpr RowFunction kRowFunctions[kKernelCount] = {
    ConvolveRow0, ConvolveRow1, ConvolveRow2, ConvolveRow3, ConvolveRow4,
    ConvolveRow5, ConvolveRow6, ConvolveRow7, ConvolveRow8, ConvolveRow9,
};

VORLIX_HOT void ScaleRow(const BYTE* pRow, int nWidth, double f, double* pScaled) {
    for (int c = 0; c < nWidth; ++c)
        pScaled[c] = static_cast<double>(pRow[c]) * f;
}

} // namespace

double CFilterClass::KernelSum(int r, int c, const double* pWeights, double dDefaultFactor) const {
    const double f = m_dFactor > 0.0 ? m_dFactor : dDefaultFactor;
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int rr = r + g_nOffset[i];
            const int cc = c + g_nOffset[j];
            const bool bInside = rr >= 0 && rr < m_nHeight && cc >= 0 && cc < m_nWidth;
            const BYTE p = bInside ? m_pCurrent[static_cast<std::size_t>(rr) * g_nRowStride + static_cast<std::size_t>(cc)]
                                   : m_pCurrent[static_cast<std::size_t>(r) * g_nRowStride + static_cast<std::size_t>(c)];
            s = s + ((static_cast<double>(p) * pWeights[i * 3 + j]) * f);
        }
    }
    return s;
}

void CFilterClass::Convolve(int nKernel) {
    const Kernel& kernel = kKernels[nKernel];
    const double f = m_dFactor > 0.0 ? m_dFactor : kernel.dDefaultFactor;
    const bool bFast = std::isfinite(f) && f >= DBL_MIN;

    auto exact = [&](int r, int c) {
        m_pResult[static_cast<std::size_t>(r) * g_nRowStride + static_cast<std::size_t>(c)] =
            OutputValue(KernelSum(r, c, kernel.weights.data(), kernel.dDefaultFactor), kernel.bMagnitude);
    };

    if (!bFast || m_nHeight < 3 || m_nWidth < 3) {
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c)
                exact(r, c);
        Commit();
        return;
    }

    // Three scaled rows, reused in turn: row r lives in slot r % 3.
    const std::size_t nSlot = g_nRowStride + 4;
    double* pSlots[3] = {m_rowScaled.get(), m_rowScaled.get() + nSlot, m_rowScaled.get() + 2 * nSlot};
    auto scale = [&](int r) {
        ScaleRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, f, pSlots[r % 3]);
    };
    const RowFunction rowFunction = kRowFunctions[nKernel];

    for (int c = 0; c < m_nWidth; ++c)
        exact(0, c);
    scale(0);
    scale(1);
    for (int r = 1; r < m_nHeight - 1; ++r) {
        scale(r + 1);
        BYTE* pOut = m_pResult + static_cast<std::size_t>(r) * g_nRowStride;
        rowFunction(pSlots[(r - 1) % 3], pSlots[r % 3], pSlots[(r + 1) % 3], pOut + 1, m_nWidth - 2);
        exact(r, 0);
        exact(r, m_nWidth - 1);
    }
    for (int c = 0; c < m_nWidth; ++c)
        exact(m_nHeight - 1, c);
    Commit();
}

void CFilterClass::LowPassMean() { Convolve(kLowPassMean); }
void CFilterClass::HighPassLaplace() { Convolve(kHighPassLaplace); }
void CFilterClass::EdgeNorth() { Convolve(kEdgeNorth); }
void CFilterClass::EdgeNorthEast() { Convolve(kEdgeNorthEast); }
void CFilterClass::EdgeEast() { Convolve(kEdgeEast); }
void CFilterClass::EdgeSouthEast() { Convolve(kEdgeSouthEast); }
void CFilterClass::SobelVertical() { Convolve(kSobelVertical); }
void CFilterClass::SobelHorizontal() { Convolve(kSobelHorizontal); }
void CFilterClass::VerticalEdges() { Convolve(kVerticalEdges); }
void CFilterClass::HorizontalEdges() { Convolve(kHorizontalEdges); }
