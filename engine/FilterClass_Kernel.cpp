// Convolution with a kernel of one's own, 3 x 3 or 5 x 5: the ten filters' chain for any weights.
//
// Every result equals the plain definition to the bit: s = s + ((p * w) * f) in double, window
// positions in row-major order, then the filters' output rule. The faster paths only visit
// pixels well and use exact identities:
// - the pixels of the rows a window reaches are converted to doubles once, into a small ring of
//   rows, so the current plane is read only there and each finished row is committed at once;
// - where a window reaches outside the image its position holds the centre pixel: in a row whose
//   window reaches above or below the image, that position reads the centre row at the output's
//   own column, so the interior columns of every row run through the same row loop; the
//   columns of the left and right border go one pixel at a time;
// - a position whose terms satisfy (p * w) * f == p * (w * f) for all 256 levels p (a multiplier
//   of 1 or another power of two, a weight that is a power of two or 0, ...) is a single
//   product; the check runs over the 256 levels when the kernel is set up, and a kernel takes
//   the single products only when every position passes (values that differ only in the sign of
//   a zero count as equal: no later addition turns that difference into anything but the sign
//   of a zero, and both zeros give the byte 0);
// - the first term 0.0 + t is t itself (the two differ only in the sign of a zero);
// - with AVX2 four sums at a time, eight such vectors per step (with x86-64-v2 two); each sum is still its own chain
//   of additions in row-major order, and no multiplication is fused with an addition;
// - where every |sum| is certainly below 2^31 (sum of |w| times 255 |f| below 2^30), the output
//   is truncated first and the saturating packs do the clamp, which then gives the same bytes;
// - where every product w * f is a whole multiple a * 2^-e of one power of two (a binomial
//   kernel, integer weights with a multiplier of 1/256 or 1) and the |a| add up to at most
//   32767, every term p * a * 2^-e and every partial sum is a double exactly, so s is the integer
//   sum S = sum of p * a, times 2^-e, in any order: the vector loops (x86-64-v2 and wider) then
//   sum the S in 32-bit integers, two terms a multiply-add, and the output is S >> e, limited.

#include "engine/FilterClass.h"
#include "engine/OutputRules.h"
#include "engine/RowLoops.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The kernel as the row loops use it: the weights, and either the multiplier (two products per
// term) or the products w * f (one).
struct KernelTerms {
    int nSize = 3;
    std::array<double, 25> weights{};
    std::array<double, 25> scaled{};
    double f = 1.0;
    bool bOneProduct = false;
    bool bMagnitude = false;
    bool bBounded = false;
};

// Whether (p * w) * f and p * (w * f) agree for every level p, up to the sign of a zero and the
// payload of a NaN.
bool OneProductSuffices(double w, double f) {
    const double g = w * f;
    for (int p = 0; p < 256; ++p) {
        const double dTwo = (p * w) * f;
        const double dOne = p * g;
        if (!(dTwo == dOne || (std::isnan(dTwo) && std::isnan(dOne))))
            return false;
    }
    return true;
}

KernelTerms MakeTerms(const CustomKernel& kernel) {
    KernelTerms terms;
    terms.nSize = kernel.nSize;
    terms.weights = kernel.weights;
    terms.f = kernel.dFactor;
    terms.bMagnitude = kernel.bMagnitude;
    terms.bOneProduct = true;
    double dBound = 0.0;
    for (int k = 0; k < kernel.Count(); ++k) {
        const double w = kernel.weights[static_cast<std::size_t>(k)];
        terms.scaled[static_cast<std::size_t>(k)] = w * kernel.dFactor;
        terms.bOneProduct = terms.bOneProduct && OneProductSuffices(w, kernel.dFactor);
        dBound += std::fabs(w);
    }
    dBound *= 255.0 * std::fabs(kernel.dFactor);
    // Far below 2^31: the sum's rounding errors cannot close the gap. NaN fails the test.
    terms.bBounded = dBound < 0x1p30;
    return terms;
}

