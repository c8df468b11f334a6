// Median filters of 3 x 3 and 5 x 5.
//
// Every pixel counts; a window position outside the image holds the centre pixel. A pixel becomes
// the middle value of its window in ascending order (the 5th or the 13th), no arithmetic. Written
// into the result plane and committed.
//
// The median of a window comes from a network of minima and maxima (MedianNetwork.h): each
// column of the window is sorted, then the sorted columns are merged by Batcher's odd-even merge,
// keeping only the steps that the middle output depends on (often just the minimum or just the
// maximum of a pair); three sorted columns take the classic shorter rule instead. A network of
// minima and maxima picks the right value for every input when it does so for every input of 0s
// and 1s (Knuth's 0-1 principle); the tests run all of those.
//
// Rows whose window lies inside the image share the column sorts: the N values of column x
// around row r are sorted once and read by the N outputs whose window holds column x. A row
// whose window reaches above or below the image has the centre pixel at the outside positions,
// which differs from output to output: it runs the whole network per output, the outside
// positions reading the centre row at the output's own column. The left and right border columns
// go through the same network one pixel at a time. Every step handles 32 pixels (AVX2), 16
// (SSE2) or one.
//
// Each finished row goes into the result plane; a row of the current plane is overwritten with
// it once no later row reads it, which is the same as committing at the end.

#include "engine/FilterClass.h"
#include "engine/MedianNetwork.h"
#include "engine/RowLoops.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The lanes a step works on: one byte, or a vector of them. Values go in and out through
// pointers: the generic code below is compiled without AVX, and only the flattened row
// functions that carry the target pass vectors around, inside themselves.
struct ScalarLanes {
    using V = BYTE;
    static constexpr int kWidth = 1;
    static void Load(V* v, const BYTE* p) { *v = *p; }
    static void Store(BYTE* p, const V* v) { *p = *v; }
    static void Min(V* v, const V* a, const V* b) { *v = *a < *b ? *a : *b; }
    static void Max(V* v, const V* a, const V* b) { *v = *a < *b ? *b : *a; }
};

#if defined(__x86_64__)
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int kWidth = 16;
    static void Load(V* v, const BYTE* p) { *v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(BYTE* p, const V* v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), *v); }
    static void Min(V* v, const V* a, const V* b) { *v = _mm_min_epu8(*a, *b); }
    static void Max(V* v, const V* a, const V* b) { *v = _mm_max_epu8(*a, *b); }
};

struct Avx2Lanes {
    using V = __m256i;
    static constexpr int kWidth = 32;
    [[gnu::target("avx2")]] static void Load(V* v, const BYTE* p) {
        *v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[gnu::target("avx2")]] static void Store(BYTE* p, const V* v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), *v);
    }
    [[gnu::target("avx2")]] static void Min(V* v, const V* a, const V* b) { *v = _mm256_min_epu8(*a, *b); }
    [[gnu::target("avx2")]] static void Max(V* v, const V* a, const V* b) { *v = _mm256_max_epu8(*a, *b); }
};
#endif

// Step I of a network on v.
template <class L, const auto& kNetwork, std::size_t I>
inline void Step(typename L::V* v) {
    constexpr MedianStep step = kNetwork.steps[I];
    const typename L::V a = v[step.nLow];
    const typename L::V b = v[step.nHigh];
    if constexpr (step.bMin)
        L::Min(v + step.nLow, &a, &b);
    if constexpr (step.bMax)
        L::Max(v + step.nHigh, &a, &b);
}

template <class L, const auto& kNetwork, std::size_t... I>
inline void Run(typename L::V* v, std::index_sequence<I...>) {
    (Step<L, kNetwork, I>(v), ...);
}

template <class L, const auto& kNetwork>
inline void Run(typename L::V* v) {
    Run<L, kNetwork>(v, std::make_index_sequence<static_cast<std::size_t>(kNetwork.nSteps)>{});
}

// Calls step(k) for k = 0, W, 2W ... so that [0, n) is covered, W = L::kWidth: the last step
// overlaps the one before it instead of a scalar tail (every output is a function of inputs that
// no step writes, so writing some twice is harmless). Fewer than W columns go one at a time.
template <class L, class Step, class ScalarStep>
inline void Columns(int n, Step step, ScalarStep scalarStep) {
    if (L::kWidth > 1 && n >= L::kWidth) {
        int k = 0;
        for (; k + L::kWidth <= n; k += L::kWidth)
            step(k);
        if (k < n)
            step(n - L::kWidth);
        return;
    }
    for (int k = 0; k < n; k += ScalarLanes::kWidth)
        scalarStep(k);
}

