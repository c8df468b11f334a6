// The ten 3x3 convolution filters.
//
// Every pixel counts; a window position outside the image holds the centre pixel. The sum is
// s = s + ((p * w) * f) in double, positions in row-major order, f the multiplier when it is above
// 0, else the kernel's own; then the clamp or magnitude rule (OutputRules.h), truncated toward
// zero. Written into the result plane and committed.
//
// Every result must equal the plain definition in KernelSum to the bit. The fast path keeps each
// pixel's additions in their order and only visits pixels well:
// - every weight is 0, +-1, +-2 or 4, so (p * w) * f == w * (p * f) exactly as long as p * f
//   is a normal number or infinite (scaling by a power of two does not round), so p * f is
//   computed once per pixel and reused by the three windows that hold it;
// - a zero weight adds (p * 0) * f = +0.0, which changes no sum except the sign of a zero, and
//   the truncated output is the same for both zeros, so zero weights are skipped;
// - on the border a window position outside the image points at the centre's value, so border
//   pixels run through the same sums one at a time;
// - a multiplier that is a power of two makes every step exact: the sum is then 2^e times the
//   integer sum of w * p, computed in integers;
// - with a multiplier of 1, the two filters that take the magnitude of a difference of two
//   pixels compute it in bytes;
// - multipliers for which none of this holds (infinite, or so small that p * f is subnormal)
//   go through KernelSum itself;
// - the first term 0.0 + w * q is w * q itself (they differ only in the sign of a zero), and
//   where the multiplier is at most 2^19 a term s + w * q is one fused multiply-add (w * q is
//   exact and cannot overflow, so the single rounding is that of the sum) and the output is
//   truncated before saturating packs clamp it (every |sum| is then below 2^31).
// The row loops vectorise across adjacent pixels; each pixel's sum stays one sequential chain.
// Where the processor has AVX-512 the interior rows go four (or two) at a time through a row loop
// that scales the pixels in registers instead of storing rows of p * f; the border and the
// leftover pixels read p * f from a table of the 256 values. Elsewhere rows of p * f are stored,
// and with AVX2 the interior rows again go four (or two) at a time, each loaded vector of p * f
// feeding every sum that holds it; the border columns are summed one at a time. With x86-64-v2
// (no AVX2) the interior rows go four at a time in two-wide vectors, and the rows of p * f are
// looked up in the table of the 256 values on the way, ahead of the rows that read them.

#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "engine/OutputRules.h"
#include "engine/RowLoops.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Clamp rule or magnitude rule (FilterOutput).
template <bool bMagnitude>
inline BYTE OutputValue(double s) {
    return FilterOutput<bMagnitude>(s);
}

inline BYTE OutputValue(double s, bool bMagnitude) {
    return FilterOutputValue(s, bMagnitude);
}

// Positions of the non-zero weights of kernel K, in row-major order.
template <int K>
struct NonZero {
    static constexpr std::array<int, 9> Make() {
        std::array<int, 9> made{};
        int n = 0;
        for (int i = 0; i < 9; ++i)
            if (kKernels[K].weights[static_cast<std::size_t>(i)] != 0.0)
                made[static_cast<std::size_t>(n++)] = i;
        return made;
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

// The nine window positions of a run of output pixels: pWindow[i * 3 + j][k] is the scaled
// value p * f that position (i, j) of the k-th output pixel reads. A position outside the
// image points at the centre pixel's value instead.
using Window = const double* const*;

// Scalar sum of kernel K for output pixel k; the same chain of additions as the vector loop.
template <int K, std::size_t... Ix>
[[gnu::always_inline]] inline double WindowSum(Window pWindow, int k, std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    constexpr double w0 = kKernels[K].weights[pos[0]];
    double s = w0 * pWindow[pos[0]][k];
    ((s = s + kKernels[K].weights[pos[Ix + 1]] * pWindow[pos[Ix + 1]][k]), ...);
    return s;
}

template <int K>
void ConvolveRowScalar(Window pWindowIn, BYTE* pOut, int n) {
    const double* pWindow[9];
    for (int i = 0; i < 9; ++i)
        pWindow[i] = pWindowIn[i];
    for (int k = 0; k < n; ++k) {
        const double s = WindowSum<K>(pWindow, k, std::make_index_sequence<NonZero<K>::count - 1>{});
        pOut[k] = OutputValue<kKernels[K].bMagnitude>(s);
    }
}

#if defined(__x86_64__)

// w * q added to s, with the multiplication by a weight of 1, -1, 2, -2 or 4 written as the
// exact operation it is (q + q is 2 * q to the bit, s - q is s + (-1 * q)).
template <int W>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256d AddTerm(__m256d s, __m256d q) {
    if constexpr (W == 1)
        return _mm256_add_pd(s, q);
    else if constexpr (W == -1)
        return _mm256_sub_pd(s, q);
    else if constexpr (W == 2)
        return _mm256_add_pd(s, _mm256_add_pd(q, q));
    else if constexpr (W == -2)
        return _mm256_sub_pd(s, _mm256_add_pd(q, q));
    else
        return _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(W), q));
}

template <int K, std::size_t... Ix>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256d WindowSumAvx2(Window pWindow, int k,
                                                                           std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    constexpr int w0 = static_cast<int>(kKernels[K].weights[pos[0]]);
    // The first term alone: 0.0 + t differs from t only in the sign of a zero.
    __m256d s = AddTerm<w0>(_mm256_setzero_pd(), _mm256_loadu_pd(pWindow[pos[0]] + k));
    ((s = AddTerm<static_cast<int>(kKernels[K].weights[pos[Ix + 1]])>(s, _mm256_loadu_pd(pWindow[pos[Ix + 1]] + k))),
     ...);
    return s;
}

// max(s, 0) turns NaN into 0 (the instruction returns its second operand when unordered).
template <bool bMagnitude>
[[gnu::always_inline, gnu::target("avx2")]] inline __m128i OutputAvx2(__m256d s) {
    if constexpr (bMagnitude)
        s = _mm256_andnot_pd(_mm256_set1_pd(-0.0), s);
    s = _mm256_max_pd(s, _mm256_setzero_pd());
    s = _mm256_min_pd(s, _mm256_set1_pd(255.0));
    return _mm256_cvttpd_epi32(s);
}

template <int K>
[[gnu::target("avx2")]] void ConvolveRowAvx2(Window pWindowIn, BYTE* pOut, int n) {
    const double* pWindow[9];
    for (int i = 0; i < 9; ++i)
        pWindow[i] = pWindowIn[i];
    constexpr bool bMagnitude = kKernels[K].bMagnitude;
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i a = OutputAvx2<bMagnitude>(WindowSumAvx2<K>(pWindow, k, Terms{}));
        const __m128i b = OutputAvx2<bMagnitude>(WindowSumAvx2<K>(pWindow, k + 4, Terms{}));
        const __m128i c = OutputAvx2<bMagnitude>(WindowSumAvx2<K>(pWindow, k + 8, Terms{}));
        const __m128i d = OutputAvx2<bMagnitude>(WindowSumAvx2<K>(pWindow, k + 12, Terms{}));
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(a, b), _mm_packus_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + k), bytes);
    }
    for (; k < n; ++k)
        pOut[k] = OutputValue<bMagnitude>(WindowSum<K>(pWindow, k, Terms{}));
}

// w * q added to s for a bounded multiplier (|w * q| far below the overflow threshold), as one
// fused multiply-add: w * q is exact, so its single rounding is that of s + w * q. The fused
// operations run on the multipliers' pipes as well as the adders', which the additions alone
// would keep waiting.
template <int W>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline __m256d AddTermFma(__m256d s, __m256d q) {
    return _mm256_fmadd_pd(_mm256_set1_pd(W), q, s);
}

