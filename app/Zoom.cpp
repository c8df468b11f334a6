/*
 * Names the zoom levels, picks a level for a screen density, a window or a scroll limit, and
 * converts between image pixels, view units and screen pixels. Each conversion scales by num × 96
 * / (den × dpi) in 64 bits, with floor or ceiling division chosen per direction so that negative
 * coordinates round the same way.
 */
#include "app/Zoom.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

constexpr std::int64_t g_nViewDpi = 96; // one screen pixel per view unit

// Rounded towards minus and plus infinity; b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Example: FloorDiv(-7, 2) = -((7 + 1) / 2) = -4, where plain division gives -3; CeilDiv(7, 2) =
// -FloorDiv(-7, 2) = 4.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

} // namespace

std::string ZoomText(int nLevel) {
    switch (g_zoomLevels[nLevel].nDen) {
    case 16: return "6,25 %";
    case 8: return "12,5 %";
    case 3: return "33,3 %";
    default: return std::to_string(100 * g_zoomLevels[nLevel].nNum / g_zoomLevels[nLevel].nDen) + " %";
    }
}

int DefaultZoomLevel(unsigned nDpi) {
    // |num / den - dpi / 96|, compared without division; the later (larger) level wins a tie.
    int nBest = g_nZoomActualSize;
    std::int64_t nBestNum = 0;
    std::int64_t nBestDen = 0;
    for (int n = 0; n < g_nZoomLevels; ++n) {
        const ZoomLevel& z = g_zoomLevels[n];
        const std::int64_t nNum = std::abs(z.nNum * g_nViewDpi - static_cast<std::int64_t>(nDpi) * z.nDen);
        const std::int64_t nDen = z.nDen * g_nViewDpi;
        // At 144 dpi, 100 % gives |96 − 144| / 96 and 200 % gives |192 − 144| / 96, both 48 / 96,
        // and the <= lets 200 % replace 100 %. nBestDen is 0 only on the first level.
        if (nBestDen == 0 || nNum * nBestDen <= nBestNum * nDen) {
            nBest = n;
            nBestNum = nNum;
            nBestDen = nDen;
        }
    }
    return nBest;
}

int FitZoomLevel(int nWidth, int nHeight, int cx, int cy, unsigned nDpi) {
    // Level 0 is never tested: when no higher level fits, 0 comes back whether it fits or not.
    for (int n = g_nZoomLevels - 1; n > 0; --n) {
        const CZoomMapping mapping(n, nDpi);
        if (mapping.ExtentOf(nWidth) <= cx && mapping.ExtentOf(nHeight) <= cy)
            return n;
    }
    return 0;
}

int LargestZoomLevel(int nPixels, int nMaxExtent, unsigned nDpi) {
    // In 64 bits: the extent at a high level need not fit an int.
    const auto extentAt = [nPixels, nDpi](int nLevel) {
        const ZoomLevel& z = g_zoomLevels[nLevel];
        return CeilDiv(std::int64_t{nPixels} * z.nNum * g_nViewDpi, std::int64_t{z.nDen} * nDpi);
    };
    int nLevel = g_nZoomLevels - 1;
    // 100 % is returned untested. At 96 dpi, 200 000 pixels at 6400 % take 12 800 000 view units.
    while (nLevel > g_nZoomActualSize && extentAt(nLevel) > nMaxExtent)
        --nLevel;
    return nLevel;
}

CZoomMapping::CZoomMapping(int nLevel, unsigned nDpi) : m_nLevel(nLevel), m_nDpi(nDpi) {
    assert(nLevel >= 0 && nLevel < g_nZoomLevels && nDpi > 0);
}

// A view unit is dpi / 96 screen pixels, an image pixel num / den screen pixels.
int CZoomMapping::PixelAt(int v) const {
    const ZoomLevel& z = Factor();
    return static_cast<int>(FloorDiv(std::int64_t{v} * m_nDpi * z.nDen, g_nViewDpi * z.nNum));
}

int CZoomMapping::EdgeOf(int i) const {
    const ZoomLevel& z = Factor();
    return static_cast<int>(CeilDiv(std::int64_t{i} * z.nNum * g_nViewDpi, std::int64_t{z.nDen} * m_nDpi));
}

int CZoomMapping::PointOf(int i) const {
    const int nEdge = EdgeOf(i);
    // Below 100 % the first unit after a pixel's edge can show a later block: at 25 % and 96 dpi,
    // pixel 5 has edge ceil(5 / 4) = 2, which shows pixel 8, so floor(5 / 4) = 1, the unit for
    // pixels 4 to 7, is taken.
    if (PixelAt(nEdge) == i)
        return nEdge;
    const ZoomLevel& z = Factor();
    return static_cast<int>(FloorDiv(std::int64_t{i} * z.nNum * g_nViewDpi, std::int64_t{z.nDen} * m_nDpi));
}

std::int64_t CZoomMapping::ScreenEdgeOf(int i) const {
    const ZoomLevel& z = Factor();
    return CeilDiv(std::int64_t{i} * z.nNum, z.nDen);
}
