// Binary morphology with the 3x3 square. A pixel is foreground for the dilation when it is
// non-zero, for the erosion when it is above 127. Outside the image nothing counts: the dilation
// looks only at the window's pixels inside, and the erosion keeps no pixel whose window reaches
// outside. Both write only 0 and 255, into the result plane, and commit.
//
// With the shipped elements both are byte-wide logic and
// separable: a horizontal pass per row into a small ring of rows, then three of those combined.
// Dilation ORs the pixel bytes (a window paints exactly when the OR of its bytes is non-zero),
// erosion ANDs them (bit 7 is "above 127", so the AND carries the AND of the foregrounds). No
// step branches on a pixel value. The AVX2 and x86-64-v2 loops end with a vector step that
// overlaps the one before it instead of a scalar tail; the outputs are a function of the input rows alone, so
// writing some twice is harmless.
//
// Both operations write each finished row into the result and the current plane together; a row
// of the current plane is read (into the ring) before the row above it is written, so this is
// the same as filling the result plane and committing at the end. The mark plane is 0 between
// operations (only the erosion's general path writes it, and its Commit() clears it again), so
// their commit has no mark to clear.

#include "engine/BitRows.h"
#include "engine/FilterClass.h"
#include "engine/RowLoops.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// out[k] = op(p[k], p[k + 1], p[k + 2]) for k < n: the horizontal pass of the interior columns.
// Plain loops that the compiler vectorises; the AVX2 versions below replace their tails.
[[gnu::always_inline]] inline void OrThreeBody(const BYTE* __restrict pRow, int n, BYTE* __restrict pOut) {
    for (int k = 0; k < n; ++k)
        pOut[k] = static_cast<BYTE>(pRow[k] | pRow[k + 1] | pRow[k + 2]);
}

// The erosion's horizontal pass: pThree gets the AND over three columns, pTwo over the outer two.
[[gnu::always_inline]] inline void AndSpreadBody(const BYTE* __restrict pRow, int n, BYTE* __restrict pThree,
                                                 BYTE* __restrict pTwo) {
    for (int k = 0; k < n; ++k) {
        const BYTE nOuter = static_cast<BYTE>(pRow[k] & pRow[k + 2]);
        pTwo[k] = nOuter;
        pThree[k] = static_cast<BYTE>(nOuter & pRow[k + 1]);
    }
}

// 255 where any of the three bytes is non-zero, else 0, into both planes.
[[gnu::always_inline]] inline void AnyOfThreeBody(const BYTE* __restrict pA, const BYTE* __restrict pB,
                                                  const BYTE* __restrict pC, int n, BYTE* __restrict pResult,
                                                  BYTE* __restrict pCurrent) {
    for (int k = 0; k < n; ++k) {
        const BYTE v = (pA[k] | pB[k] | pC[k]) != 0 ? BYTE{255} : BYTE{0};
        pResult[k] = v;
        pCurrent[k] = v;
    }
}

// 255 where bit 7 is set in all three bytes, else 0, into both planes.
[[gnu::always_inline]] inline void AllOfThreeBody(const BYTE* __restrict pA, const BYTE* __restrict pB,
                                                  const BYTE* __restrict pC, int n, BYTE* __restrict pResult,
                                                  BYTE* __restrict pCurrent) {
    for (int k = 0; k < n; ++k) {
        const BYTE m = static_cast<BYTE>(-((pA[k] & pB[k] & pC[k]) >> 7));
        pResult[k] = m;
        pCurrent[k] = m;
    }
}

#if defined(__x86_64__)
// No load brings the result plane's lines into the cache, and each first store to one would wait
// for it: the vector loops fetch the line this many bytes ahead (on 4032 x 3024 the cost per
// pixel then grows by a tenth against 1200 x 1200 instead of by a half).
constexpr int kResultAhead = 2048;