// The first term of a sum, 0.0 + w * q, as w * q itself: the two differ only in the sign of a
// zero, which no later addition turns into anything but a zero, and both rules give 0 for it.
template <int W>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256d FirstTerm(__m256d q) {
    if constexpr (W == 1)
        return q;
    else if constexpr (W == -1)
        return _mm256_xor_pd(q, _mm256_set1_pd(-0.0));
    else if constexpr (W == 2)
        return _mm256_add_pd(q, q);
    else if constexpr (W == -2)
        return _mm256_xor_pd(_mm256_add_pd(q, q), _mm256_set1_pd(-0.0));
    else
        return _mm256_mul_pd(_mm256_set1_pd(W), q);
}

// The truncated output of sums below 2^31 in magnitude, the clamp to 0..255 left to the
// saturating packs that follow (trunc(clamp(s)) == clamp(trunc(s)) for such s; a NaN cannot
// occur with a bounded multiplier).
template <bool bMagnitude>
[[gnu::always_inline, gnu::target("avx2")]] inline __m128i TruncatedAvx2(__m256d s) {
    const __m128i n = _mm256_cvttpd_epi32(s);
    if constexpr (bMagnitude)
        return _mm_abs_epi32(n);
    return n;
}

// R output rows at once from the R + 2 scaled rows above, at and below them, eight pixels of each
// per step. The input rows are taken in order and each loaded vector is added at once into every
// sum whose window holds it (up to three), so each sum still receives its terms in row-major
// order while every scaled value is loaded once per step instead of once per term.
struct RowsJob {
    static constexpr int kMaxRows = 4;
    const double* pRows[kMaxRows + 2]; // scaled rows r - 1..r + R, from column 0
    BYTE* pResult;                     // column 1 of row r in the result plane
    BYTE* pCurrent;                    // and in the current plane
    int w;
    std::size_t nStride;               // bytes from one row of a plane to the next
};

template <int K, bool bBounded, int R, int I, int J, int WR>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void FeedSum(const __m256d (&q)[2], __m256d (&sums)[R][2]) {
    constexpr int o = I - WR;
    constexpr int P = WR * 3 + J;
    constexpr int W = static_cast<int>(kKernels[K].weights[P]);
    if constexpr (o >= 0 && o < R && W != 0) {
        for (int v = 0; v < 2; ++v) {
            if constexpr (P == NonZero<K>::positions[0])
                sums[o][v] = FirstTerm<W>(q[v]);
            else if constexpr (bBounded)
                sums[o][v] = AddTermFma<W>(sums[o][v], q[v]);
            else
                sums[o][v] = AddTerm<W>(sums[o][v], q[v]);
        }
    }
}

template <int K, bool bBounded, int R, int I, int J>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void FeedColumn(const double* pRow, int k, __m256d (&sums)[R][2]) {
    constexpr bool bUsed = kKernels[K].weights[J] != 0.0 || kKernels[K].weights[3 + J] != 0.0 ||
                           kKernels[K].weights[6 + J] != 0.0;
    if constexpr (bUsed) {
        const __m256d q[2] = {_mm256_loadu_pd(pRow + k + J), _mm256_loadu_pd(pRow + k + 4 + J)};
        FeedSum<K, bBounded, R, I, J, 0>(q, sums);
        FeedSum<K, bBounded, R, I, J, 1>(q, sums);
        FeedSum<K, bBounded, R, I, J, 2>(q, sums);
    }
}

template <int K, bool bBounded, int R, int I, int J>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void FeedLoaded(const __m256d (&q)[2], __m256d (&sums)[R][2]) {
    FeedSum<K, bBounded, R, I, J, 0>(q, sums);
    FeedSum<K, bBounded, R, I, J, 1>(q, sums);
    FeedSum<K, bBounded, R, I, J, 2>(q, sums);
}

// Row I of a step. Where the kernel uses all three columns but has at most six terms, the ten
// values k..k+9 come in three loads and the shifted vectors from two shuffles and a lane swap:
// there the loads, not the sums, set the pace (Sobel horizontal: 36 loads against 48 sums a step,
// a quarter faster this way). With nine terms the sums do, and the shuffles would only add to
// them.
template <int K, bool bBounded, int R, int I>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void FeedRow(const double* pRow, int k, __m256d (&sums)[R][2]) {
    constexpr auto used = [](std::size_t J) {
        return kKernels[K].weights[J] != 0.0 || kKernels[K].weights[3 + J] != 0.0 || kKernels[K].weights[6 + J] != 0.0;
    };
    if constexpr (used(0) && used(1) && used(2) && NonZero<K>::count <= 6) {
        const __m256d a = _mm256_loadu_pd(pRow + k);      // k..k+3
        const __m256d b = _mm256_loadu_pd(pRow + k + 4);  // k+4..k+7
        const __m256d c = _mm256_loadu_pd(pRow + k + 6);  // k+6..k+9
        const __m256d m = _mm256_permute2f128_pd(a, b, 0x21); // k+2..k+5
        const __m256d q0[2] = {a, b};
        const __m256d q1[2] = {_mm256_shuffle_pd(a, m, 0x5), _mm256_shuffle_pd(b, c, 0x5)};
        const __m256d q2[2] = {m, c};
        FeedLoaded<K, bBounded, R, I, 0>(q0, sums);
        FeedLoaded<K, bBounded, R, I, 1>(q1, sums);
        FeedLoaded<K, bBounded, R, I, 2>(q2, sums);
    } else {
        FeedColumn<K, bBounded, R, I, 0>(pRow, k, sums);
        FeedColumn<K, bBounded, R, I, 1>(pRow, k, sums);
        FeedColumn<K, bBounded, R, I, 2>(pRow, k, sums);
    }
}

template <int K, bool bBounded, int R, int... I>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void FeedRows(const double* const (&pRows)[R + 2], int k,
                                                                       __m256d (&sums)[R][2],
                                                                       std::integer_sequence<int, I...>) {
    (FeedRow<K, bBounded, R, I>(pRows[I], k, sums), ...);
}

template <int K, bool bBounded, int R>
[[gnu::target("avx2,fma")]] void ConvolveRowsAvx2(const RowsJob& job) {
    constexpr bool bMagnitude = kKernels[K].bMagnitude;
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    const double* pRows[R + 2];
    for (int i = 0; i < R + 2; ++i)
        pRows[i] = job.pRows[i];
    BYTE* const pResult = job.pResult;
    BYTE* const pCurrent = job.pCurrent;
    const std::size_t nStride = job.nStride;
    const int n = job.w - 2;
    auto step = [&](int k) __attribute__((always_inline, target("avx2,fma"))) {
        __m256d sums[R][2];
        FeedRows<K, bBounded, R>(pRows, k, sums, std::make_integer_sequence<int, R + 2>{});
        for (int o = 0; o < R; ++o) {
            __m128i bytes;
            if constexpr (bBounded) {
                const __m128i words = _mm_packs_epi32(TruncatedAvx2<bMagnitude>(sums[o][0]), TruncatedAvx2<bMagnitude>(sums[o][1]));
                bytes = _mm_packus_epi16(words, words);
            } else {
                const __m128i words = _mm_packus_epi32(OutputAvx2<bMagnitude>(sums[o][0]), OutputAvx2<bMagnitude>(sums[o][1]));
                bytes = _mm_packus_epi16(words, words);
            }
            const std::size_t nAt =
                static_cast<std::size_t>(o) * nStride + static_cast<std::size_t>(k);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pResult + nAt), bytes);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pCurrent + nAt), bytes);
            // As in TableRowsSse: the result plane's next line fetched ahead.
            _mm_prefetch(reinterpret_cast<const char*>(pResult + nAt + 64), _MM_HINT_T0);
        }
    };
    if (n >= 8) {
        int k = 0;
        for (; k + 8 <= n; k += 8)
            step(k);
        if (k < n)
            step(n - 8);
        return;
    }
    for (int o = 0; o < R; ++o) {
        const double* window[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                window[i * 3 + j] = pRows[o + i] + j;
        const std::size_t nRow = static_cast<std::size_t>(o) * nStride;
        for (int k = 0; k < n; ++k)
            pResult[nRow + static_cast<std::size_t>(k)] =
                pCurrent[nRow + static_cast<std::size_t>(k)] =
                    OutputValue<bMagnitude>(WindowSum<K>(window, k, Terms{}));
    }
}