// Output k of a row reads window position (i, j) from pTaps[i * N + j][k].
using Taps = const double* const*;

// The portable row loop: one output at a time, the same chain as the definition.
template <int N, bool bOneProduct>
[[gnu::always_inline]] inline double TapSum(Taps pTaps, const KernelTerms& terms, int k) {
    double s = 0.0;
    for (int t = 0; t < N * N; ++t) {
        const double p = pTaps[t][k];
        const std::size_t nT = static_cast<std::size_t>(t);
        const double dTerm = bOneProduct ? p * terms.scaled[nT] : (p * terms.weights[nT]) * terms.f;
        s = t == 0 ? dTerm : s + dTerm;
    }
    return s;
}

// The portable row loop: chunks of outputs, one window position after the other over the whole
// chunk, so that the compiler can vectorise across the outputs; each sum still takes its terms in
// row-major order.
template <int N, bool bOneProduct, bool bMagnitude>
void KernelRowPlain(Taps pTaps, const KernelTerms& terms, BYTE* pResult, BYTE* pCurrent, int n) {
    constexpr int kChunk = 256;
    double sums[kChunk];
    const double f = terms.f;
    for (int k0 = 0; k0 < n; k0 += kChunk) {
        const int m = n - k0 < kChunk ? n - k0 : kChunk;
        for (int t = 0; t < N * N; ++t) {
            const double* pTap = pTaps[t] + k0;
            const std::size_t nT = static_cast<std::size_t>(t);
            const double w = bOneProduct ? terms.scaled[nT] : terms.weights[nT];
            if (t == 0) {
                for (int i = 0; i < m; ++i)
                    sums[i] = bOneProduct ? pTap[i] * w : (pTap[i] * w) * f;
            } else {
                for (int i = 0; i < m; ++i)
                    sums[i] = sums[i] + (bOneProduct ? pTap[i] * w : (pTap[i] * w) * f);
            }
        }
        for (int i = 0; i < m; ++i)
            pResult[k0 + i] = pCurrent[k0 + i] = FilterOutput<bMagnitude>(sums[i]);
    }
}

// The integer form of a kernel (see above): a[t] = w * f * 2^e for every position t.
struct IntegerTerms {
    std::array<int, 25> a{};
    int e = 0;
};

std::optional<IntegerTerms> MakeIntegerTerms(const KernelTerms& terms) {
    constexpr int kMostShift = 62;
    constexpr int kMostSum = 32767; // every weight and sum of weights fits an int16
    if (!terms.bOneProduct)
        return std::nullopt;
    const int nCount = terms.nSize * terms.nSize;
    for (int e = 0; e <= kMostShift; ++e) {
        bool bWhole = true;
        double dSum = 0.0;
        for (int t = 0; t < nCount && bWhole; ++t) {
            const double x = std::ldexp(terms.scaled[static_cast<std::size_t>(t)], e);
            bWhole = std::isfinite(x) && std::trunc(x) == x;
            dSum += std::fabs(x);
        }
        if (!bWhole)
            continue;
        if (!(dSum <= kMostSum))
            return std::nullopt;
        IntegerTerms integer;
        integer.e = e;
        for (int t = 0; t < nCount; ++t)
            integer.a[static_cast<std::size_t>(t)] =
                static_cast<int>(std::ldexp(terms.scaled[static_cast<std::size_t>(t)], e));
        return integer;
    }
    return std::nullopt;
}

// One multiply-add of the integer loops: outputs k read pPairs[k], a column's pixel in its low
// 16 bits and the next column's in its high 16 bits, weighted by the pair nWeights (the low
// weight in the low 16 bits).
struct PairTap {
    const std::uint32_t* pPairs;
    std::uint32_t nWeights;
};

// The byte of the integer sum S under the output rule: S * 2^-e limited to 0..255 (or its
// magnitude), truncated; S * 2^-e is below 2^31, so a shift truncates it.
inline BYTE IntegerOutput(int nSum, int e, bool bMagnitude) {
    const int nValue = bMagnitude ? (nSum < 0 ? -nSum : nSum) : (nSum > 0 ? nSum : 0);
    const int nShifted = e < 31 ? nValue >> e : 0;
    return static_cast<BYTE>(nShifted < 255 ? nShifted : 255);
}

