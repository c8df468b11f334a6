// Point operations: each pixel's new value depends on its old value alone.
//
// Every pixel of the current plane counts and is rewritten in place; there is no border, the
// result and mark planes stay as they are, and nothing is committed. Each operation is a table of
// the 256 levels: Binarize p < T -> 0, else 255; Invert 255 - p; StretchGray
// 0 + ((255 - 0) / (max - min)) * (p - min) in double, the quotient first, limited to 0..255 and
// truncated; gain and offset trunc(g * p) + o, limited to 0..255 (OutputRules.h). Where the table
// follows a line and AVX2 or x86-64-v2 may run, the line's integer arithmetic replaces the lookup
// wherever it gives the same bytes.

#include "engine/FilterClass.h"
#include "engine/OutputRules.h"
#include "engine/RowLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

[[gnu::always_inline]] inline void BinarizeRowBody(BYTE* pRow, int nWidth, BYTE nThreshold) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = pRow[c] < nThreshold ? BYTE{0} : BYTE{255};
}
VORLIX_TWIN(void, BinarizeRow, (BYTE * pRow, int nWidth, BYTE nThreshold), (pRow, nWidth, nThreshold))

[[gnu::always_inline]] inline void InvertRowBody(BYTE* pRow, int nWidth) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = static_cast<BYTE>(255 - pRow[c]);
}
VORLIX_TWIN(void, InvertRow, (BYTE * pRow, int nWidth), (pRow, nWidth))

// Plain byte minimum of p - 1 and maximum of p + 1 (both wrapping) over a row: shifting by
// one moves 0 and 255 out of the way (to 255 and 254 for the minimum, to 1 and 0 for the
// maximum), so the levels 1..254 are found without a test per pixel.
[[gnu::always_inline]] inline void GrayRangeRowBody(const BYTE* pRow, int nWidth, BYTE& nMinBelowOut,
                                                    BYTE& nMaxAboveOut) {
    BYTE nMinBelow = nMinBelowOut;
    BYTE nMaxAbove = nMaxAboveOut;
    for (int c = 0; c < nWidth; ++c) {
        const BYTE nBelow = static_cast<BYTE>(pRow[c] - 1);
        const BYTE nAbove = static_cast<BYTE>(pRow[c] + 1);
        nMinBelow = nBelow < nMinBelow ? nBelow : nMinBelow;
        nMaxAbove = nAbove > nMaxAbove ? nAbove : nMaxAbove;
    }
    nMinBelowOut = nMinBelow;
    nMaxAboveOut = nMaxAbove;
}
VORLIX_TWIN(void, GrayRangeRow, (const BYTE* pRow, int nWidth, BYTE& nMinBelow, BYTE& nMaxAbove),
            (pRow, nWidth, nMinBelow, nMaxAbove))

[[gnu::always_inline]] inline void MapRowBody(BYTE* pRow, int nWidth, const BYTE* pTable) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = pTable[pRow[c]];
}
VORLIX_TWIN(void, MapRow, (BYTE * pRow, int nWidth, const BYTE* pTable), (pRow, nWidth, pTable))

// A table that follows a straight line, in 16-bit integers: with d = max(p - nSubtract, 0) and
// u = d * nWhole + ((d * nFraction) >> 16) (the line's slope is nWhole + nFraction / 65536),
// the pixel becomes nOffset + u, or nOffset - u for a falling line, limited to 0..255.
struct Line16 {
    std::uint16_t nWhole = 0;
    std::uint16_t nFraction = 0;
    int nOffset = 0; // -65535..65535
    BYTE nSubtract = 0;
    bool bFalling = false;
    bool bFound = false;
    // Levels where the double arithmetic lands just beside the line (255 / 25 * 25 falls
    // short of 255, say): their own values, patched in afterwards.
    static constexpr int kMaxExceptions = 4;
    int nExceptions = 0;
    BYTE exceptionLevel[kMaxExceptions] = {};
    BYTE exceptionValue[kMaxExceptions] = {};

