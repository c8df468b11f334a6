// Point operations: each pixel's new value depends on its old value alone.

#include "engine/FilterClass.h"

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

// Smallest and largest value from 1 to 254 of one row, folded into nMin and nMax.
VORLIX_HOT void GrayRangeRow(const BYTE* pRow, int nWidth, BYTE& nMinOut, BYTE& nMaxOut) {
    BYTE nMin = nMinOut;
    BYTE nMax = nMaxOut;
    for (int c = 0; c < nWidth; ++c) {
        const BYTE p = pRow[c];
        const bool bInner = static_cast<BYTE>(p - 1) < 254;
        const BYTE nForMin = bInner ? p : BYTE{255};
        const BYTE nForMax = bInner ? p : BYTE{0};
        nMin = nForMin < nMin ? nForMin : nMin;
        nMax = nForMax > nMax ? nForMax : nMax;
    }
    nMinOut = nMin;
    nMaxOut = nMax;
}

VORLIX_HOT void MapRow(BYTE* pRow, int nWidth, const BYTE* pTable) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = pTable[pRow[c]];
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
    BYTE nMin = 255;
    BYTE nMax = 0;
    for (int r = 0; r < m_nHeight; ++r)
        GrayRangeRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, nMin, nMax);
    dMin = nMin;
    dMax = nMax;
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
    } else {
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
    }
    for (int r = 0; r < m_nHeight; ++r)
        MapRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, table);
}

void CFilterClass::ApplyGainOffset(double dGain, int nOffset) {
    BYTE table[256];
    for (int p = 0; p < 256; ++p)
        table[p] = GainOffsetValue(dGain, p, nOffset);
    for (int r = 0; r < m_nHeight; ++r)
        MapRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, table);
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