// Steps of 32 from k = 0, the last one moved back to end at n; n >= 32.
template <class Step>
[[gnu::always_inline, gnu::target("avx2")]] inline void Overlapping32(int n, Step step) {
    int k = 0;
    for (; k + 32 <= n; k += 32)
        step(k);
    if (k < n)
        step(n - 32);
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i Load32(const BYTE* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::always_inline, gnu::target("avx2")]] inline void Store32(BYTE* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

[[gnu::target("avx2")]] void OrThreeAvx2(const BYTE* pRow, int n, BYTE* pOut) {
    if (n < 32)
        return OrThreeBody(pRow, n, pOut);
    Overlapping32(n, [&](int k) __attribute__((always_inline, target("avx2"))) {
        Store32(pOut + k, _mm256_or_si256(_mm256_or_si256(Load32(pRow + k), Load32(pRow + k + 1)), Load32(pRow + k + 2)));
    });
}

[[gnu::target("avx2")]] void AndSpreadAvx2(const BYTE* pRow, int n, BYTE* pThree, BYTE* pTwo) {
    if (n < 32)
        return AndSpreadBody(pRow, n, pThree, pTwo);
    Overlapping32(n, [&](int k) __attribute__((always_inline, target("avx2"))) {
        const __m256i outer = _mm256_and_si256(Load32(pRow + k), Load32(pRow + k + 2));
        Store32(pTwo + k, outer);
        Store32(pThree + k, _mm256_and_si256(outer, Load32(pRow + k + 1)));
    });
}

[[gnu::target("avx2")]] void AnyOfThreeAvx2(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult,
                                            BYTE* pCurrent) {
    if (n < 32)
        return AnyOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(-1);
    Overlapping32(n, [&](int k) __attribute__((always_inline, target("avx2"))) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(Load32(pA + k), Load32(pB + k)), Load32(pC + k));
        const __m256i v = _mm256_xor_si256(_mm256_cmpeq_epi8(any, zero), ones);
        _mm_prefetch(reinterpret_cast<const char*>(pResult + k + kResultAhead), _MM_HINT_T0);
        Store32(pResult + k, v);
        Store32(pCurrent + k, v);
    });
}

[[gnu::target("avx2")]] void AllOfThreeAvx2(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult,
                                            BYTE* pCurrent) {
    if (n < 32)
        return AllOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
    const __m256i zero = _mm256_setzero_si256();
    Overlapping32(n, [&](int k) __attribute__((always_inline, target("avx2"))) {
        const __m256i all = _mm256_and_si256(_mm256_and_si256(Load32(pA + k), Load32(pB + k)), Load32(pC + k));
        const __m256i v = _mm256_cmpgt_epi8(zero, all); // bit 7 set: negative as a signed byte
        _mm_prefetch(reinterpret_cast<const char*>(pResult + k + kResultAhead), _MM_HINT_T0);
        Store32(pResult + k, v);
        Store32(pCurrent + k, v);
    });
}

// The same sixteen bytes a step for x86-64-v2.
template <class Step>
[[gnu::always_inline, gnu::target("sse4.2")]] inline void Overlapping16(int n, Step step) {
    int k = 0;
    for (; k + 16 <= n; k += 16)
        step(k);
    if (k < n)
        step(n - 16);
}