void IntegerRowScalar(const PairTap* pTaps, int nTaps, int e, bool bMagnitude, BYTE* pResult, BYTE* pCurrent, int k0,
                      int n) {
    for (int k = k0; k < n; ++k) {
        int nSum = 0;
        for (int t = 0; t < nTaps; ++t) {
            const std::uint32_t nPair = pTaps[t].pPairs[k];
            const auto nLow = static_cast<std::int16_t>(pTaps[t].nWeights & 0xFFFF);
            const auto nHigh = static_cast<std::int16_t>(pTaps[t].nWeights >> 16);
            nSum += static_cast<int>(nPair & 0xFFFF) * nLow + static_cast<int>(nPair >> 16) * nHigh;
        }
        pResult[k] = pCurrent[k] = IntegerOutput(nSum, e, bMagnitude);
    }
}

#if defined(__x86_64__)

template <bool bMagnitude>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128i IntegerOutputsSse(__m128i nSums, __m128i nShift) {
    const __m128i v = bMagnitude ? _mm_abs_epi32(nSums) : _mm_max_epi32(nSums, _mm_setzero_si128());
    return _mm_srl_epi32(v, nShift); // a shift of 32 or more gives 0
}

// Eight outputs a step, then four, the last four overlapping; fewer than four one at a time.
template <bool bMagnitude>
[[gnu::target("sse4.2")]] void IntegerRowSse(const PairTap* pTaps, int nTaps, int e, BYTE* pResult, BYTE* pCurrent,
                                             int n) {
    if (n < 4)
        return IntegerRowScalar(pTaps, nTaps, e, bMagnitude, pResult, pCurrent, 0, n);
    const __m128i nShift = _mm_cvtsi32_si128(e);
    auto sums = [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        __m128i nSum = _mm_setzero_si128();
        for (int t = 0; t < nTaps; ++t)
            nSum = _mm_add_epi32(nSum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pTaps[t].pPairs + k)),
                                                      _mm_set1_epi32(static_cast<int>(pTaps[t].nWeights))));
        return IntegerOutputsSse<bMagnitude>(nSum, nShift);
    };
    auto four = [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        const __m128i words = _mm_packs_epi32(sums(k), _mm_setzero_si128());
        const int nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(pResult + k, &nBytes, sizeof nBytes);
        std::memcpy(pCurrent + k, &nBytes, sizeof nBytes);
    };
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i nFirst = _mm_setzero_si128(), nSecond = _mm_setzero_si128();
        for (int t = 0; t < nTaps; ++t) {
            const __m128i nWeights = _mm_set1_epi32(static_cast<int>(pTaps[t].nWeights));
            const auto* pPairs = reinterpret_cast<const __m128i*>(pTaps[t].pPairs + k);
            nFirst = _mm_add_epi32(nFirst, _mm_madd_epi16(_mm_loadu_si128(pPairs), nWeights));
            nSecond = _mm_add_epi32(nSecond, _mm_madd_epi16(_mm_loadu_si128(pPairs + 1), nWeights));
        }
        const __m128i words = _mm_packs_epi32(IntegerOutputsSse<bMagnitude>(nFirst, nShift),
                                              IntegerOutputsSse<bMagnitude>(nSecond, nShift));
        const __m128i bytes = _mm_packus_epi16(words, words);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pResult + k), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pCurrent + k), bytes);
    }
    for (; k + 4 <= n; k += 4)
        four(k);
    if (k < n)
        four(n - 4);
}