    BYTE At(int p) const {
        const int d = p > nSubtract ? p - nSubtract : 0;
        const int u = d * nWhole + ((d * nFraction) >> 16);
        const int v = bFalling ? nOffset - u : nOffset + u;
        return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
};

// Looks for a Line16 that reproduces all 256 entries of the table, which was built with the
// exact double arithmetic and stays the definition: the fixed-point slope is tried rounded down
// and up, and a few entries that still differ are kept as exceptions.
Line16 FindLine(const BYTE* pTable, double dSlope, int nOffset, BYTE nSubtract) {
    if (!std::isfinite(dSlope) || std::fabs(dSlope) >= 256.0)
        return {};
    const double dFixed = std::fabs(dSlope) * 65536.0;
    Line16 best;
    for (double dM : {std::floor(dFixed), std::ceil(dFixed)}) {
        const auto nM = static_cast<std::uint32_t>(dM);
        Line16 line;
        line.nWhole = static_cast<std::uint16_t>(nM >> 16);
        line.nFraction = static_cast<std::uint16_t>(nM & 0xFFFF);
        line.nOffset = std::clamp(nOffset, -65535, 65535);
        line.nSubtract = nSubtract;
        line.bFalling = dSlope < 0;
        // 16-bit room: d * nWhole + 255 must stay below 65536.
        if (255 * line.nWhole + 255 > 65535)
            continue;
        bool bFits = true;
        for (int p = 0; p < 256 && bFits; ++p) {
            if (line.At(p) == pTable[p])
                continue;
            if (line.nExceptions == Line16::kMaxExceptions) {
                bFits = false;
                break;
            }
            line.exceptionLevel[line.nExceptions] = static_cast<BYTE>(p);
            line.exceptionValue[line.nExceptions] = pTable[p];
            ++line.nExceptions;
        }
        if (bFits && (!best.bFound || line.nExceptions < best.nExceptions)) {
            best = line;
            best.bFound = true;
        }
    }
    return best;
}

void LineRowScalar(BYTE* pRow, int nWidth, const Line16& line) {
    for (int c = 0; c < nWidth; ++c) {
        const BYTE p = pRow[c];
        BYTE v = line.At(p);
        for (int e = 0; e < line.nExceptions; ++e)
            v = p == line.exceptionLevel[e] ? line.exceptionValue[e] : v;
        pRow[c] = v;
    }
}

#if defined(__x86_64__)
// One half of LineRowAvx2: sixteen 16-bit values d.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i LineHalfAvx2(__m256i d, __m256i nWhole, __m256i nFraction,
                                                                          __m256i nOffsetUp, __m256i nOffsetDown,
                                                                          bool bFalling) {
    // (d << 8) * nFraction >> 16 is (d * nFraction) >> 8; another >> 8 gives >> 16.
    const __m256i t = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), nFraction), 8);
    const __m256i u = _mm256_add_epi16(_mm256_mullo_epi16(d, nWhole), t);
    __m256i v;
    if (bFalling) // nOffset - u, saturating at 0; a negative offset gives 0 throughout
        v = _mm256_subs_epu16(nOffsetUp, u);
    else
        v = _mm256_subs_epu16(_mm256_adds_epu16(u, nOffsetUp), nOffsetDown);
    return _mm256_min_epu16(v, _mm256_set1_epi16(255));
}