// The scaled values p * f of pixels [c, c + 8) of a row. With a bounded multiplier (at most
// 2^19): a byte p put into the low bits of the double 2^52 gives 2^52 + p exactly, and a fused
// multiply-add of it with f, less 2^52 * f (exact, a power of two times f), rounds p * f once:
// the same double as the plain product, for one floating-point operation instead of a
// conversion and a multiplication. Otherwise converted and multiplied.
struct ScaleConstants {
    __m256i magic;
    __m256d factor;
    __m256d offset;
};

[[gnu::always_inline, gnu::target("avx2")]] inline ScaleConstants MakeScaleConstants(double f) {
    return {_mm256_set1_epi64x(0x4330000000000000), _mm256_set1_pd(f), _mm256_set1_pd(-0x1p52 * f)};
}

template <bool bBounded>
[[gnu::always_inline, gnu::target("avx2,fma")]] inline void Scale8Avx2(const BYTE* pRow, int c, const ScaleConstants& k,
                                                                      double* pScaled) {
    if constexpr (bBounded) {
        for (int h = 0; h < 8; h += 4) {
            int nBytes;
            std::memcpy(&nBytes, pRow + c + h, sizeof nBytes);
            const __m256i v = _mm256_or_si256(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(nBytes)), k.magic);
            _mm256_storeu_pd(pScaled + c + h, _mm256_fmadd_pd(_mm256_castsi256_pd(v), k.factor, k.offset));
        }
    } else {
        const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRow + c)));
        _mm256_storeu_pd(pScaled + c, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), k.factor));
        _mm256_storeu_pd(pScaled + c + 4, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)), k.factor));
    }
}

template <bool bBounded>
[[gnu::target("avx2,fma")]] void ScaleRowAvx2(const BYTE* pRow, int nWidth, double f, double* pScaled) {
    const ScaleConstants k = MakeScaleConstants(f);
    int c = 0;
    for (; c + 8 <= nWidth; c += 8)
        Scale8Avx2<bBounded>(pRow, c, k, pScaled);
    for (; c < nWidth; ++c)
        pScaled[c] = static_cast<double>(pRow[c]) * f;
}

// The same R-row loops for x86-64-v2 (SSE4.2, no FMA): two doubles to a vector, four pixels of
// each row per step, every loaded vector again fed to each sum that holds it. Without fused
// multiply-adds every term is the exact operation of its weight (an addition, a subtraction, a
// doubling, a product by 4); with a bounded multiplier the sums are truncated before the
// saturating packs clamp them, as in the AVX2 row loops.
//
// The additions are what limits these loops: they run on two of the processor's vector ports,
// while a multiplication may take a third. So w * q for |w| > 1 is a multiplication (exact, as
// q + q is), by a weight the compiler cannot see, since it would turn 2 * q back into q + q.
struct WeightsSse {
    __m128d w[9]; // w[4 + W] holds W for W = -4..4
};

template <int W>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128d AddTermSse(__m128d s, __m128d q, const WeightsSse& c) {
    if constexpr (W == 1)
        return _mm_add_pd(s, q);
    else if constexpr (W == -1)
        return _mm_sub_pd(s, q);
    else if constexpr (W < 0)
        return _mm_sub_pd(s, _mm_mul_pd(c.w[4 - W], q));
    else
        return _mm_add_pd(s, _mm_mul_pd(c.w[4 + W], q));
}

// 0.0 + w * q as w * q: they differ only in the sign of a zero.
template <int W>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128d FirstTermSse(__m128d q, const WeightsSse& c) {
    if constexpr (W == 1)
        return q;
    else
        return _mm_mul_pd(c.w[4 + W], q);
}

// Four sums as four int32: truncated (bounded multiplier: the packs clamp afterwards), or limited
// to 0..255 first (max(s, 0) turns NaN into 0, as in OutputAvx2).
template <bool bBounded, bool bMagnitude>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128i OutputSse(__m128d a, __m128d b) {
    if constexpr (!bBounded) {
        const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(255.0);
        if constexpr (bMagnitude) {
            a = _mm_andnot_pd(_mm_set1_pd(-0.0), a);
            b = _mm_andnot_pd(_mm_set1_pd(-0.0), b);
        }
        a = _mm_min_pd(_mm_max_pd(a, zero), top);
        b = _mm_min_pd(_mm_max_pd(b, zero), top);
    }
    const __m128i n = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
    if constexpr (bBounded && bMagnitude)
        return _mm_abs_epi32(n);
    return n;
}

template <int K, int R, int I, int J, int WR>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void FeedSumSse(const __m128d (&q)[2], __m128d (&sums)[R][2],
                                                                      const WeightsSse& c) {
    constexpr int o = I - WR;
    constexpr int P = WR * 3 + J;
    constexpr int W = static_cast<int>(kKernels[K].weights[P]);
    if constexpr (o >= 0 && o < R && W != 0) {
        for (int v = 0; v < 2; ++v) {
            if constexpr (P == NonZero<K>::positions[0])
                sums[o][v] = FirstTermSse<W>(q[v], c);
            else
                sums[o][v] = AddTermSse<W>(sums[o][v], q[v], c);
        }
    }
}

template <int K, int R, int I, int J>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void FeedColumnSse(const double* pRow, int k, __m128d (&sums)[R][2],
                                                                         const WeightsSse& c) {
    constexpr bool bUsed = kKernels[K].weights[J] != 0.0 || kKernels[K].weights[3 + J] != 0.0 ||
                           kKernels[K].weights[6 + J] != 0.0;
    if constexpr (bUsed) {
        const __m128d q[2] = {_mm_loadu_pd(pRow + k + J), _mm_loadu_pd(pRow + k + 2 + J)};
        FeedSumSse<K, R, I, J, 0>(q, sums, c);
        FeedSumSse<K, R, I, J, 1>(q, sums, c);
        FeedSumSse<K, R, I, J, 2>(q, sums, c);
    }
}

template <int K, int R, int... I>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void FeedRowsSse(const double* const (&pRows)[R + 2], int k,
                                                                       __m128d (&sums)[R][2], const WeightsSse& c,
                                                                       std::integer_sequence<int, I...>) {
    ((FeedColumnSse<K, R, I, 0>(pRows[I], k, sums, c), FeedColumnSse<K, R, I, 1>(pRows[I], k, sums, c),
      FeedColumnSse<K, R, I, 2>(pRows[I], k, sums, c)),
     ...);
}

// pScaled[c] = pProducts[pRow[c]] for c in [cBegin, cEnd).
[[gnu::always_inline]] inline void LookUpProducts(const BYTE* __restrict pRow, int cBegin, int cEnd,
                                                  const double* __restrict pProducts, double* __restrict pScaled) {
    for (int c = cBegin; c < cEnd; ++c) {
        std::size_t p = pRow[c];
        // Keeps the compiler from vectorising the lookups: taking the indices out of a vector
        // one by one costs more than loading each byte.
        asm("" : "+r"(p));
        pScaled[c] = pProducts[p];
    }
}