// pPairs[c] = pRow[c] | pRow[c + 1] << 16, the last with 0 for the column past the row.
[[gnu::target("sse4.2")]] void ToPairsSse(const BYTE* pRow, int n, std::uint32_t* pPairs) {
    int c = 0;
    for (; c + 9 <= n; c += 8) {
        const __m128i x = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRow + c)));
        const __m128i y = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRow + c + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pPairs + c), _mm_unpacklo_epi16(x, y));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pPairs + c + 4), _mm_unpackhi_epi16(x, y));
    }
    for (; c < n; ++c)
        pPairs[c] = pRow[c] | (c + 1 < n ? static_cast<std::uint32_t>(pRow[c + 1]) << 16 : 0u);
}

// V vectors of four sums, outputs k..k+4V-1.
template <int N, bool bOneProduct, int V>
[[gnu::always_inline, gnu::target("avx2")]] inline void SumsAvx2(Taps pTaps, const KernelTerms& terms, int k,
                                                                   __m256d (&s)[V]) {
    const __m256d f = _mm256_set1_pd(terms.f);
#pragma GCC unroll 25
    for (int t = 0; t < N * N; ++t) {
        const std::size_t nT = static_cast<std::size_t>(t);
        const __m256d w = _mm256_broadcast_sd(bOneProduct ? &terms.scaled[nT] : &terms.weights[nT]);
        const double* pTap = pTaps[t] + k;
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const __m256d q = _mm256_loadu_pd(pTap + 4 * v);
            const __m256d dTerm = bOneProduct ? _mm256_mul_pd(q, w) : _mm256_mul_pd(_mm256_mul_pd(q, w), f);
            s[v] = t == 0 ? dTerm : _mm256_add_pd(s[v], dTerm);
        }
    }
}

// Bytes of four sums under the output rule. Bounded: truncated, and the packs that follow
// saturate to 0..255. Otherwise limited to 255 first: min(255, s) keeps a NaN (the instruction
// returns its second operand then), which like -inf or a large negative sum converts to
// INT_MIN and saturates to 0.
template <bool bMagnitude, bool bBounded>
[[gnu::always_inline, gnu::target("avx2")]] inline __m128i OutputsAvx2(__m256d s) {
    if constexpr (bBounded) {
        const __m128i n = _mm256_cvttpd_epi32(s);
        return bMagnitude ? _mm_abs_epi32(n) : n;
    } else {
        if constexpr (bMagnitude)
            s = _mm256_andnot_pd(_mm256_set1_pd(-0.0), s);
        return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_set1_pd(255.0), s));
    }
}

template <int N, bool bOneProduct, bool bMagnitude, bool bBounded, int V>
[[gnu::always_inline, gnu::target("avx2")]] inline void BlockAvx2(Taps pTaps, const KernelTerms& terms, BYTE* pResult,
                                                                    BYTE* pCurrent, int k) {
    __m256d s[V];
    SumsAvx2<N, bOneProduct, V>(pTaps, terms, k, s);
    if constexpr (V == 1) {
        const __m128i n = OutputsAvx2<bMagnitude, bBounded>(s[0]);
        const __m128i words = _mm_packs_epi32(n, n);
        const int nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(pResult + k, &nBytes, sizeof nBytes);
        std::memcpy(pCurrent + k, &nBytes, sizeof nBytes);
    } else {
#pragma GCC unroll 8
        for (int v = 0; v < V; v += 4) {
            const __m128i a = _mm_packs_epi32(OutputsAvx2<bMagnitude, bBounded>(s[v]), OutputsAvx2<bMagnitude, bBounded>(s[v + 1]));
            const __m128i b = _mm_packs_epi32(OutputsAvx2<bMagnitude, bBounded>(s[v + 2]), OutputsAvx2<bMagnitude, bBounded>(s[v + 3]));
            const __m128i bytes = _mm_packus_epi16(a, b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pResult + k + 4 * v), bytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pCurrent + k + 4 * v), bytes);
        }
    }
}