[[gnu::target("avx2")]] void LineRowAvx2(BYTE* pRow, int nWidth, const Line16& lineIn) {
    if (nWidth < 32)
        return LineRowScalar(pRow, nWidth, lineIn);
    // A copy: the stores into the row could otherwise alias it, and its fields would be read
    // again after every store.
    const Line16 line = lineIn;
    const __m256i nSubtract = _mm256_set1_epi8(static_cast<char>(line.nSubtract));
    const __m256i nWhole = _mm256_set1_epi16(static_cast<short>(line.nWhole));
    const __m256i nFraction = _mm256_set1_epi16(static_cast<short>(line.nFraction));
    const __m256i nOffsetUp = _mm256_set1_epi16(static_cast<short>(line.nOffset > 0 ? line.nOffset : 0));
    const __m256i nOffsetDown = _mm256_set1_epi16(static_cast<short>(line.nOffset < 0 ? -line.nOffset : 0));
    auto map = [&](__m256i p) __attribute__((always_inline, target("avx2"))) {
        const __m256i d = _mm256_subs_epu8(p, nSubtract);
        const __m256i lo = LineHalfAvx2(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(d)), nWhole, nFraction,
                                        nOffsetUp, nOffsetDown, line.bFalling);
        const __m256i hi = LineHalfAvx2(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(d, 1)), nWhole, nFraction,
                                        nOffsetUp, nOffsetDown, line.bFalling);
        __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        for (int e = 0; e < line.nExceptions; ++e) {
            const __m256i mask = _mm256_cmpeq_epi8(p, _mm256_set1_epi8(static_cast<char>(line.exceptionLevel[e])));
            bytes = _mm256_blendv_epi8(bytes, _mm256_set1_epi8(static_cast<char>(line.exceptionValue[e])), mask);
        }
        return bytes;
    };
    // The last 32 pixels are read before anything is written, so their step may overlap the one
    // before it: what it writes again is the map of the same original pixels.
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + nWidth - 32));
    for (int c = 0; c + 32 <= nWidth; c += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pRow + c),
                            map(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + c))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pRow + nWidth - 32), map(last));
}

// The same sixteen pixels at a time with SSE4.1's 16-bit minimum and byte blend (x86-64-v2),
// with the shape of the line fixed for the loop: branches in it would cost as much as the
// arithmetic, and so would steps that do nothing. (d * nFraction) >> 16 is one high
// multiplication (d * nFraction < 2^24); a slope from 1 to 2 adds d instead of multiplying by 1;
// and where no value can reach 2^15 the saturating pack to bytes is the limit to 255 by itself.
// Unused exception slots repeat the first.
enum class LineShape { Falling, RisingAbove, RisingBelow };

template <LineShape shape, bool bWholeOne, bool bPackLimits>
[[gnu::always_inline, gnu::target("sse4.2")]] inline __m128i LineHalfSse(__m128i d, __m128i nWhole, __m128i nFraction,
                                                                          __m128i nOffset) {
    const __m128i t = _mm_mulhi_epu16(d, nFraction);
    const __m128i u = bWholeOne ? _mm_add_epi16(d, t) : _mm_add_epi16(_mm_mullo_epi16(d, nWhole), t);
    __m128i v;
    if constexpr (shape == LineShape::Falling)
        v = _mm_subs_epu16(nOffset, u); // a negative offset gives 0 throughout
    else if constexpr (shape == LineShape::RisingAbove)
        v = _mm_adds_epu16(u, nOffset);
    else
        v = _mm_subs_epu16(u, nOffset); // nOffset holds -offset
    return bPackLimits ? v : _mm_min_epu16(v, _mm_set1_epi16(255));
}

template <LineShape shape, bool bExceptions, bool bWholeOne, bool bPackLimits>
[[gnu::target("sse4.2")]] void LineRowSseT(BYTE* pRow, int nWidth, const Line16& line) {
    const __m128i nSubtract = _mm_set1_epi8(static_cast<char>(line.nSubtract));
    const __m128i nWhole = _mm_set1_epi16(static_cast<short>(line.nWhole));
    const __m128i nFraction = _mm_set1_epi16(static_cast<short>(line.nFraction));
    const int nOffsetValue = shape == LineShape::RisingBelow ? -line.nOffset : (line.nOffset > 0 ? line.nOffset : 0);
    const __m128i nOffset = _mm_set1_epi16(static_cast<short>(nOffsetValue));
    __m128i level[Line16::kMaxExceptions], value[Line16::kMaxExceptions];
    for (int e = 0; e < Line16::kMaxExceptions; ++e) {
        const int nFrom = e < line.nExceptions ? e : 0;
        level[e] = _mm_set1_epi8(static_cast<char>(line.exceptionLevel[nFrom]));
        value[e] = _mm_set1_epi8(static_cast<char>(line.exceptionValue[nFrom]));
    }
    auto half = [&](__m128i d) __attribute__((always_inline, target("sse4.2"))) {
        return LineHalfSse<shape, bWholeOne, bPackLimits>(d, nWhole, nFraction, nOffset);
    };
    auto map = [&](__m128i p) __attribute__((always_inline, target("sse4.2"))) {
        const __m128i d = _mm_subs_epu8(p, nSubtract);
        __m128i bytes = _mm_packus_epi16(half(_mm_cvtepu8_epi16(d)), half(_mm_unpackhi_epi8(d, _mm_setzero_si128())));
        if constexpr (bExceptions)
            for (int e = 0; e < Line16::kMaxExceptions; ++e)
                bytes = _mm_blendv_epi8(bytes, value[e], _mm_cmpeq_epi8(p, level[e]));
        return bytes;
    };
    // As in LineRowAvx2: the last sixteen pixels are read before anything is written.
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + nWidth - 16));
    for (int c = 0; c + 16 <= nWidth; c += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + c), map(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + c))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + nWidth - 16), map(last));
}