// pSorted[i][k] = the value of rank i among pRows[0..N-1][k].
template <class L, int N>
inline void SortColumnsAt(const BYTE* const* pRows, BYTE* const* pSorted, int k) {
    using Net = MedianNetworks<N>;
    typename L::V v[N];
    for (int i = 0; i < N; ++i)
        L::Load(v + i, pRows[i] + k);
    Run<L, Net::kColumn>(v);
    for (int i = 0; i < N; ++i)
        L::Store(pSorted[i] + k, v + Net::kColumn.order[static_cast<std::size_t>(i)]);
}

template <class L, int N>
inline void SortColumnsBody(const BYTE* const* pRowsIn, BYTE* const* pSortedIn, int n) {
    const BYTE* pRows[N];
    BYTE* pSorted[N];
    for (int i = 0; i < N; ++i) {
        pRows[i] = pRowsIn[i];
        pSorted[i] = pSortedIn[i];
    }
    Columns<L>(
        n, [&](int k) { SortColumnsAt<L, N>(pRows, pSorted, k); },
        [&](int k) { SortColumnsAt<ScalarLanes, N>(pRows, pSorted, k); });
}

// Output k from the sorted columns k..k+N-1: rank i of window column j is pSorted[i][k + j].
template <class L, int N>
inline void SortedWindowAt(const BYTE* const* pSorted, BYTE* pOut, int k) {
    using Net = MedianNetworks<N>;
    typename L::V v[N * N];
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i)
            L::Load(v + j * N + i, pSorted[i] + k + j);
    Run<L, Net::kWindow>(v);
    L::Store(pOut + k, v + Net::kWindow.nMedian);
}

template <class L, int N>
inline void SortedWindowsBody(const BYTE* const* pSortedIn, BYTE* pOut, int n) {
    const BYTE* pSorted[N];
    for (int i = 0; i < N; ++i)
        pSorted[i] = pSortedIn[i];
    Columns<L>(
        n, [&](int k) { SortedWindowAt<L, N>(pSorted, pOut, k); },
        [&](int k) { SortedWindowAt<ScalarLanes, N>(pSorted, pOut, k); });
}

// Output k from unsorted windows: position (i, j) of output k is pSources[i * N + j][k].
template <class L, int N>
inline void WholeWindowAt(const BYTE* const* pSources, BYTE* pOut, int k) {
    using Net = MedianNetworks<N>;
    typename L::V v[N * N];
    for (int j = 0; j < N; ++j) {
        typename L::V column[N];
        for (int i = 0; i < N; ++i)
            L::Load(column + i, pSources[i * N + j] + k);
        Run<L, Net::kColumn>(column);
        for (int i = 0; i < N; ++i)
            v[j * N + i] = column[Net::kColumn.order[static_cast<std::size_t>(i)]];
    }
    Run<L, Net::kWindow>(v);
    L::Store(pOut + k, v + Net::kWindow.nMedian);
}

template <class L, int N>
inline void WholeWindowsBody(const BYTE* const* pSourcesIn, BYTE* pOut, int n) {
    const BYTE* pSources[N * N];
    for (int p = 0; p < N * N; ++p)
        pSources[p] = pSourcesIn[p];
    Columns<L>(
        n, [&](int k) { WholeWindowAt<L, N>(pSources, pOut, k); },
        [&](int k) { WholeWindowAt<ScalarLanes, N>(pSources, pOut, k); });
}

using SortColumnsFunction = void (*)(const BYTE* const*, BYTE* const*, int);
using WindowsFunction = void (*)(const BYTE* const*, BYTE*, int);

struct RowFunctions {
    SortColumnsFunction sortColumns;
    WindowsFunction sortedWindows;
    WindowsFunction wholeWindows;
};

// The row functions: everything above inlined into each, for the lanes it works on.
template <class L, int N>
[[gnu::flatten]] void SortColumnsOf(const BYTE* const* pRows, BYTE* const* pSorted, int n) {
    SortColumnsBody<L, N>(pRows, pSorted, n);
}
template <class L, int N>
[[gnu::flatten]] void SortedWindowsOf(const BYTE* const* pSorted, BYTE* pOut, int n) {
    SortedWindowsBody<L, N>(pSorted, pOut, n);
}
template <class L, int N>
[[gnu::flatten]] void WholeWindowsOf(const BYTE* const* pSources, BYTE* pOut, int n) {
    WholeWindowsBody<L, N>(pSources, pOut, n);
}