// Steps of 32 outputs, then of 16 and of 4; a last step of 4 overlaps the one before it
// (outputs depend on the ring alone, so writing some twice is harmless); fewer than 4 outputs
// go one at a time.
template <int N, bool bOneProduct, bool bMagnitude, bool bBounded>
[[gnu::target("avx2")]] void KernelRowAvx2(Taps pTapsIn, const KernelTerms& terms, BYTE* pResult, BYTE* pCurrent,
                                           int n) {
    const double* pTaps[N * N];
    for (int t = 0; t < N * N; ++t)
        pTaps[t] = pTapsIn[t];
    if (n < 4) {
        for (int k = 0; k < n; ++k)
            pResult[k] = pCurrent[k] = FilterOutputValue(TapSum<N, bOneProduct>(pTaps, terms, k), bMagnitude);
        return;
    }
    int k = 0;
    for (; k + 32 <= n; k += 32)
        BlockAvx2<N, bOneProduct, bMagnitude, bBounded, 8>(pTaps, terms, pResult, pCurrent, k);
    for (; k + 16 <= n; k += 16)
        BlockAvx2<N, bOneProduct, bMagnitude, bBounded, 4>(pTaps, terms, pResult, pCurrent, k);
    for (; k + 4 <= n; k += 4)
        BlockAvx2<N, bOneProduct, bMagnitude, bBounded, 1>(pTaps, terms, pResult, pCurrent, k);
    if (k < n)
        BlockAvx2<N, bOneProduct, bMagnitude, bBounded, 1>(pTaps, terms, pResult, pCurrent, n - 4);
}

// 2^52 + p has p in its low bits, so the byte goes into the double by an OR and comes out by
// subtracting 2^52, exactly.
[[gnu::target("avx2")]] void ToDoublesAvx2(const BYTE* pRow, int n, double* pOut) {
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d dMagic = _mm256_set1_pd(0x1p52);
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m256i v = _mm256_or_si256(_mm256_cvtepu8_epi64(_mm_loadu_si32(pRow + c)), magic);
        _mm256_storeu_pd(pOut + c, _mm256_sub_pd(_mm256_castsi256_pd(v), dMagic));
    }
    for (; c < n; ++c)
        pOut[c] = pRow[c];
}

// The same loops for x86-64-v2 (SSE4.2, no AVX): two sums to a vector, eight vectors a step.
template <int N, bool bOneProduct, int V>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void SumsSse(Taps pTaps, const KernelTerms& terms, int k,
                                                                    __m128d (&s)[V]) {
    const __m128d f = _mm_set1_pd(terms.f);
#pragma GCC unroll 25
    for (int t = 0; t < N * N; ++t) {
        const std::size_t nT = static_cast<std::size_t>(t);
        const __m128d w = _mm_set1_pd(bOneProduct ? terms.scaled[nT] : terms.weights[nT]);
        const double* pTap = pTaps[t] + k;
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const __m128d q = _mm_loadu_pd(pTap + 2 * v);
            const __m128d dTerm = bOneProduct ? _mm_mul_pd(q, w) : _mm_mul_pd(_mm_mul_pd(q, w), f);
            s[v] = t == 0 ? dTerm : _mm_add_pd(s[v], dTerm);
        }
    }
}

// Four sums (two vectors) as int32 under the output rule, as in OutputsAvx2.
template <bool bMagnitude, bool bBounded>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128i OutputsSse(__m128d a, __m128d b) {
    if constexpr (!bBounded) {
        if constexpr (bMagnitude) {
            a = _mm_andnot_pd(_mm_set1_pd(-0.0), a);
            b = _mm_andnot_pd(_mm_set1_pd(-0.0), b);
        }
        a = _mm_min_pd(_mm_set1_pd(255.0), a);
        b = _mm_min_pd(_mm_set1_pd(255.0), b);
    }
    const __m128i n = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
    if constexpr (bBounded && bMagnitude)
        return _mm_abs_epi32(n);
    return n;
}