using LineRowFunction = void (*)(BYTE*, int, const Line16&);

// The instances of LineRowSseT, indexed [shape][exceptions][slope 1..2][pack limits].
template <std::size_t... Ix>
constexpr std::array<LineRowFunction, 24> LineRowsSse(std::index_sequence<Ix...>) {
    return {&LineRowSseT<static_cast<LineShape>(Ix / 8), (Ix / 4) % 2 != 0, (Ix / 2) % 2 != 0, Ix % 2 != 0>...};
}
constexpr std::array<LineRowFunction, 24> kLineRowsSse = LineRowsSse(std::make_index_sequence<24>{});

void LineRowSse(BYTE* pRow, int nWidth, const Line16& lineIn) {
    if (nWidth < 16)
        return LineRowScalar(pRow, nWidth, lineIn);
    // A copy: the stores into the row could otherwise alias it.
    const Line16 line = lineIn;
    const LineShape shape = line.bFalling ? LineShape::Falling
                            : line.nOffset >= 0 ? LineShape::RisingAbove
                                                : LineShape::RisingBelow;
    // The largest value before the limit to 255, which the pack does alone below 2^15.
    const int nMostU = 255 * line.nWhole + ((255 * line.nFraction) >> 16);
    const int nMost = shape == LineShape::Falling       ? std::max(line.nOffset, 0)
                      : shape == LineShape::RisingAbove ? nMostU + line.nOffset
                                                        : nMostU;
    const std::size_t nIndex = static_cast<std::size_t>(shape) * 8 + (line.nExceptions > 0 ? 4 : 0) +
                               (line.nWhole == 1 ? 2 : 0) + (nMost < 32768 ? 1 : 0);
    kLineRowsSse[nIndex](pRow, nWidth, line);
}
#else
using LineRowFunction = void (*)(BYTE*, int, const Line16&);
#endif

// The line in vectors where AVX2 or x86-64-v2 may run; elsewhere none: a table lookup per pixel
// is then several times faster than the line's arithmetic one pixel at a time.
LineRowFunction LineRow() {
#if defined(__x86_64__)
    if (UseAvx2())
        return &LineRowAvx2;
    if (UseX86_64_v2())
        return &LineRowSse;
#endif
    return nullptr;
}

// Rewrites the current plane through a table of 256 values that follows
// nOffset + trunc(dSlope * (p - nSubtract)) within the limits 0 and 255: in integer arithmetic
// where that reproduces the table exactly.
void MapCurrentFast(CFilterClass& filter, const BYTE* pTable, double dSlope, int nOffset, BYTE nSubtract) {
    filter.DropSegments();
    const LineRowFunction lineRow = LineRow();
    const Line16 line = lineRow ? FindLine(pTable, dSlope, nOffset, nSubtract) : Line16{};
    for (int r = 0; r < filter.m_nHeight; ++r) {
        BYTE* pRow = filter.m_pCurrent + filter.RowOffset(r);
        if (line.bFound && lineRow)
            lineRow(pRow, filter.m_nWidth, line);
        else
            MapRow(pRow, filter.m_nWidth, pTable);
    }
}

} // namespace