#if defined(__x86_64__)
template <int N>
[[gnu::target("avx2"), gnu::flatten]] void SortColumnsAvx2(const BYTE* const* pRows, BYTE* const* pSorted, int n) {
    SortColumnsBody<Avx2Lanes, N>(pRows, pSorted, n);
}
template <int N>
[[gnu::target("avx2"), gnu::flatten]] void SortedWindowsAvx2(const BYTE* const* pSorted, BYTE* pOut, int n) {
    SortedWindowsBody<Avx2Lanes, N>(pSorted, pOut, n);
}
template <int N>
[[gnu::target("avx2"), gnu::flatten]] void WholeWindowsAvx2(const BYTE* const* pSources, BYTE* pOut, int n) {
    WholeWindowsBody<Avx2Lanes, N>(pSources, pOut, n);
}
#endif

// AVX2 where it may run, else SSE2 (every x86-64 has it), else one pixel at a time.
template <int N>
RowFunctions ChooseRowFunctions() {
#if defined(__x86_64__)
    if (UseAvx2())
        return {&SortColumnsAvx2<N>, &SortedWindowsAvx2<N>, &WholeWindowsAvx2<N>};
    return {&SortColumnsOf<Sse2Lanes, N>, &SortedWindowsOf<Sse2Lanes, N>, &WholeWindowsOf<Sse2Lanes, N>};
#else
    return {&SortColumnsOf<ScalarLanes, N>, &SortedWindowsOf<ScalarLanes, N>, &WholeWindowsOf<ScalarLanes, N>};
#endif
}

} // namespace

void CFilterClass::Median(int nSize) {
    assert(nSize == 3 || nSize == 5);
    DropSegments();
    if (m_nHeight == 0 || m_nWidth == 0)
        return;
    // The mark plane is already 0 (see MarksClear), so the commit has no mark to clear.
    assert(MarksClear());
    auto run = [&]<int N>() {
        constexpr int R = N / 2;
        const RowFunctions rows = ChooseRowFunctions<N>();
        const int w = m_nWidth;
        const int h = m_nHeight;
        const std::size_t nStride = static_cast<std::size_t>(m_nRowStride);
        auto current = [&](int r, int c) { return m_pCurrent + static_cast<std::size_t>(r) * nStride + static_cast<std::size_t>(c); };
        // Interior columns [c0, c1); the rest are border columns.
        const int c0 = R < w ? R : w;
        const int c1 = w - R > c0 ? w - R : c0;
        std::vector<BYTE> sorted(static_cast<std::size_t>(N) * static_cast<std::size_t>(w));
        BYTE* pSorted[N];
        for (int i = 0; i < N; ++i)
            pSorted[i] = sorted.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(w);

        for (int r = 0; r < h; ++r) {
            BYTE* pOut = m_pResult + static_cast<std::size_t>(r) * nStride;
            if (c1 > c0) {
                if (r >= R && r + R < h) {
                    const BYTE* pRows[N];
                    for (int i = 0; i < N; ++i)
                        pRows[i] = current(r - R + i, 0);
                    rows.sortColumns(pRows, pSorted, w);
                    const BYTE* pFrom[N];
                    for (int i = 0; i < N; ++i)
                        pFrom[i] = pSorted[i];
                    rows.sortedWindows(pFrom, pOut + c0, c1 - c0);
                } else {
                    // Output k is column c0 + k; a row outside the image reads the centre row at
                    // the output's own column.
                    const BYTE* pSources[N * N];
                    for (int i = 0; i < N; ++i) {
                        const int rr = r - R + i;
                        for (int j = 0; j < N; ++j)
                            pSources[i * N + j] = rr >= 0 && rr < h ? current(rr, c0 - R + j) : current(r, c0);
                    }
                    rows.wholeWindows(pSources, pOut + c0, c1 - c0);
                }
            }
            // Border columns, one pixel each.
            for (int c = 0; c < w; c = c + 1 == c0 ? c1 : c + 1) {
                const BYTE* pSources[N * N];
                for (int i = 0; i < N; ++i)
                    for (int j = 0; j < N; ++j) {
                        const int rr = r - R + i;
                        const int cc = c - R + j;
                        pSources[i * N + j] = rr >= 0 && rr < h && cc >= 0 && cc < w ? current(rr, cc) : current(r, c);
                    }
                rows.wholeWindows(pSources, pOut + c, 1);
            }
            // Row r - R is read by no later row.
            if (r >= R)
                std::memcpy(current(r - R, 0), m_pResult + static_cast<std::size_t>(r - R) * nStride, static_cast<std::size_t>(w));
        }
        for (int r = h - R > 0 ? h - R : 0; r < h; ++r)
            std::memcpy(current(r, 0), m_pResult + static_cast<std::size_t>(r) * nStride, static_cast<std::size_t>(w));
    };
    if (nSize == 3)
        run.template operator()<3>();
    else
        run.template operator()<5>();
}