template <int N, bool bOneProduct, bool bMagnitude, bool bBounded, int V>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void BlockSse(Taps pTaps, const KernelTerms& terms, BYTE* pResult,
                                                                     BYTE* pCurrent, int k) {
    __m128d s[V];
    SumsSse<N, bOneProduct, V>(pTaps, terms, k, s);
    if constexpr (V == 2) {
        const __m128i words = _mm_packs_epi32(OutputsSse<bMagnitude, bBounded>(s[0], s[1]), _mm_setzero_si128());
        const int nBytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(pResult + k, &nBytes, sizeof nBytes);
        std::memcpy(pCurrent + k, &nBytes, sizeof nBytes);
    } else {
#pragma GCC unroll 8
        for (int v = 0; v < V; v += 8) {
            const __m128i a = _mm_packs_epi32(OutputsSse<bMagnitude, bBounded>(s[v], s[v + 1]),
                                              OutputsSse<bMagnitude, bBounded>(s[v + 2], s[v + 3]));
            const __m128i b = _mm_packs_epi32(OutputsSse<bMagnitude, bBounded>(s[v + 4], s[v + 5]),
                                              OutputsSse<bMagnitude, bBounded>(s[v + 6], s[v + 7]));
            const __m128i bytes = _mm_packus_epi16(a, b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pResult + k + 2 * v), bytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pCurrent + k + 2 * v), bytes);
        }
    }
}

// Steps of 16 outputs, then of 4, the last step of 4 overlapping the one before; fewer than 4
// outputs go one at a time.
template <int N, bool bOneProduct, bool bMagnitude, bool bBounded>
[[gnu::target("sse4.2")]] void KernelRowSse(Taps pTapsIn, const KernelTerms& terms, BYTE* pResult, BYTE* pCurrent,
                                            int n) {
    const double* pTaps[N * N];
    for (int t = 0; t < N * N; ++t)
        pTaps[t] = pTapsIn[t];
    if (n < 4) {
        for (int k = 0; k < n; ++k)
            pResult[k] = pCurrent[k] = FilterOutputValue(TapSum<N, bOneProduct>(pTaps, terms, k), bMagnitude);
        return;
    }
    int k = 0;
    for (; k + 16 <= n; k += 16)
        BlockSse<N, bOneProduct, bMagnitude, bBounded, 8>(pTaps, terms, pResult, pCurrent, k);
    for (; k + 4 <= n; k += 4)
        BlockSse<N, bOneProduct, bMagnitude, bBounded, 2>(pTaps, terms, pResult, pCurrent, k);
    if (k < n)
        BlockSse<N, bOneProduct, bMagnitude, bBounded, 2>(pTaps, terms, pResult, pCurrent, n - 4);
}

[[gnu::target("sse4.2")]] void ToDoublesSse(const BYTE* pRow, int n, double* pOut) {
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m128i v = _mm_cvtepu8_epi32(_mm_loadu_si32(pRow + c));
        _mm_storeu_pd(pOut + c, _mm_cvtepi32_pd(v));
        _mm_storeu_pd(pOut + c + 2, _mm_cvtepi32_pd(_mm_unpackhi_epi64(v, v)));
    }
    for (; c < n; ++c)
        pOut[c] = pRow[c];
}

#endif

void ToDoublesPlain(const BYTE* pRow, int n, double* pOut) {
    for (int c = 0; c < n; ++c)
        pOut[c] = pRow[c];
}

using RowFunction = void (*)(Taps, const KernelTerms&, BYTE*, BYTE*, int);