// The truncated product is held in 64 bits and limited to +-2^40 first: far beyond any sum that
// could still land in 0..255, so finite gains give exactly the plain integer arithmetic, and
// infinities never reach a conversion.
std::int64_t TruncatedGainProduct(double dGain, int p) {
    const double dProduct = dGain * p;
    constexpr double dLimit = 1099511627776.0; // 2^40
    if (std::isnan(dProduct))
        return 0; // 0 * inf: no gain at all for a black pixel
    if (dProduct >= dLimit)
        return static_cast<std::int64_t>(dLimit);
    if (dProduct <= -dLimit)
        return -static_cast<std::int64_t>(dLimit);
    return static_cast<std::int64_t>(dProduct);
}

BYTE GainOffsetValue(double dGain, int p, int nOffset) {
    std::int64_t nSum = TruncatedGainProduct(dGain, p) + nOffset;
    if (nSum > 255)
        nSum = 255;
    if (nSum < 0)
        nSum = 0;
    return static_cast<BYTE>(nSum);
}

void CFilterClass::Binarize(int nThreshold) {
    DropSegments();
    // Every byte is below a threshold above 255 and none is below one of 0 or less.
    if (nThreshold > 255) {
        BYTE table[256] = {};
        MapCurrent(table);
        return;
    }
    const BYTE nByteThreshold = static_cast<BYTE>(nThreshold < 0 ? 0 : nThreshold);
    for (int r = 0; r < m_nHeight; ++r)
        BinarizeRow(m_pCurrent + RowOffset(r), m_nWidth, nByteThreshold);
}

void CFilterClass::Invert() {
    DropSegments();
    for (int r = 0; r < m_nHeight; ++r)
        InvertRow(m_pCurrent + RowOffset(r), m_nWidth);
}

void CFilterClass::FindGrayRange(double& dMin, double& dMax) const {
    BYTE nMinBelow = 255;
    BYTE nMaxAbove = 0;
    for (int r = 0; r < m_nHeight; ++r)
        GrayRangeRow(m_pCurrent + RowOffset(r), m_nWidth, nMinBelow, nMaxAbove);
    // p - 1 <= 253 and p + 1 >= 2 come from levels 1..254; anything else means there is none.
    dMin = nMinBelow <= 253 ? nMinBelow + 1 : 255;
    dMax = nMaxAbove >= 2 ? nMaxAbove - 1 : 0;
}

void CFilterClass::StretchGray() {
    double dMin = 0.0;
    double dMax = 0.0;
    FindGrayRange(dMin, dMax);

    BYTE table[256];
    if (dMin == dMax) {
        // One level only: the quotient would be infinite; above it is white, the rest black.
        for (int p = 0; p < 256; ++p)
            table[p] = p > dMin ? BYTE{255} : BYTE{0};
        MapCurrent(table);
        return;
    }
    {
        // Quotient first, then the product, then the sum: the order decides whether max
        // comes out as 255 or 254.
        const double dScale = (255.0 - 0.0) / (dMax - dMin);
        for (int p = 0; p < 256; ++p) {
            double v = 0.0 + dScale * (p - dMin);
            if (v > 255.0)
                v = 255.0;
            if (v < 0.0)
                v = 0.0;
            table[p] = static_cast<BYTE>(v);
        }
        // With no level from 1 to 254 the factor is -1 and the line runs down from 255.
        if (dMin > dMax)
            MapCurrentFast(*this, table, dScale, 255, 0);
        else
            MapCurrentFast(*this, table, dScale, 0, static_cast<BYTE>(dMin));
    }
}

void CFilterClass::ApplyGainOffset(double dGain, int nOffset) {
    BYTE table[256];
    for (int p = 0; p < 256; ++p)
        table[p] = GainOffsetValue(dGain, p, nOffset);
    MapCurrentFast(*this, table, dGain, nOffset, 0);
}

void CFilterClass::ApplyBrightnessContrast(int nBrightnessPos, int nContrastPos) {
    // At position 255 the gain is +inf: GainOffsetValue turns it into white for every pixel
    // above 0 and the bare offset for 0.
    ApplyGainOffset(ContrastGain(nContrastPos), nBrightnessPos);
}

double ContrastGain(int nContrastPos) {
    const int nDivisor = 255 - nContrastPos;
    if (nDivisor == 0)
        return std::numeric_limits<double>::infinity();
    return 127.0 / static_cast<double>(nDivisor);
}
