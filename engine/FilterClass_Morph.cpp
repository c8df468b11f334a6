// Binary morphology with the 3x3 square. Both operations produce masks of 0x00 / 0xFF per pixel
// and combine them with byte-wide AND / OR, which vectorises across a row.

#include "engine/FilterClass.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#define VORLIX_HOT __attribute__((target_clones("avx2", "default")))

namespace {

// Per pixel of a row: 0xFF where the pixel paints its window, computed from the two possible
// values of min(p, 1) and what they give.
VORLIX_HOT void PainterRow(const BYTE* pRow, int nWidth, BYTE nForZero, BYTE nForNonZero, BYTE* pMask) {
    for (int c = 0; c < nWidth; ++c)
        pMask[c] = pRow[c] != 0 ? nForNonZero : nForZero;
}

// Horizontal OR of the painter masks over columns c-1..c+1; columns outside the row paint
// nothing.
VORLIX_HOT void SpreadRow(const BYTE* pMask, int nWidth, BYTE* pOut) {
    if (nWidth == 1) {
        pOut[0] = pMask[0];
        return;
    }
    pOut[0] = static_cast<BYTE>(pMask[0] | pMask[1]);
    for (int c = 1; c < nWidth - 1; ++c)
        pOut[c] = static_cast<BYTE>(pMask[c - 1] | pMask[c] | pMask[c + 1]);
    pOut[nWidth - 1] = static_cast<BYTE>(pMask[nWidth - 2] | pMask[nWidth - 1]);
}

// Result row of the dilation: painted pixels become 255, the others keep their value.
// pRow holds the unchanged pixels on entry.
VORLIX_HOT void DilateRow(const BYTE* pAbove, const BYTE* pHere, const BYTE* pBelow, int nWidth, BYTE* pRow) {
    for (int c = 0; c < nWidth; ++c)
        pRow[c] = static_cast<BYTE>(pAbove[c] | pHere[c] | pBelow[c] | pRow[c]);
}

// 0xFF where the pixel is foreground for the erosion (above 127).
VORLIX_HOT void ForegroundRow(const BYTE* pRow, int nWidth, BYTE* pMask) {
    for (int c = 0; c < nWidth; ++c)
        pMask[c] = pRow[c] > 127 ? BYTE{0xFF} : BYTE{0};
}

// Interior pixels of one erosion row: out[k] is the pixel at column k + 1. Position (i, j)
// matches when its foreground mask XOR nFlip[i][j] is 0xFF (nFlip is 0xFF where the element
// asks for background); the centre is not examined.
VORLIX_HOT void ErodeRow(const BYTE* pAbove, const BYTE* pHere, const BYTE* pBelow, const BYTE (&nFlip)[3][3],
                         int n, BYTE* pOut) {
    const BYTE f00 = nFlip[0][0], f01 = nFlip[0][1], f02 = nFlip[0][2];
    const BYTE f10 = nFlip[1][0], f12 = nFlip[1][2];
    const BYTE f20 = nFlip[2][0], f21 = nFlip[2][1], f22 = nFlip[2][2];
    for (int k = 0; k < n; ++k) {
        const BYTE m = static_cast<BYTE>((pAbove[k] ^ f00) & (pAbove[k + 1] ^ f01) & (pAbove[k + 2] ^ f02) &
                                         (pHere[k] ^ f10) & (pHere[k + 2] ^ f12) & (pBelow[k] ^ f20) &
                                         (pBelow[k + 1] ^ f21) & (pBelow[k + 2] ^ f22));
        pOut[k] = m;
    }
}

} // namespace

void CFilterClass::Dilate() {
    PrepareResult();
    if (m_nHeight == 0 || m_nWidth == 0) {
        Commit();
        return;
    }
    const double dOrigin = g_dDilationSE[g_ptSEOrigin.nRow][g_ptSEOrigin.nCol];
    const BYTE nForZero = dOrigin == 0.0 ? BYTE{0xFF} : BYTE{0};
    const BYTE nForNonZero = dOrigin == 1.0 ? BYTE{0xFF} : BYTE{0};

    // Spread masks of row r in slot r % 3, the painter mask of the row being spread in slot 3,
    // and a row that paints nothing (outside the image) in slot 4.
    const std::size_t nSlot = g_nRowStride + 4;
    BYTE* pSlots[3] = {m_rowMask.get(), m_rowMask.get() + nSlot, m_rowMask.get() + 2 * nSlot};
    BYTE* pPainter = m_rowMask.get() + 3 * nSlot;
    BYTE* pNone = m_rowMask.get() + 4 * nSlot;
    for (int c = 0; c < m_nWidth; ++c)
        pNone[c] = 0;
    auto spread = [&](int r) {
        PainterRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, nForZero, nForNonZero,
                   pPainter);
        SpreadRow(pPainter, m_nWidth, pSlots[r % 3]);
    };
    spread(0);
    for (int r = 0; r < m_nHeight; ++r) {
        if (r + 1 < m_nHeight)
            spread(r + 1);
        const BYTE* pAbove = r > 0 ? pSlots[(r - 1) % 3] : pNone;
        const BYTE* pBelow = r + 1 < m_nHeight ? pSlots[(r + 1) % 3] : pNone;
        BYTE* pRow = m_pResult + static_cast<std::size_t>(r) * g_nRowStride;
        DilateRow(pAbove, pSlots[r % 3], pBelow, m_nWidth, pRow);
    }
    Commit();
}

void CFilterClass::Erode() {
    // Every pixel starts at 0; only interior pixels can survive, since a neighbour outside the
    // image fails.
    for (int r = 0; r < m_nHeight; ++r)
        std::memset(m_pResult + static_cast<std::size_t>(r) * g_nRowStride, 0, static_cast<std::size_t>(m_nWidth));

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

    if (bSatisfiable && m_nHeight >= 3 && m_nWidth >= 3) {
        const std::size_t nSlot = g_nRowStride + 4;
        BYTE* pSlots[3] = {m_rowMask.get(), m_rowMask.get() + nSlot, m_rowMask.get() + 2 * nSlot};
        auto mask = [&](int r) {
            ForegroundRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth, pSlots[r % 3]);
        };
        mask(0);
        mask(1);
        for (int r = 1; r < m_nHeight - 1; ++r) {
            mask(r + 1);
            ErodeRow(pSlots[(r - 1) % 3], pSlots[r % 3], pSlots[(r + 1) % 3], nFlip, m_nWidth - 2,
                     m_pResult + static_cast<std::size_t>(r) * g_nRowStride + 1);
        }
    }
    Commit();
}