template <int N>
RowFunction ChooseRow(const KernelTerms& terms) {
#if defined(__x86_64__)
    if (UseAvx2()) {
        // [one product][magnitude][bounded]
        constexpr RowFunction kRows[2][2][2] = {
            {{&KernelRowAvx2<N, false, false, false>, &KernelRowAvx2<N, false, false, true>},
             {&KernelRowAvx2<N, false, true, false>, &KernelRowAvx2<N, false, true, true>}},
            {{&KernelRowAvx2<N, true, false, false>, &KernelRowAvx2<N, true, false, true>},
             {&KernelRowAvx2<N, true, true, false>, &KernelRowAvx2<N, true, true, true>}},
        };
        return kRows[terms.bOneProduct][terms.bMagnitude][terms.bBounded];
    }
    if (UseX86_64_v2()) {
        constexpr RowFunction kRows[2][2][2] = {
            {{&KernelRowSse<N, false, false, false>, &KernelRowSse<N, false, false, true>},
             {&KernelRowSse<N, false, true, false>, &KernelRowSse<N, false, true, true>}},
            {{&KernelRowSse<N, true, false, false>, &KernelRowSse<N, true, false, true>},
             {&KernelRowSse<N, true, true, false>, &KernelRowSse<N, true, true, true>}},
        };
        return kRows[terms.bOneProduct][terms.bMagnitude][terms.bBounded];
    }
#endif
    constexpr RowFunction kPlain[2][2] = {{&KernelRowPlain<N, false, false>, &KernelRowPlain<N, false, true>},
                                          {&KernelRowPlain<N, true, false>, &KernelRowPlain<N, true, true>}};
    return kPlain[terms.bOneProduct][terms.bMagnitude];
}

#if defined(__x86_64__)
// ApplyKernel in integers (see above): each image row once as pairs of neighbouring pixels, in a
// ring of N rows; the interior columns through the multiply-adds, the border ones one at a time.
// A row of the window outside the image reads the centre pixel at each of its positions, so it
// adds that pixel times the sum of its weights.
void ApplyIntegerKernel(CFilterClass& filter, const IntegerTerms& integer, int N, bool bMagnitude) {
    const int R = N / 2;
    const int w = filter.m_nWidth;
    const int h = filter.m_nHeight;
    const int e = integer.e;
    const auto rowSse = bMagnitude ? &IntegerRowSse<true> : &IntegerRowSse<false>;
    auto weight = [&](int i, int j) { return j < N ? integer.a[static_cast<std::size_t>(i * N + j)] : 0; };
    auto pair = [](int nLow, int nHigh) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(nLow)) |
               static_cast<std::uint32_t>(static_cast<std::uint16_t>(nHigh)) << 16;
    };
    std::vector<std::uint32_t> ring(static_cast<std::size_t>(N) * static_cast<std::size_t>(w));
    auto slot = [&](int rr) { return ring.data() + static_cast<std::size_t>(rr % N) * static_cast<std::size_t>(w); };
    int nConverted = 0;
    const int c0 = R < w ? R : w;
    const int c1 = w - R > c0 ? w - R : c0;
    for (int r = 0; r < h; ++r) {
        for (; nConverted < h && nConverted <= r + R; ++nConverted)
            ToPairsSse(filter.m_pCurrent + filter.RowOffset(nConverted), w, slot(nConverted));
        BYTE* const pResult = filter.m_pResult + filter.RowOffset(r);
        BYTE* const pCurrent = filter.m_pCurrent + filter.RowOffset(r);
        if (c1 > c0) {
            PairTap taps[15];
            int nTaps = 0;
            for (int i = 0; i < N; ++i) {
                const int rr = r - R + i;
                if (rr >= 0 && rr < h) {
                    for (int j = 0; j < N; j += 2)
                        taps[nTaps++] = {slot(rr) + c0 - R + j, pair(weight(i, j), weight(i, j + 1))};
                } else {
                    int nRowSum = 0;
                    for (int j = 0; j < N; ++j)
                        nRowSum += weight(i, j);
                    taps[nTaps++] = {slot(r) + c0, pair(nRowSum, 0)};
                }
            }
            rowSse(taps, nTaps, e, pResult + c0, pCurrent + c0, c1 - c0);
        }
        for (int c = 0; c < w; c = c + 1 == c0 ? c1 : c + 1) {
            int nSum = 0;
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) {
                    const int rr = r - R + i;
                    const int cc = c - R + j;
                    const bool bInside = rr >= 0 && rr < h && cc >= 0 && cc < w;
                    nSum += static_cast<int>((bInside ? slot(rr)[cc] : slot(r)[c]) & 0xFFFF) * weight(i, j);
                }
            pResult[c] = pCurrent[c] = IntegerOutput(nSum, e, bMagnitude);
        }
    }
}
#endif

} // namespace