// Four output rows r..r + 3 of the x86-64-v2 filters from the scaled rows r - 1..r + 4, which lie
// nPitch apart from pScaled. With bAhead the pixel rows r + 5..r + 8 (nStride apart from
// pAheadFrom) are scaled on the way through the table of products into the four rows nPitch apart
// from pAheadTo: the sums keep the vector units busy while the loads and stores of the lookups
// go alongside them.
struct TableRowsJob {
    const double* pScaled;
    std::size_t nPitch;
    BYTE* pResult;  // column 1 of row r in the result plane
    BYTE* pCurrent; // and in the current plane
    std::size_t nStride;
    int w;
    const BYTE* pAheadFrom;
    double* pAheadTo;
    const double* pProducts;
};

template <int K, bool bBounded, bool bAhead>
[[gnu::target("sse4.2")]] void TableRowsSse(const TableRowsJob& job) {
    constexpr int R = 4;
    constexpr bool bMagnitude = kKernels[K].bMagnitude;
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    const std::size_t nPitch = job.nPitch;
    const double* pRows[R + 2];
    for (int i = 0; i < R + 2; ++i)
        pRows[i] = job.pScaled + static_cast<std::size_t>(i) * nPitch;
    BYTE* const pResult = job.pResult;
    BYTE* const pCurrent = job.pCurrent;
    const std::size_t nStride = job.nStride;
    const int n = job.w - 2;
    WeightsSse weights;
    for (int w = -4; w <= 4; ++w) {
        weights.w[4 + w] = _mm_set1_pd(w);
        asm("" : "+x"(weights.w[4 + w]));
    }
    // The outputs of four pixels of every row, as int32.
    auto sums4 = [&](int k, __m128i (&out)[R]) __attribute__((always_inline, target("sse4.2"))) {
        __m128d sums[R][2];
        FeedRowsSse<K, R>(pRows, k, sums, weights, std::make_integer_sequence<int, R + 2>{});
        for (int o = 0; o < R; ++o)
            out[o] = OutputSse<bBounded, bMagnitude>(sums[o][0], sums[o][1]);
    };
    const BYTE* const pAheadFrom = job.pAheadFrom;
    double* const pAheadTo = job.pAheadTo;
    const double* const pProducts = job.pProducts;
    auto ahead = [&](int cBegin, int cEnd) __attribute__((always_inline)) {
        if constexpr (bAhead)
            for (int i = 0; i < R; ++i)
                LookUpProducts(pAheadFrom + static_cast<std::size_t>(i) * nStride, cBegin, cEnd, pProducts,
                               pAheadTo + static_cast<std::size_t>(i) * nPitch);
    };
    auto four = [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        __m128i out[R];
        sums4(k, out);
        for (int o = 0; o < R; ++o) {
            const __m128i words = _mm_packs_epi32(out[o], out[o]);
            const int nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
            const std::size_t nAt = static_cast<std::size_t>(o) * nStride + static_cast<std::size_t>(k);
            std::memcpy(pResult + nAt, &nBytes, sizeof nBytes);
            std::memcpy(pCurrent + nAt, &nBytes, sizeof nBytes);
        }
    };
    if (n < 4) {
        ahead(0, job.w);
        for (int o = 0; o < R; ++o) {
            const double* window[9];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    window[i * 3 + j] = pRows[o + i] + j;
            const std::size_t nRow = static_cast<std::size_t>(o) * nStride;
            for (int k = 0; k < n; ++k)
                pResult[nRow + static_cast<std::size_t>(k)] = pCurrent[nRow + static_cast<std::size_t>(k)] =
                    OutputValue<bMagnitude>(WindowSum<K>(window, k, Terms{}));
        }
        return;
    }
    // Eight pixels a step, packed together; then four, the last four overlapping.
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i first[R], second[R];
        sums4(k, first);
        ahead(k, k + 4);
        sums4(k + 4, second);
        ahead(k + 4, k + 8);
        for (int o = 0; o < R; ++o) {
            const __m128i words = _mm_packs_epi32(first[o], second[o]);
            const __m128i bytes = _mm_packus_epi16(words, words);
            const std::size_t nAt = static_cast<std::size_t>(o) * nStride + static_cast<std::size_t>(k);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pResult + nAt), bytes);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pCurrent + nAt), bytes);
            // The result plane's next line, which no load brings in: fetched ahead, its store
            // does not wait for it (a tenth of the time on 4032 x 3024).
            _mm_prefetch(reinterpret_cast<const char*>(pResult + nAt + 64), _MM_HINT_T0);
        }
    }
    ahead(k, job.w);
    for (; k + 4 <= n; k += 4)
        four(k);
    if (k < n)
        four(n - 4);
}

// Terms eight pixels wide, where the processor has AVX-512. The fused row loops run only with a
// bounded multiplier (at most 2^19), so, as in TwoSumsAvx2, the weights 2, -2 and 4 take one
// fused multiply-add (w * q is exact) and the first term is w * q itself.
template <int W>
[[gnu::always_inline, gnu::target("avx512f")]] inline __m512d AddTerm512(__m512d s, __m512d q) {
    if constexpr (W == 1)
        return _mm512_add_pd(s, q);
    else if constexpr (W == -1)
        return _mm512_sub_pd(s, q);
    else
        return _mm512_fmadd_pd(_mm512_set1_pd(W), q, s);
}

template <int W>
[[gnu::always_inline, gnu::target("avx512f")]] inline __m512d FirstTerm512(__m512d q) {
    if constexpr (W == 1)
        return q;
    else if constexpr (W == -1)
        return _mm512_sub_pd(_mm512_setzero_pd(), q);
    else
        return _mm512_mul_pd(_mm512_set1_pd(W), q);
}

#endif

using RowFunction = void (*)(Window, BYTE*, int);

template <std::size_t... Ks>
constexpr std::array<RowFunction, kKernelCount> ScalarRows(std::index_sequence<Ks...>) {
    return {&ConvolveRowScalar<static_cast<int>(Ks)>...};
}

#if defined(__x86_64__)
template <std::size_t... Ks>
constexpr std::array<RowFunction, kKernelCount> Avx2Rows(std::index_sequence<Ks...>) {
    return {&ConvolveRowAvx2<static_cast<int>(Ks)>...};
}
#endif

using RowsFunction = void (*)(const RowsJob&);

#if defined(__x86_64__)
template <bool bBounded, int R, std::size_t... Ks>
constexpr std::array<RowsFunction, kKernelCount> Avx2RowsR(std::index_sequence<Ks...>) {
    return {&ConvolveRowsAvx2<static_cast<int>(Ks), bBounded, R>...};
}

using TableRowsFunction4 = void (*)(const TableRowsJob&);

template <bool bBounded, bool bAhead, std::size_t... Ks>
constexpr std::array<TableRowsFunction4, kKernelCount> SseTableRows(std::index_sequence<Ks...>) {
    return {&TableRowsSse<static_cast<int>(Ks), bBounded, bAhead>...};
}
#endif

// The R-row functions where AVX2 may run, else none (single rows then).
template <int R>
const std::array<RowsFunction, kKernelCount>* RowsFunctions(bool bBounded) {
#if defined(__x86_64__)
    constexpr auto kKernelIndices = std::make_index_sequence<kKernelCount>{};
    static const std::array<RowsFunction, kKernelCount> bounded = Avx2RowsR<true, R>(kKernelIndices);
    static const std::array<RowsFunction, kKernelCount> general = Avx2RowsR<false, R>(kKernelIndices);
    if (UseAvx2())
        return bBounded ? &bounded : &general;
#endif
    static_cast<void>(bBounded);
    return nullptr;
}

