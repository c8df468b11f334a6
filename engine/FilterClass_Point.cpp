// Point operations: each pixel's new value depends on its old value alone.

#include "engine/FilterClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#define VORLIX_HOT __attribute__((target_clones("avx2", "default")))

namespace {

VORLIX_HOT void BinarizeRow(BYTE* pRow, int nWidth, BYTE nThreshold) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = pRow[c] < nThreshold ? BYTE{0} : BYTE{255};
}

VORLIX_HOT void InvertRow(BYTE* pRow, int nWidth) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = static_cast<BYTE>(255 - pRow[c]);
}

// Plain byte minimum of p - 1 and maximum of p + 1 (both wrapping) over a row: shifting by
// one moves 0 and 255 out of the way (to 255 and 254 for the minimum, to 1 and 0 for the
// maximum), so the levels 1..254 are found without a test per pixel.
VORLIX_HOT void GrayRangeRow(const BYTE* pRow, int nWidth, BYTE& nMinBelowOut, BYTE& nMaxAboveOut) {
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

VORLIX_HOT void MapRow(BYTE* pRow, int nWidth, const BYTE* pTable) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = pTable[pRow[c]];
}

// p becomes ((p * nSlope + nIntercept) >> nShift) limited to 0..255, in 32-bit integers.
VORLIX_HOT void AffineRow(BYTE* pRow, int nWidth, int nSlope, int nIntercept, int nShift) {
    for (int c = 0; c < nWidth; ++c) {
        int v = (pRow[c] * nSlope + nIntercept) >> nShift;
        v = v < 0 ? 0 : v;
        v = v > 255 ? 255 : v;
        pRow[c] = static_cast<BYTE>(v);
    }
}

// Integer form of a table whose entries follow dSlope * p + dIntercept, rounded down: tries a
// few fixed-point roundings and accepts one only if it reproduces all 256 entries, so the
// exact double arithmetic that built the table stays the definition.
struct Affine {
    int nSlope = 0;
    int nIntercept = 0;
    int nShift = 0;
    bool bFound = false;
};

Affine FindAffine(const BYTE* pTable, double dSlope, double dIntercept) {
    constexpr std::int64_t nLimit = std::int64_t{1} << 31;
    if (!std::isfinite(dSlope) || !std::isfinite(dIntercept) || std::fabs(dSlope) > 1e6 || std::fabs(dIntercept) > 1e6)
        return {};
    for (int nShift : {16, 12, 8}) {
        const double dScale = std::ldexp(1.0, nShift);
        const double dSlopeFixed = std::floor(dSlope * dScale);
        const double dInterceptFixed = std::floor(dIntercept * dScale);
        for (double dM : {dSlopeFixed, dSlopeFixed + 1}) {
            for (double dB : {dInterceptFixed, dInterceptFixed + 1, dInterceptFixed + dScale - 1}) {
                const auto nM = static_cast<std::int64_t>(dM);
                const auto nB = static_cast<std::int64_t>(dB);
                bool bMatches = true;
                for (std::int64_t p = 0; p < 256 && bMatches; ++p) {
                    const std::int64_t nValue = p * nM + nB;
                    if (nValue >= nLimit || nValue < -nLimit) {
                        bMatches = false;
                        break;
                    }
                    std::int64_t v = nValue >> nShift;
                    v = v < 0 ? 0 : (v > 255 ? 255 : v);
                    bMatches = v == pTable[p];
                }
                if (bMatches)
                    return {static_cast<int>(nM), static_cast<int>(nB), nShift, true};
            }
        }
    }
    return {};
}

// trunc(dGain * p) + nOffset limited to 0..255. The truncated product is held in 64 bits and
// limited to +-2^40 first: far beyond any sum that could still land in 0..255, so finite gains
// give exactly the plain integer arithmetic, and infinities never reach a conversion.
BYTE GainOffsetValue(double dGain, int p, int nOffset) {
    const double dProduct = dGain * p;
    constexpr double dLimit = 1099511627776.0; // 2^40
    std::int64_t nProduct = 0;
    if (std::isnan(dProduct))
        nProduct = 0; // 0 * inf: no gain at all for a black pixel
    else if (dProduct >= dLimit)
        nProduct = static_cast<std::int64_t>(dLimit);
    else if (dProduct <= -dLimit)
        nProduct = -static_cast<std::int64_t>(dLimit);
    else
        nProduct = static_cast<std::int64_t>(dProduct);
    std::int64_t nSum = nProduct + nOffset;
    if (nSum > 255)
        nSum = 255;
    if (nSum < 0)
        nSum = 0;
    return static_cast<BYTE>(nSum);
}

} // namespace

void CFilterClass::MapCurrentFast(const BYTE* pTable, double dSlope, double dIntercept) {
    const Affine affine = FindAffine(pTable, dSlope, dIntercept);
    for (int r = 0; r < m_nHeight; ++r) {
        BYTE* pRow = m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride;
        if (affine.bFound)
            AffineRow(pRow, m_nWidth, affine.nSlope, affine.nIntercept, affine.nShift);
        else
            MapRow(pRow, m_nWidth, pTable);
    }
}

void CFilterClass::Binarize(int nThreshold) {
    // Every byte is below a threshold above 255 and none is below one of 0 or less.
    if (nThreshold > 255) {
        BYTE table[256] = {};
        MapCurrent(table);
        return;
    }
    const BYTE nByteThreshold = static_cast<BYTE>(nThreshold < 0 ? 0 : nThreshold);
    for (int r = 0; r < m_nHeight; ++r)
        BinarizeRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, nByteThreshold);
}

void CFilterClass::Invert() {
    for (int r = 0; r < m_nHeight; ++r)
        InvertRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth);
}

void CFilterClass::FindGrayRange(double& dMin, double& dMax) const {
    BYTE nMinBelow = 255;
    BYTE nMaxAbove = 0;
    for (int r = 0; r < m_nHeight; ++r)
        GrayRangeRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, nMinBelow, nMaxAbove);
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
        MapCurrentFast(table, dScale, -dScale * dMin);
    }
}

void CFilterClass::ApplyGainOffset(double dGain, int nOffset) {
    BYTE table[256];
    for (int p = 0; p < 256; ++p)
        table[p] = GainOffsetValue(dGain, p, nOffset);
    // A negative product is truncated up, toward zero; the rounded-up intercepts cover that.
    MapCurrentFast(table, dGain, std::clamp(nOffset, -100000, 100000));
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
