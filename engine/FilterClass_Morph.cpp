// Binary morphology with the 3x3 square. Both operations produce masks of 0x00 / 0xFF per pixel
// and combine them with byte-wide AND / OR, which vectorises across a row.

#include "engine/FilterClass.h"
#include "engine/FilterClassInternal.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#define VORLIX_HOT __attribute__((target_clones("avx2", "default")))

namespace {

// Horizontal OR of the painter masks over columns c-1..c+1, straight from the pixels: a pixel
// paints when min(p, 1) equals the origin element, so nForZero / nForNonZero are 0xFF or 0.
// Columns outside the row paint nothing.
VORLIX_HOT void SpreadRow(const BYTE* pRow, int nWidth, BYTE nForZero, BYTE nForNonZero, BYTE* pOut) {
    auto paint = [&](BYTE p) { return p != 0 ? nForNonZero : nForZero; };
    if (nWidth == 1) {
        pOut[0] = paint(pRow[0]);
        return;
    }
    pOut[0] = static_cast<BYTE>(paint(pRow[0]) | paint(pRow[1]));
    for (int c = 1; c < nWidth - 1; ++c)
        pOut[c] = static_cast<BYTE>(paint(pRow[c - 1]) | paint(pRow[c]) | paint(pRow[c + 1]));
    pOut[nWidth - 1] = static_cast<BYTE>(paint(pRow[nWidth - 2]) | paint(pRow[nWidth - 1]));
}

// One dilated row: painted pixels become 255, the others keep their value. Written to both
// planes at once, which is PrepareResult, the painting and Commit in one pass.
VORLIX_HOT void DilateRow(const BYTE* __restrict pAbove, const BYTE* __restrict pHere, const BYTE* __restrict pBelow,
                          int nWidth, BYTE* __restrict pCurrent, BYTE* __restrict pResult) {
    for (int c = 0; c < nWidth; ++c) {
        const BYTE v = static_cast<BYTE>(pAbove[c] | pHere[c] | pBelow[c] | pCurrent[c]);
        pResult[c] = v;
        pCurrent[c] = v;
    }
}

// 0xFF where the pixel is foreground for the erosion (above 127).
VORLIX_HOT void ForegroundRow(const BYTE* pRow, int nWidth, BYTE* pMask) {
    for (int c = 0; c < nWidth; ++c)
        pMask[c] = pRow[c] > 127 ? BYTE{0xFF} : BYTE{0};
}

// Interior pixels of one erosion row: out[k] is the pixel at column k + 1. Position (i, j)
// matches when its foreground mask XOR nFlip[i][j] is 0xFF (nFlip is 0xFF where the element
// asks for background); the centre is not examined. Written to both planes.
VORLIX_HOT void ErodeRow(const BYTE* __restrict pAbove, const BYTE* __restrict pHere, const BYTE* __restrict pBelow,
                         const BYTE (&nFlip)[3][3], int n, BYTE* __restrict pCurrent, BYTE* __restrict pResult) {
    const BYTE f00 = nFlip[0][0], f01 = nFlip[0][1], f02 = nFlip[0][2];
    const BYTE f10 = nFlip[1][0], f12 = nFlip[1][2];
    const BYTE f20 = nFlip[2][0], f21 = nFlip[2][1], f22 = nFlip[2][2];
    for (int k = 0; k < n; ++k) {
        const BYTE m = static_cast<BYTE>((pAbove[k] ^ f00) & (pAbove[k + 1] ^ f01) & (pAbove[k + 2] ^ f02) &
                                         (pHere[k] ^ f10) & (pHere[k + 2] ^ f12) & (pBelow[k] ^ f20) &
                                         (pBelow[k + 1] ^ f21) & (pBelow[k + 2] ^ f22));
        pResult[k] = m;
        pCurrent[k] = m;
    }
}

} // namespace

// Both operations write each finished row into the result and the current plane together; a
// row of the current plane is read (into a mask) before the row above it is written, so this
// is the same as filling the result plane and committing at the end. The marks are cleared
// as Commit() does.
void CFilterClass::ClearMarkRow(int r) {
    BYTE* pRow = m_pMark + static_cast<std::size_t>(r) * g_nRowStride;
    if (!RowIsClear(pRow, m_nWidth))
        std::memset(pRow, 0, static_cast<std::size_t>(m_nWidth));
}