// The row functions where AVX2 may run, else the portable ones.
const std::array<RowFunction, kKernelCount>& RowFunctions() {
    static const std::array<RowFunction, kKernelCount> scalar = ScalarRows(std::make_index_sequence<kKernelCount>{});
#if defined(__x86_64__)
    static const std::array<RowFunction, kKernelCount> avx2 = Avx2Rows(std::make_index_sequence<kKernelCount>{});
    if (UseAvx2())
        return avx2;
#endif
    return scalar;
}

// A multiplier that is a power of two, 2^e, makes every product and partial sum exact, so the
// sum is exactly 2^e * S with S the integer sum of w * p. The integer row loops compute S
// from the pixels and apply the output rule to S scaled by 2^e.
using ByteWindow = const BYTE* const*;

template <int K, std::size_t... Ix>
[[gnu::always_inline]] inline int IntegerSum(ByteWindow pWindow, int k, std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    return (0 + ... + (static_cast<int>(kKernels[K].weights[pos[Ix]]) * pWindow[pos[Ix]][k]));
}

// Output rule of 2^nExponent * S for |S| <= 255 * 12.
template <bool bMagnitude>
[[gnu::always_inline]] inline BYTE IntegerOutput(int nSum, int nExponent) {
    int v = nSum;
    if constexpr (bMagnitude)
        v = v < 0 ? -v : v;
    v = v < 0 ? 0 : v;
    if (nExponent >= 0)
        v = v > (255 >> nExponent) ? 255 : v << nExponent;
    else
        v = v >> -nExponent;
    return static_cast<BYTE>(v > 255 ? 255 : v);
}

template <int K>
[[gnu::always_inline]] inline void IntegerRowBody(ByteWindow pWindowIn, BYTE* pOut, int n, int nExponent) {
    // Local copies: the byte stores below could otherwise alias the pointer table.
    const BYTE* pWindow[9];
    for (int i = 0; i < 9; ++i)
        pWindow[i] = pWindowIn[i];
    using Terms = std::make_index_sequence<NonZero<K>::count>;
    constexpr bool bMagnitude = kKernels[K].bMagnitude;
    // Separate loops per direction of the shift keep the vector loops free of branches.
    if constexpr (NonZero<K>::count == 2 && bMagnitude) {
        // Two weights of 1 and -1 with the magnitude rule and a multiplier of 1: the sum is a
        // difference of two pixels and the output its absolute value, done in bytes.
        static_assert(kKernels[K].weights[NonZero<K>::positions[0]] * kKernels[K].weights[NonZero<K>::positions[1]] == -1.0);
        if (nExponent == 0) {
            const BYTE* pA = pWindow[NonZero<K>::positions[0]];
            const BYTE* pB = pWindow[NonZero<K>::positions[1]];
            for (int k = 0; k < n; ++k) {
                const BYTE a = pA[k], b = pB[k];
                pOut[k] = static_cast<BYTE>(a > b ? a - b : b - a);
            }
            return;
        }
    }
    if (nExponent >= 0) {
        const int nShift = nExponent > 8 ? 8 : nExponent;
        const int nLimit = 255 >> nShift;
        for (int k = 0; k < n; ++k) {
            int v = IntegerSum<K>(pWindow, k, Terms{});
            if constexpr (bMagnitude)
                v = v < 0 ? -v : v;
            v = v < 0 ? 0 : v;
            pOut[k] = static_cast<BYTE>(v > nLimit ? 255 : v << nShift);
        }
    } else {
        const int nShift = -nExponent > 12 ? 12 : -nExponent;
        for (int k = 0; k < n; ++k) {
            int v = IntegerSum<K>(pWindow, k, Terms{});
            if constexpr (bMagnitude)
                v = v < 0 ? -v : v;
            v = v < 0 ? 0 : v >> nShift;
            pOut[k] = static_cast<BYTE>(v > 255 ? 255 : v);
        }
    }
}

using IntegerRowFunction = void (*)(ByteWindow, BYTE*, int, int);

#define VORLIX_INTEGER_ROW(K)                                                                      \
    [[gnu::always_inline]] inline void IntegerRow##K##Body(ByteWindow pWindow, BYTE* pOut, int n, int nExponent) { \
        IntegerRowBody<K>(pWindow, pOut, n, nExponent);                                            \
    }                                                                                              \
    VORLIX_TWIN(void, IntegerRow##K, (ByteWindow pWindow, BYTE* pOut, int n, int nExponent),       \
                (pWindow, pOut, n, nExponent))
VORLIX_INTEGER_ROW(0)
VORLIX_INTEGER_ROW(1)
VORLIX_INTEGER_ROW(2)
VORLIX_INTEGER_ROW(3)
VORLIX_INTEGER_ROW(4)
VORLIX_INTEGER_ROW(5)
VORLIX_INTEGER_ROW(6)
VORLIX_INTEGER_ROW(7)
VORLIX_INTEGER_ROW(8)
VORLIX_INTEGER_ROW(9)
#undef VORLIX_INTEGER_ROW

constexpr IntegerRowFunction kIntegerRows[kKernelCount] = {
    IntegerRow0, IntegerRow1, IntegerRow2, IntegerRow3, IntegerRow4,
    IntegerRow5, IntegerRow6, IntegerRow7, IntegerRow8, IntegerRow9,
};

// The exponent e when f is exactly 2^e and 2^e * 255 * 12 stays a finite normal number.
bool PowerOfTwo(double f, int& nExponent) {
    if (!(f >= DBL_MIN && f <= 0x1p900))
        return false;
    int e = 0;
    if (std::frexp(f, &e) != 0.5)
        return false;
    nExponent = e - 1;
    return true;
}

void ScaleRowPlain(const BYTE* pRow, int nWidth, double f, double* pScaled) {
    for (int c = 0; c < nWidth; ++c)
        pScaled[c] = static_cast<double>(pRow[c]) * f;
}

// The exact sum of output pixel k with p * f read from a table of the 256 scaled values: the
// same chain as WindowSum, since w * (p * f) == (p * w) * f.
template <int K, std::size_t... Ix>
[[gnu::always_inline]] inline double TableSum(ByteWindow pWindow, int k, const double* pScaled,
                                              std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    constexpr double w0 = kKernels[K].weights[pos[0]];
    double s = w0 * pScaled[pWindow[pos[0]][k]];
    ((s = s + kKernels[K].weights[pos[Ix + 1]] * pScaled[pWindow[pos[Ix + 1]][k]]), ...);
    return s;
}

template <int K>
void TableRow(ByteWindow pWindowIn, BYTE* pOut, int n, const double* pScaled) {
    const BYTE* pWindow[9];
    for (int i = 0; i < 9; ++i)
        pWindow[i] = pWindowIn[i];
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    for (int k = 0; k < n; ++k)
        pOut[k] = OutputValue<kKernels[K].bMagnitude>(TableSum<K>(pWindow, k, pScaled, Terms{}));
}

using TableRowFunction = void (*)(ByteWindow, BYTE*, int, const double*);

template <std::size_t... Ks>
constexpr std::array<TableRowFunction, kKernelCount> TableRows(std::index_sequence<Ks...>) {
    return {&TableRow<static_cast<int>(Ks)>...};
}
constexpr std::array<TableRowFunction, kKernelCount> kTableRows = TableRows(std::make_index_sequence<kKernelCount>{});