[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128i Load16(const BYTE* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline, gnu::target("sse4.2")]] inline void Store16(BYTE* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

[[gnu::target("sse4.2")]] void OrThreeSse(const BYTE* pRow, int n, BYTE* pOut) {
    if (n < 16)
        return OrThreeBody(pRow, n, pOut);
    Overlapping16(n, [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        Store16(pOut + k, _mm_or_si128(_mm_or_si128(Load16(pRow + k), Load16(pRow + k + 1)), Load16(pRow + k + 2)));
    });
}

[[gnu::target("sse4.2")]] void AndSpreadSse(const BYTE* pRow, int n, BYTE* pThree, BYTE* pTwo) {
    if (n < 16)
        return AndSpreadBody(pRow, n, pThree, pTwo);
    Overlapping16(n, [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        const __m128i outer = _mm_and_si128(Load16(pRow + k), Load16(pRow + k + 2));
        Store16(pTwo + k, outer);
        Store16(pThree + k, _mm_and_si128(outer, Load16(pRow + k + 1)));
    });
}

[[gnu::target("sse4.2")]] void AnyOfThreeSse(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult,
                                             BYTE* pCurrent) {
    if (n < 16)
        return AnyOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    Overlapping16(n, [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        const __m128i any = _mm_or_si128(_mm_or_si128(Load16(pA + k), Load16(pB + k)), Load16(pC + k));
        const __m128i v = _mm_xor_si128(_mm_cmpeq_epi8(any, zero), ones);
        _mm_prefetch(reinterpret_cast<const char*>(pResult + k + kResultAhead), _MM_HINT_T0);
        Store16(pResult + k, v);
        Store16(pCurrent + k, v);
    });
}

[[gnu::target("sse4.2")]] void AllOfThreeSse(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult,
                                             BYTE* pCurrent) {
    if (n < 16)
        return AllOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
    const __m128i zero = _mm_setzero_si128();
    Overlapping16(n, [&](int k) __attribute__((always_inline, target("sse4.2"))) {
        const __m128i all = _mm_and_si128(_mm_and_si128(Load16(pA + k), Load16(pB + k)), Load16(pC + k));
        const __m128i v = _mm_cmpgt_epi8(zero, all); // bit 7 set: negative as a signed byte
        _mm_prefetch(reinterpret_cast<const char*>(pResult + k + kResultAhead), _MM_HINT_T0);
        Store16(pResult + k, v);
        Store16(pCurrent + k, v);
    });
}
#endif

void OrThreePlain(const BYTE* pRow, int n, BYTE* pOut) { OrThreeBody(pRow, n, pOut); }
void AndSpreadPlain(const BYTE* pRow, int n, BYTE* pThree, BYTE* pTwo) { AndSpreadBody(pRow, n, pThree, pTwo); }
void AnyOfThreePlain(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult, BYTE* pCurrent) {
    AnyOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
}
void AllOfThreePlain(const BYTE* pA, const BYTE* pB, const BYTE* pC, int n, BYTE* pResult, BYTE* pCurrent) {
    AllOfThreeBody(pA, pB, pC, n, pResult, pCurrent);
}

struct MorphRows {
    void (*orThree)(const BYTE*, int, BYTE*);
    void (*andSpread)(const BYTE*, int, BYTE*, BYTE*);
    void (*anyOfThree)(const BYTE*, const BYTE*, const BYTE*, int, BYTE*, BYTE*);
    void (*allOfThree)(const BYTE*, const BYTE*, const BYTE*, int, BYTE*, BYTE*);
};

MorphRows ChooseRows() {
#if defined(__x86_64__)
    if (UseAvx2())
        return {&OrThreeAvx2, &AndSpreadAvx2, &AnyOfThreeAvx2, &AllOfThreeAvx2};
    if (UseX86_64_v2())
        return {&OrThreeSse, &AndSpreadSse, &AnyOfThreeSse, &AllOfThreeSse};
#endif
    return {&OrThreePlain, &AndSpreadPlain, &AnyOfThreePlain, &AllOfThreePlain};
}

} // namespace

void CFilterClass::Dilate() {
    DropSegments();
    if (m_nHeight == 0 || m_nWidth == 0)
        return;
    const double dOrigin = g_dDilationSE[g_ptSEOrigin.nRow][g_ptSEOrigin.nCol];
    if (dOrigin != 1.0) {
        // Any other element: the plain definition. Only an origin of 0 paints at all, and then
        // around the pixels of value 0.
        PrepareResult();
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c) {
                const BYTE p = m_pCurrent[RowOffset(r) + static_cast<std::size_t>(c)];
                if (dOrigin != (p > 0 ? 1.0 : 0.0))
                    continue;
                for (int rr = r - 1; rr <= r + 1; ++rr)
                    for (int cc = c - 1; cc <= c + 1; ++cc)
                        if (rr >= 0 && rr < m_nHeight && cc >= 0 && cc < m_nWidth)
                            m_pResult[RowOffset(rr) + static_cast<std::size_t>(cc)] = 255;
            }
        Commit();
        return;
    }

    // Every pixel above 0 paints its window, so a pixel becomes 255 exactly when the OR of the
    // bytes of its window inside the image is non-zero. Row r's horizontal ORs go to slot
    // r % 3; the clear slot 3 stands for the rows outside.
    const MorphRows rows = ChooseRows();
    const int w = m_nWidth;
    const std::size_t nSlot = static_cast<std::size_t>(m_nRowStride) + 4;
    auto slot = [&](int i) { return m_rowMask.get() + static_cast<std::size_t>(i) * nSlot; };
    std::memset(slot(3), 0, static_cast<std::size_t>(w));
    auto spread = [&](int r) {
        const BYTE* pRow = m_pCurrent + RowOffset(r);
        BYTE* pOut = slot(r % 3);
        if (w == 1) {
            pOut[0] = pRow[0];
            return;
        }
        pOut[0] = static_cast<BYTE>(pRow[0] | pRow[1]);
        rows.orThree(pRow, w - 2, pOut + 1);
        pOut[w - 1] = static_cast<BYTE>(pRow[w - 2] | pRow[w - 1]);
    };
    assert(MarksClear());
    spread(0);
    for (int r = 0; r < m_nHeight; ++r) {
        if (r + 1 < m_nHeight)
            spread(r + 1);
        const std::size_t nRow = RowOffset(r);
        rows.anyOfThree(r > 0 ? slot((r - 1) % 3) : slot(3), slot(r % 3), r + 1 < m_nHeight ? slot((r + 1) % 3) : slot(3),
                        w, m_pResult + nRow, m_pCurrent + nRow);
    }
}