void CFilterClass::ApplyKernel(const CustomKernel& kernel) {
    assert(kernel.nSize == 3 || kernel.nSize == 5);
    DropSegments();
    if (m_nHeight == 0 || m_nWidth == 0)
        return;
    // The mark plane is already 0 (see MarksClear), so committing a row has no mark to clear.
    assert(MarksClear());
    const KernelTerms terms = MakeTerms(kernel);
    const int N = kernel.nSize;
    const int R = N / 2;
    const int w = m_nWidth;
    const int h = m_nHeight;
    const RowFunction row = N == 3 ? ChooseRow<3>(terms) : ChooseRow<5>(terms);
#if defined(__x86_64__)
    if (UseX86_64_v2()) {
        if (const std::optional<IntegerTerms> integer = MakeIntegerTerms(terms)) {
            ApplyIntegerKernel(*this, *integer, N, terms.bMagnitude);
            return;
        }
    }
    const auto toDoubles = UseAvx2() ? &ToDoublesAvx2 : UseX86_64_v2() ? &ToDoublesSse : &ToDoublesPlain;
#else
    const auto toDoubles = &ToDoublesPlain;
#endif

    // Row rr of the image, as doubles, lives in slot rr % N while rows r - R..r + R are in use.
    std::vector<double> ring(static_cast<std::size_t>(N) * static_cast<std::size_t>(w));
    auto slot = [&](int rr) { return ring.data() + static_cast<std::size_t>(rr % N) * static_cast<std::size_t>(w); };
    int nConverted = 0;
    // Interior columns [c0, c1); the rest lie on the border, at most two on each side.
    const int c0 = R < w ? R : w;
    const int c1 = w - R > c0 ? w - R : c0;
    constexpr int nMaxBorder = 4;
    std::array<double, 25 * nMaxBorder> window{};
    std::array<int, nMaxBorder> borderColumns{};

    for (int r = 0; r < h; ++r) {
        for (; nConverted < h && nConverted <= r + R; ++nConverted)
            toDoubles(m_pCurrent + static_cast<std::size_t>(nConverted) * static_cast<std::size_t>(m_nRowStride), w,
                      slot(nConverted));
        BYTE* pResult = m_pResult + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nRowStride);
        BYTE* pCurrent = m_pCurrent + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nRowStride);
        if (c1 > c0) {
            // Output k is column c0 + k; a row outside the image reads the centre row there.
            const double* pTaps[25];
            for (int i = 0; i < N; ++i) {
                const int rr = r - R + i;
                for (int j = 0; j < N; ++j)
                    pTaps[i * N + j] = rr >= 0 && rr < h ? slot(rr) + c0 - R + j : slot(r) + c0;
            }
            row(pTaps, terms, pResult + c0, pCurrent + c0, c1 - c0);
        }
        // The border columns side by side: position t of border output b is window[t][b].
        int nBorder = 0;
        for (int c = 0; c < w; c = c + 1 == c0 ? c1 : c + 1) {
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) {
                    const int rr = r - R + i;
                    const int cc = c - R + j;
                    const bool bInside = rr >= 0 && rr < h && cc >= 0 && cc < w;
                    window[static_cast<std::size_t>((i * N + j) * nMaxBorder + nBorder)] = bInside ? slot(rr)[cc] : slot(r)[c];
                }
            borderColumns[static_cast<std::size_t>(nBorder++)] = c;
        }
        const double* pTaps[25];
        for (int t = 0; t < N * N; ++t)
            pTaps[t] = window.data() + static_cast<std::size_t>(t * nMaxBorder);
        BYTE bytes[2 * nMaxBorder];
        row(pTaps, terms, bytes, bytes + nMaxBorder, nBorder);
        for (int b = 0; b < nBorder; ++b)
            pResult[borderColumns[static_cast<std::size_t>(b)]] = pCurrent[borderColumns[static_cast<std::size_t>(b)]] = bytes[b];
    }
}