// Columns 0 and w - 1 of one output row from its scaled rows (null: outside the image), into
// both planes; a window position outside the image takes the centre pixel.
template <int K>
void BorderPixels(const double* pAbove, const double* pHere, const double* pBelow, int w, BYTE* pResult,
                  BYTE* pCurrent) {
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    for (int c : {0, w - 1}) {
        const double* window[9];
        for (int i = 0; i < 3; ++i) {
            const double* pRow = i == 0 ? pAbove : (i == 1 ? pHere : pBelow);
            for (int j = 0; j < 3; ++j) {
                const int cc = c - 1 + j;
                window[i * 3 + j] = (pRow && cc >= 0 && cc < w) ? pRow + cc : pHere + c;
            }
        }
        pResult[c] = pCurrent[c] = OutputValue<kKernels[K].bMagnitude>(WindowSum<K>(window, 0, Terms{}));
    }
}

using BorderFunction = void (*)(const double*, const double*, const double*, int, BYTE*, BYTE*);

template <std::size_t... Ks>
constexpr std::array<BorderFunction, kKernelCount> BorderFunctions(std::index_sequence<Ks...>) {
    return {&BorderPixels<static_cast<int>(Ks)>...};
}
constexpr std::array<BorderFunction, kKernelCount> kBorders = BorderFunctions(std::make_index_sequence<kKernelCount>{});

// R output rows r..r+R-1 from the pixel rows r - 1..r + R, scaling the pixels on the way:
// eight pixels of each row are scaled once, and the windows' columns shifted by one and two
// come from the next eight with a lane shift, so no row of scaled values is stored. Each
// pixel's sum is still its own chain in row-major order.
using FusedRowsFunction = void (*)(const BYTE* const*, BYTE*, std::size_t, int, double,
                                   const double*);

#if defined(__x86_64__)
[[gnu::always_inline, gnu::target("avx512f,avx2")]] inline __m512d Scale8(const BYTE* p, __m512d vFactor) {
    return _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))),
                         vFactor);
}

// Adds the term at window position P to the sums of all R rows.
template <int K, int R, int P>
[[gnu::always_inline, gnu::target("avx512f")]] inline void AddPosition512(const __m512d (&rows)[R + 2][3], __m512d (&sums)[R]) {
    for (int o = 0; o < R; ++o)
        sums[o] = AddTerm512<static_cast<int>(kKernels[K].weights[P])>(sums[o], rows[o + P / 3][P % 3]);
}

// The output rule for sums below 2^31 in magnitude: truncated first, the clamp to 0..255 is
// left to the saturating packs that follow (trunc(clamp(s)) == clamp(trunc(s)) for such s).
template <bool bMagnitude>
[[gnu::always_inline, gnu::target("avx512f,avx2")]] inline __m256i TruncatedSum512(__m512d s) {
    const __m256i n = _mm512_cvttpd_epi32(s);
    if constexpr (bMagnitude)
        return _mm256_abs_epi32(n);
    return n;
}

template <int K, int R, std::size_t... Ix>
[[gnu::always_inline, gnu::target("avx512f")]] inline void FusedSums512(const __m512d (&rows)[R + 2][3], __m512d (&sums)[R],
                                                                          std::index_sequence<Ix...>) {
    constexpr auto& pos = NonZero<K>::positions;
    constexpr int w0 = static_cast<int>(kKernels[K].weights[pos[0]]);
    for (int o = 0; o < R; ++o)
        sums[o] = FirstTerm512<w0>(rows[o + pos[0] / 3][pos[0] % 3]);
    (AddPosition512<K, R, pos[Ix + 1]>(rows, sums), ...);
}

[[gnu::always_inline, gnu::target("avx512f")]] inline __m512d ShiftIn(__m512d next, __m512d cur, std::integral_constant<int, 1>) {
    return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(next), _mm512_castpd_si512(cur), 1));
}
[[gnu::always_inline, gnu::target("avx512f")]] inline __m512d ShiftIn(__m512d next, __m512d cur, std::integral_constant<int, 2>) {
    return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(next), _mm512_castpd_si512(cur), 2));
}

// pRows are the R + 2 pixel rows; the interior columns 1..w-2 of the R output rows are written,
// pOut[o * nStride + k] being column k + 1 of output row o.
template <int K, int R>
[[gnu::target("avx512f,avx2")]] void FusedRows512(const BYTE* const* pRowsIn, BYTE* pOut,
                                                  std::size_t nStride, int w, double f,
                                                  const double* pScaled) {
    constexpr bool bMagnitude = kKernels[K].bMagnitude;
    using Terms = std::make_index_sequence<NonZero<K>::count - 1>;
    const BYTE* pRows[R + 2];
    for (int i = 0; i < R + 2; ++i)
        pRows[i] = pRowsIn[i];
    const __m512d vFactor = _mm512_set1_pd(f);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int k = 0;
    if (w >= 16) {
        __m512d cur[R + 2];
        for (int i = 0; i < R + 2; ++i)
            cur[i] = Scale8(pRows[i], vFactor);
        // The truncated sums of eight pixels of every row; reads columns c..c+15, all inside
        // the row. The signed pack to 16 bits and the unsigned pack to bytes then clamp them.
        auto outputs = [&](int c, __m256i (&out)[R]) __attribute__((always_inline, target("avx512f,avx2"))) {
            __m512d rows[R + 2][3];
            for (int i = 0; i < R + 2; ++i) {
                const __m512d next = Scale8(pRows[i] + c + 8, vFactor);
                rows[i][0] = cur[i];
                rows[i][1] = ShiftIn(next, cur[i], std::integral_constant<int, 1>{});
                rows[i][2] = ShiftIn(next, cur[i], std::integral_constant<int, 2>{});
                cur[i] = next;
            }
            __m512d sums[R];
            FusedSums512<K, R>(rows, sums, Terms{});
            for (int o = 0; o < R; ++o)
                out[o] = TruncatedSum512<bMagnitude>(sums[o]);
        };
        // Sixteen pixels of every row per step. For each pair of rows the packs work within
        // 128-bit halves: their dwords hold upper 0..3, 8..11, lower 0..3, 8..11 | upper 4..7,
        // 12..15, lower 4..7, 12..15, which the permutation puts in order.
        for (; k + 24 <= w; k += 16) {
            __m256i first[R], second[R];
            outputs(k, first);
            outputs(k + 8, second);
            for (int o = 0; o < R; o += 2) {
                const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(first[o], second[o]),
                                                          _mm256_packs_epi32(first[o + 1], second[o + 1]));
                const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, order);
                BYTE* pUpper =
                    pOut + static_cast<std::size_t>(o) * nStride + static_cast<std::size_t>(k);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pUpper), _mm256_castsi256_si128(ordered));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pUpper + nStride),
                                 _mm256_extracti128_si256(ordered, 1));
            }
        }
        // Eight pixels: dwords upper 0..3, lower 0..3 | upper 4..7, lower 4..7.
        for (; k + 16 <= w; k += 8) {
            __m256i out[R];
            outputs(k, out);
            for (int o = 0; o < R; o += 2) {
                const __m256i words = _mm256_packs_epi32(out[o], out[o + 1]);
                const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
                const __m128i both = _mm256_castsi256_si128(bytes);
                BYTE* pUpper =
                    pOut + static_cast<std::size_t>(o) * nStride + static_cast<std::size_t>(k);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pUpper), both);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pUpper + nStride),
                                 _mm_unpackhi_epi64(both, both));
            }
        }
    }
    for (int o = 0; o < R; ++o) {
        const BYTE* window[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                window[i * 3 + j] = pRows[o + i] + j;
        BYTE* pRow = pOut + static_cast<std::size_t>(o) * nStride;
        for (int c = k; c < w - 2; ++c)
            pRow[c] = OutputValue<bMagnitude>(TableSum<K>(window, c, pScaled, Terms{}));
    }
}