void CFilterClass::Erode() {
    DropSegments();
    // Element of position (i, j) of the window, through the origin as the table is indexed.
    auto element = [](int i, int j) {
        const int nRow = g_ptSEOrigin.nRow + g_nOffset[i];
        const int nCol = g_ptSEOrigin.nCol + g_nOffset[j];
        assert(nRow >= 0 && nRow < 3 && nCol >= 0 && nCol < 3);
        return g_dErosionSE[nRow][nCol];
    };
    bool bAllOnes = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            bAllOnes = bAllOnes && ((i == 1 && j == 1) || element(i, j) == 1.0);

    if (!bAllOnes) {
        // Any other table: the plain definition, marks and all.
        for (int r = 0; r < m_nHeight; ++r) {
            for (int c = 0; c < m_nWidth; ++c) {
                bool bSurvives = true;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        if (i == 1 && j == 1)
                            continue;
                        const int rr = r + g_nOffset[i], cc = c + g_nOffset[j];
                        if (rr < 0 || rr >= m_nHeight || cc < 0 || cc >= m_nWidth) {
                            bSurvives = false;
                            continue;
                        }
                        const double x =
                            m_pCurrent[RowOffset(rr) + static_cast<std::size_t>(cc)] > 127 ? 1.0
                                                                                           : 0.0;
                        bSurvives = bSurvives && x == element(i, j);
                    }
                const std::size_t n = RowOffset(r) + static_cast<std::size_t>(c);
                if (bSurvives)
                    m_pMark[n] = 255;
                m_pResult[n] = 0;
            }
        }
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c) {
                const std::size_t n = RowOffset(r) + static_cast<std::size_t>(c);
                if (m_pMark[n] > 1)
                    m_pResult[n] = m_pMark[n];
            }
        Commit();
        return;
    }

    // The shipped table, every element 1.0: a pixel survives when its eight neighbours lie inside
    // and are above 127. Only interior pixels can.
    const std::size_t nWidth = static_cast<std::size_t>(m_nWidth);
    auto clearRow = [&](int r) {
        const std::size_t nRow = RowOffset(r);
        std::memset(m_pResult + nRow, 0, nWidth);
        std::memset(m_pCurrent + nRow, 0, nWidth);
    };
    assert(MarksClear());
    if (m_nHeight < 3 || m_nWidth < 3) {
        for (int r = 0; r < m_nHeight; ++r)
            clearRow(r);
        return;
    }
    // Spreads of row r in slot r % 3 (three-wide) and 3 + r % 3 (the two outer columns), taken
    // from the row before it is overwritten.
    const std::size_t nSlot = static_cast<std::size_t>(m_nRowStride) + 4;
    auto slot = [&](int i) { return m_rowMask.get() + static_cast<std::size_t>(i) * nSlot; };
    const MorphRows rows = ChooseRows();
    auto spread = [&](int r) {
        rows.andSpread(m_pCurrent + RowOffset(r), m_nWidth - 2, slot(r % 3), slot(3 + r % 3));
    };
    spread(0);
    spread(1);
    clearRow(0);
    for (int r = 1; r < m_nHeight - 1; ++r) {
        spread(r + 1);
        const std::size_t nRow = RowOffset(r);
        rows.allOfThree(slot((r - 1) % 3), slot(3 + r % 3), slot((r + 1) % 3), m_nWidth - 2, m_pResult + nRow + 1,
                        m_pCurrent + nRow + 1);
        for (std::size_t c : {std::size_t{0}, nWidth - 1}) {
            m_pResult[nRow + c] = 0;
            m_pCurrent[nRow + c] = 0;
        }
    }
    clearRow(m_nHeight - 1);
}