void CFilterClass::Dilate() {
    if (m_nHeight == 0 || m_nWidth == 0)
        return;
    const double dOrigin = g_dDilationSE[g_ptSEOrigin.nRow][g_ptSEOrigin.nCol];
    const BYTE nForZero = dOrigin == 0.0 ? BYTE{0xFF} : BYTE{0};
    const BYTE nForNonZero = dOrigin == 1.0 ? BYTE{0xFF} : BYTE{0};

    // Spread masks of row r in slot r % 3, and a row that paints nothing (outside the image).
    const std::size_t nSlot = g_nRowStride + 4;
    BYTE* pSlots[3] = {m_rowMask.get(), m_rowMask.get() + nSlot, m_rowMask.get() + 2 * nSlot};
    BYTE* pNone = m_rowMask.get() + 3 * nSlot;
    std::memset(pNone, 0, static_cast<std::size_t>(m_nWidth));
    auto spread = [&](int r) {
        SpreadRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, nForZero, nForNonZero,
                  pSlots[r % 3]);
    };
    spread(0);
    for (int r = 0; r < m_nHeight; ++r) {
        if (r + 1 < m_nHeight)
            spread(r + 1);
        const BYTE* pAbove = r > 0 ? pSlots[(r - 1) % 3] : pNone;
        const BYTE* pBelow = r + 1 < m_nHeight ? pSlots[(r + 1) % 3] : pNone;
        const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
        DilateRow(pAbove, pSlots[r % 3], pBelow, m_nWidth, m_pCurrent + nRow, m_pResult + nRow);
        ClearMarkRow(r);
    }
}

void CFilterClass::Erode() {
    BYTE nFlip[3][3] = {};
    bool bSatisfiable = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int nRow = g_ptSEOrigin.nRow + g_nOffset[i];
            const int nCol = g_ptSEOrigin.nCol + g_nOffset[j];
            assert(nRow >= 0 && nRow < 3 && nCol >= 0 && nCol < 3);
            if (i == 1 && j == 1)
                continue;
            const double dElement = g_dErosionSE[nRow][nCol];
            // A binarised pixel is 0.0 or 1.0; an element of any other value matches nothing.
            if (dElement == 1.0)
                nFlip[i][j] = 0;
            else if (dElement == 0.0)
                nFlip[i][j] = 0xFF;
            else
                bSatisfiable = false;
        }
    }

    // Only interior pixels can survive: a neighbour outside the image fails.
    const std::size_t nWidth = static_cast<std::size_t>(m_nWidth);
    if (!bSatisfiable || m_nHeight < 3 || m_nWidth < 3) {
        for (int r = 0; r < m_nHeight; ++r) {
            const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
            std::memset(m_pResult + nRow, 0, nWidth);
            std::memset(m_pCurrent + nRow, 0, nWidth);
            ClearMarkRow(r);
        }
        return;
    }

    const std::size_t nSlot = g_nRowStride + 4;
    BYTE* pSlots[3] = {m_rowMask.get(), m_rowMask.get() + nSlot, m_rowMask.get() + 2 * nSlot};
    auto mask = [&](int r) {
        ForegroundRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, pSlots[r % 3]);
    };
    auto clearRow = [&](int r) {
        const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
        std::memset(m_pResult + nRow, 0, nWidth);
        std::memset(m_pCurrent + nRow, 0, nWidth);
    };
    mask(0);
    mask(1);
    clearRow(0);
    ClearMarkRow(0);
    for (int r = 1; r < m_nHeight - 1; ++r) {
        mask(r + 1);
        const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
        ErodeRow(pSlots[(r - 1) % 3], pSlots[r % 3], pSlots[(r + 1) % 3], nFlip, m_nWidth - 2, m_pCurrent + nRow + 1,
                 m_pResult + nRow + 1);
        for (std::size_t c : {std::size_t{0}, nWidth - 1}) {
            m_pResult[nRow + c] = 0;
            m_pCurrent[nRow + c] = 0;
        }
        ClearMarkRow(r);
    }
    clearRow(m_nHeight - 1);
    ClearMarkRow(m_nHeight - 1);
}