template <int R, std::size_t... Ks>
constexpr std::array<FusedRowsFunction, kKernelCount> Avx512FusedRows(std::index_sequence<Ks...>) {
    return {&FusedRows512<static_cast<int>(Ks), R>...};
}
#endif

// The fused functions for R output rows where the processor has AVX-512, else none.
template <int R>
const std::array<FusedRowsFunction, kKernelCount>& FusedRowsFunctions() {
    static const std::array<FusedRowsFunction, kKernelCount> functions = [] {
#if defined(__x86_64__)
        if (ProcessorHas(RowLoopSet::Avx512))
            return Avx512FusedRows<R>(std::make_index_sequence<kKernelCount>{});
#endif
        return std::array<FusedRowsFunction, kKernelCount>{};
    }();
    return functions;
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
            const BYTE p = bInside ? m_pCurrent[RowOffset(rr) + static_cast<std::size_t>(cc)]
                                   : m_pCurrent[RowOffset(r) + static_cast<std::size_t>(c)];
            s = s + ((static_cast<double>(p) * pWeights[i * 3 + j]) * f);
        }
    }
    return s;
}

void CFilterClass::Convolve(int nKernel) {
    DropSegments();
    const Kernel& kernel = kKernels[nKernel];
    const double f = m_dFactor > 0.0 ? m_dFactor : kernel.dDefaultFactor;
    const bool bFast = std::isfinite(f) && f >= DBL_MIN;

    if (!bFast || m_nHeight < 1 || m_nWidth < 3) {
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c)
                m_pResult[RowOffset(r) + static_cast<std::size_t>(c)] =
                    OutputValue(KernelSum(r, c, kernel.weights.data(), kernel.dDefaultFactor),
                                kernel.bMagnitude);
        Commit();
        return;
    }

    const int w = m_nWidth;
    // Takes a finished row over into the current plane and clears its marks, as Commit() does
    // for the whole image. The integer path still reads the current plane's row r while row
    // r + 1 is filtered, so it defers each row by one step.
    bool bDeferCommit = false;
    // The mark plane is already 0 (see MarksClear), so that part of Commit() has nothing to do.
    assert(MarksClear());
    auto commitNow = [&](int r) {
        const std::size_t nRow = RowOffset(r);
        std::memcpy(m_pCurrent + nRow, m_pResult + nRow, static_cast<std::size_t>(w));
    };
    auto commitRow = [&](int r) {
        if (!bDeferCommit)
            commitNow(r);
    };

    // Filters rows [rBegin, rEnd) over source rows of type T (the pixels themselves, or their
    // scaled values) given by rowAt(r); prepare(r) makes rows r - 1..r + 1 available. With
    // bBordersOnly the interior columns are left to the caller, who has filled them.
    auto run = [&](auto prepare, auto rowAt, auto rowFunction, int rBegin, int rEnd, bool bBordersOnly = false) {
        for (int r = rBegin; r < rEnd; ++r) {
            prepare(r);
            const auto* pAbove = r > 0 ? rowAt(r - 1) : nullptr;
            const auto* pHere = rowAt(r);
            const auto* pBelow = r + 1 < m_nHeight ? rowAt(r + 1) : nullptr;
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(pHere)>>;
            BYTE* pOut = m_pResult + RowOffset(r);

            // Interior columns 1..w-2: position (i, j) of output column c reads column
            // c - 1 + j. A row outside the image contributes the centre pixel, column c.
            if (!bBordersOnly) {
                const T* window[9];
                for (int j = 0; j < 3; ++j) {
                    window[0 + j] = pAbove ? pAbove + j : pHere + 1;
                    window[3 + j] = pHere + j;
                    window[6 + j] = pBelow ? pBelow + j : pHere + 1;
                }
                rowFunction(window, pOut + 1, w - 2);
            }

            // Columns 0 and w-1, one pixel each: the column outside contributes the centre.
            for (int c : {0, w - 1}) {
                const T* border[9];
                for (int i = 0; i < 3; ++i) {
                    const T* pRow = i == 0 ? pAbove : (i == 1 ? pHere : pBelow);
                    for (int j = 0; j < 3; ++j) {
                        const int cc = c - 1 + j;
                        border[i * 3 + j] = (pRow && cc >= 0 && cc < w) ? pRow + cc : pHere + c;
                    }
                }
                rowFunction(border, pOut + c, 1);
            }
            commitRow(r);
        }
    };

    int nExponent = 0;
    if (PowerOfTwo(f, nExponent)) {
        // Reads the current plane itself, so rows are committed only once the next row is done.
        const IntegerRowFunction integerRow = kIntegerRows[nKernel];
        auto integerRows = [&](const BYTE* const* pWindow, BYTE* pOut, int n) { integerRow(pWindow, pOut, n, nExponent); };
        auto rowAt = [&](int r) -> const BYTE* { return m_pCurrent + RowOffset(r); };
        bDeferCommit = true;
        for (int r = 0; r < m_nHeight; ++r) {
            run([](int) {}, rowAt, integerRows, r, r + 1);
            if (r > 0)
                commitNow(r - 1);
        }
        commitNow(m_nHeight - 1);
        return;
    }

    const bool bWide = UseAvx512();
    const FusedRowsFunction fusedTwo = bWide ? FusedRowsFunctions<2>()[static_cast<std::size_t>(nKernel)] : nullptr;
    const FusedRowsFunction fusedFour = bWide ? FusedRowsFunctions<4>()[static_cast<std::size_t>(nKernel)] : nullptr;

    // The fused row loops truncate before they clamp, which needs every |sum| below 2^31:
    // |sum| <= 12 * 255 * f (plus rounding).
    if (fusedTwo && fusedFour && f <= 0x1p19) {
        // Reads the current plane itself, so a row is committed only once no row still to be
        // filtered reads it.
        double scaled[256];
        for (int p = 0; p < 256; ++p)
            scaled[p] = static_cast<double>(p) * f;
        const TableRowFunction tableRow = kTableRows[static_cast<std::size_t>(nKernel)];
        auto tableRows = [&](const BYTE* const* pWindow, BYTE* pOut, int n) { tableRow(pWindow, pOut, n, scaled); };
        auto rowAt = [&](int r) -> const BYTE* { return m_pCurrent + RowOffset(r); };
        bDeferCommit = true;
        int nCommitted = 0;
        auto commitThrough = [&](int r) {
            for (; nCommitted <= r; ++nCommitted)
                commitNow(nCommitted);
        };
        run([](int) {}, rowAt, tableRows, 0, 1);
        int r = 1;
        // Interior rows four or two at a time; R rows from r read pixel rows r - 1..r + R.
        for (const auto& [nRows, fused] : {std::pair{4, fusedFour}, std::pair{2, fusedTwo}}) {
            for (; r + nRows < m_nHeight; r += nRows) {
                const BYTE* pRows[6];
                for (int i = 0; i < nRows + 2; ++i)
                    pRows[i] = rowAt(r - 1 + i);
                fused(pRows, m_pResult + RowOffset(r) + 1, static_cast<std::size_t>(m_nRowStride),
                      w, f, scaled);
                run([](int) {}, rowAt, tableRows, r, r + nRows, true);
                commitThrough(r - 1);
            }
        }
        for (; r < m_nHeight; ++r) {
            run([](int) {}, rowAt, tableRows, r, r + 1);
            commitThrough(r - 1);
        }
        commitThrough(m_nHeight - 1);
        return;
    }

    const RowFunction rowFunction = RowFunctions()[static_cast<std::size_t>(nKernel)];
    const BorderFunction border = kBorders[static_cast<std::size_t>(nKernel)];
    const std::size_t nPitch = static_cast<std::size_t>(m_nRowStride) + 4;

