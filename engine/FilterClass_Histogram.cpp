// Operations on the histogram of the current plane: Otsu's threshold and the equalisation.
//
// Every pixel of the current plane counts. The equalisation rewrites the current plane in place
// through its table of 256 levels, as the point operations do (no border, no commit); Otsu's
// binarisation is Binarize at the threshold.
//
// Both work in exact integers. The bounds below hold for fewer than 2^33 pixels; a working image
// that large would take 24 GiB for its planes, and the loader refuses 8-bit pictures of more than
// 2^28 pixels.

#include "engine/FilterClass.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace {

using Wide = unsigned __int128;

// Counts into four interleaved histograms, so that a run of equal pixels does not wait on its
// own increments; 32 bits each, emptied into the total before they could overflow.
void CountRow(const BYTE* pRow, int nWidth, std::uint32_t (*pCounts)[256]) {
    int c = 0;
    for (; c + 4 <= nWidth; c += 4) {
        ++pCounts[0][pRow[c]];
        ++pCounts[1][pRow[c + 1]];
        ++pCounts[2][pRow[c + 2]];
        ++pCounts[3][pRow[c + 3]];
    }
    for (; c < nWidth; ++c)
        ++pCounts[0][pRow[c]];
}

// The between-class variance of one split, times N^2: with D = s0 * w1 - s1 * w0 (w the counts,
// s the sums of the levels of the two classes) and q = w0 * w1 it is D^2 / q, held exactly as
// the whole part and the remainder of that division.
//
// Bounds for N < 2^33: s < 255 * 2^33 < 2^41, so each product of D stays below 2^74 (128 bits);
// q <= N^2 / 4 < 2^64. As D = w0 * w1 * (m0 - m1) with both means in 0..255, |D| <= 255 * q.
// Written |D| = A * q + B (A <= 255, B < q), D^2 / q = A^2 * q + 2 * A * B + B^2 / q, whose
// parts stay below 2^81, 2^73 and (B^2) 2^128.
struct Variance {
    Wide nWhole = 0;
    std::uint64_t nRemainder = 0;
    std::uint64_t nDivisor = 1;
};

Variance SplitVariance(std::int64_t w0, std::int64_t s0, std::int64_t w1, std::int64_t s1) {
    if (w0 == 0 || w1 == 0)
        return {};
    const __int128 d = static_cast<__int128>(s0) * w1 - static_cast<__int128>(s1) * w0;
    const Wide u = static_cast<Wide>(d < 0 ? -d : d);
    const std::uint64_t q = static_cast<std::uint64_t>(w0) * static_cast<std::uint64_t>(w1);
    const Wide a = u / q;
    const Wide b = u % q;
    assert(a <= 255);
    const Wide bSquared = b * b;
    return {a * a * q + 2 * a * b + bSquared / q, static_cast<std::uint64_t>(bSquared % q), q};
}

// x > y for two fractions: the whole parts, then the remainders crosswise (each product below
// 2^128, as remainder and divisor are below 2^64).
bool Greater(const Variance& x, const Variance& y) {
    if (x.nWhole != y.nWhole)
        return x.nWhole > y.nWhole;
    return static_cast<Wide>(x.nRemainder) * y.nDivisor > static_cast<Wide>(y.nRemainder) * x.nDivisor;
}

} // namespace

std::optional<int> OtsuThreshold(const GrayCounts& counts) {
    std::int64_t n = 0;
    std::int64_t nSum = 0;
    for (std::size_t g = 0; g < 256; ++g) {
        n += counts[g];
        nSum += static_cast<std::int64_t>(g) * counts[g];
    }
    assert(n < std::int64_t{1} << 33);
    std::int64_t w0 = 0;
    std::int64_t s0 = 0;
    Variance best;
    std::optional<int> threshold;
    for (int t = 1; t <= 255; ++t) {
        // Class 0 gains level t - 1.
        w0 += counts[static_cast<std::size_t>(t - 1)];
        s0 += static_cast<std::int64_t>(t - 1) * counts[static_cast<std::size_t>(t - 1)];
        const Variance v = SplitVariance(w0, s0, n - w0, nSum - s0);
        // Strictly greater: the smallest t of equal ones stays; a variance of 0 is no split.
        if (Greater(v, best)) {
            best = v;
            threshold = t;
        }
    }
    return threshold;
}

std::array<BYTE, 256> EqualizationTable(const GrayCounts& counts) {
    std::int64_t n = 0;
    for (std::int64_t nCount : counts)
        n += nCount;
    std::array<BYTE, 256> table{};
    // 510 * cdf + N <= 511 * N stays far inside 64 bits.
    std::int64_t nCdf = 0;
    for (std::size_t g = 0; g < 256; ++g) {
        nCdf += counts[g];
        table[g] = n == 0 ? static_cast<BYTE>(g) : static_cast<BYTE>((510 * nCdf + n) / (2 * n));
    }
    return table;
}

GrayCounts CFilterClass::GrayHistogram() const {
    GrayCounts total{};
    std::uint32_t counts[4][256] = {};
    std::int64_t nPending = 0;
    auto flush = [&] {
        for (std::size_t g = 0; g < 256; ++g) {
            total[g] += static_cast<std::int64_t>(counts[0][g]) + counts[1][g] + counts[2][g] + counts[3][g];
            counts[0][g] = counts[1][g] = counts[2][g] = counts[3][g] = 0;
        }
        nPending = 0;
    };
    for (int r = 0; r < m_nHeight; ++r) {
        if (nPending + m_nWidth > UINT32_MAX)
            flush();
        CountRow(m_pCurrent + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nRowStride), m_nWidth, counts);
        nPending += m_nWidth;
    }
    flush();
    return total;
}

std::optional<int> CFilterClass::OtsuThreshold() const { return ::OtsuThreshold(GrayHistogram()); }

std::optional<int> CFilterClass::BinarizeOtsu() {
    DropSegments();
    const std::optional<int> threshold = OtsuThreshold();
    if (threshold)
        Binarize(*threshold);
    return threshold;
}

void CFilterClass::EqualizeHistogram() {
    const std::array<BYTE, 256> table = EqualizationTable(GrayHistogram());
    MapCurrent(table.data());
}