#if defined(__x86_64__)
    if (!UseAvx2() && UseX86_64_v2()) {
        // x86-64-v2: p * f comes from a table of the 256 products, two loads and a store a pixel
        // instead of a conversion and a multiplication, which would take the vector units that
        // the sums need. Two regions of six scaled rows take turns: four rows from r read rows
        // r - 1..r + 4 from one, while the row loop scales rows r + 5..r + 8 into rows 2..5 of the
        // other; rows r + 3 and r + 4 are then copied into its rows 0 and 1.
        double products[256];
        for (int p = 0; p < 256; ++p)
            products[p] = static_cast<double>(p) * f;
        double* const pRegions[2] = {m_rowScaled.get(), m_rowScaled.get() + 6 * nPitch};
        static_assert(g_nScaledRows >= 12);
        int nRegion = 0;
        int nFirst = 0; // the pixel row in row 0 of the region
        auto scaledRow = [&](int r) -> const double* {
            return pRegions[nRegion] + static_cast<std::size_t>(r - nFirst) * nPitch;
        };
        auto scaleInto = [&](int r, double* pTo) { LookUpProducts(m_pCurrent + RowOffset(r), 0, w, products, pTo); };
        for (int i = 0; i < 6 && i < m_nHeight; ++i)
            scaleInto(i, pRegions[0] + static_cast<std::size_t>(i) * nPitch);
        run([](int) {}, scaledRow, rowFunction, 0, 1);

        constexpr auto kKernelIndices = std::make_index_sequence<kKernelCount>{};
        static const std::array<TableRowsFunction4, kKernelCount> kBounded = SseTableRows<true, false>(kKernelIndices);
        static const std::array<TableRowsFunction4, kKernelCount> kBoundedAhead = SseTableRows<true, true>(kKernelIndices);
        static const std::array<TableRowsFunction4, kKernelCount> kGeneral = SseTableRows<false, false>(kKernelIndices);
        static const std::array<TableRowsFunction4, kKernelCount> kGeneralAhead = SseTableRows<false, true>(kKernelIndices);
        // Bounded as for the other row loops: truncation before the clamp.
        const bool bBounded = f <= 0x1p19;
        const TableRowsFunction4 rows = (bBounded ? kBounded : kGeneral)[static_cast<std::size_t>(nKernel)];
        const TableRowsFunction4 rowsAhead = (bBounded ? kBoundedAhead : kGeneralAhead)[static_cast<std::size_t>(nKernel)];
        int r = 1;
        for (; r + 4 < m_nHeight; r += 4) {
            double* const pNext = pRegions[1 - nRegion];
            TableRowsJob job{};
            job.pScaled = pRegions[nRegion];
            job.nPitch = nPitch;
            job.pResult = m_pResult + RowOffset(r) + 1;
            job.pCurrent = m_pCurrent + RowOffset(r) + 1;
            job.nStride = static_cast<std::size_t>(m_nRowStride);
            job.w = w;
            job.pProducts = products;
            const int nAhead = std::min(4, m_nHeight - (r + 5));
            if (nAhead == 4) {
                job.pAheadFrom = m_pCurrent + RowOffset(r + 5);
                job.pAheadTo = pNext + 2 * nPitch;
                rowsAhead(job);
            } else {
                rows(job);
                for (int i = 0; i < nAhead; ++i)
                    scaleInto(r + 5 + i, pNext + static_cast<std::size_t>(2 + i) * nPitch);
            }
            for (int o = 0; o < 4; ++o) {
                const std::size_t nRow = RowOffset(r + o);
                border(scaledRow(r + o - 1), scaledRow(r + o), scaledRow(r + o + 1), w, m_pResult + nRow,
                       m_pCurrent + nRow);
            }
            std::memcpy(pNext, scaledRow(r + 3), 2 * nPitch * sizeof(double));
            nRegion = 1 - nRegion;
            nFirst = r + 3;
        }
        // At most four rows are left, whose scaled rows the region holds.
        for (; r < m_nHeight; ++r)
            run([](int) {}, scaledRow, rowFunction, r, r + 1);
        return;
    }
#endif

    // Scaled rows: row r lives in slot r % 8. The current plane is read only when a row is
    // scaled, so a finished row can be committed at once.
    auto slot = [&](int r) -> double* { return m_rowScaled.get() + static_cast<std::size_t>(r % 8) * nPitch; };
    auto rowAt = [&](int r) -> const double* { return slot(r); };
#if defined(__x86_64__)
    const auto scaleRow = UseAvx2() ? (f <= 0x1p19 ? &ScaleRowAvx2<true> : &ScaleRowAvx2<false>) : &ScaleRowPlain;
#else
    const auto scaleRow = &ScaleRowPlain;
#endif
    int nScaled = 0;
    auto scaleThrough = [&](int r) {
        for (; nScaled <= r && nScaled < m_nHeight; ++nScaled)
            scaleRow(m_pCurrent + RowOffset(nScaled), w, f, slot(nScaled));
    };
    // One row through the general window; prepare scales what it reads.
    auto oneRow = [&](int r) { run([&](int) { scaleThrough(r + 1); }, rowAt, rowFunction, r, r + 1); };

    oneRow(0);
    int r = 1;
    // Bounded as for the fused row loops: fused multiply-adds and truncation before the clamp.
    const auto* pRows4 = RowsFunctions<4>(f <= 0x1p19);
    const auto* pRows2 = RowsFunctions<2>(f <= 0x1p19);
    if (pRows4 && pRows2) {
        // Interior rows four or two at a time; R rows from r read scaled rows r - 1..r + R.
        for (const auto& [nRows, rows] : {std::pair{4, (*pRows4)[static_cast<std::size_t>(nKernel)]},
                                          std::pair{2, (*pRows2)[static_cast<std::size_t>(nKernel)]}}) {
            for (; r + nRows < m_nHeight; r += nRows) {
                scaleThrough(r + nRows);
                RowsJob job{};
                for (int i = 0; i < nRows + 2; ++i)
                    job.pRows[i] = slot(r - 1 + i);
                job.pResult = m_pResult + RowOffset(r) + 1;
                job.pCurrent = m_pCurrent + RowOffset(r) + 1;
                job.w = w;
                job.nStride = static_cast<std::size_t>(m_nRowStride);
                rows(job);
                for (int o = 0; o < nRows; ++o) {
                    const std::size_t nRow = RowOffset(r + o);
                    border(slot(r + o - 1), slot(r + o), slot(r + o + 1), w, m_pResult + nRow, m_pCurrent + nRow);
                }
            }
        }
    }
    for (; r < m_nHeight; ++r)
        oneRow(r);
}

ConvolutionKernel FilterKernel(int nKernel) {
    const Kernel& kernel = kKernels[static_cast<std::size_t>(nKernel)];
    return ConvolutionKernel{kernel.weights.data(), kernel.dDefaultFactor, kernel.bMagnitude};
}

CustomKernel FilterKernelAsCustom(int nKernel) {
    const Kernel& filter = kKernels[static_cast<std::size_t>(nKernel)];
    CustomKernel kernel;
    for (std::size_t i = 0; i < 9; ++i)
        kernel.weights[i] = filter.weights[i];
    kernel.dFactor = filter.dDefaultFactor;
    kernel.bMagnitude = filter.bMagnitude;
    return kernel;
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
