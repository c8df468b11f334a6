// Binary morphology with the 3x3 square. Dilation ORs 0x00 / 0xFF masks, erosion ANDs the pixel
// bytes themselves (bit 7 is "above 127"); both are byte-wide and vectorise across a row, and
// both are separable: a horizontal pass per row, then three rows combined.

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

// Rows of the erosion with every element 1.0: a pixel is foreground when bit 7 is set, so the
// AND of bytes carries the AND of foregrounds in its bit 7. pThree gets the AND over columns
// c-1..c+1 and pTwo over c-1 and c+1, for the columns 1..w-2 (index k is column k + 1).
VORLIX_HOT void ErodeSpreadRow(const BYTE* __restrict pRow, int n, BYTE* __restrict pThree, BYTE* __restrict pTwo) {
    for (int k = 0; k < n; ++k) {
        const BYTE nOuter = static_cast<BYTE>(pRow[k] & pRow[k + 2]);
        pTwo[k] = nOuter;
        pThree[k] = static_cast<BYTE>(nOuter & pRow[k + 1]);
    }
}

VORLIX_HOT void ErodeAllRow(const BYTE* __restrict pAbove, const BYTE* __restrict pHere, const BYTE* __restrict pBelow,
                            int n, BYTE* __restrict pCurrent, BYTE* __restrict pResult) {
    for (int k = 0; k < n; ++k) {
        const BYTE m = static_cast<BYTE>(-((pAbove[k] & pHere[k] & pBelow[k]) >> 7));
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
                        const double x = m_pCurrent[static_cast<std::size_t>(rr) * g_nRowStride + static_cast<std::size_t>(cc)] > 127 ? 1.0 : 0.0;
                        bSurvives = bSurvives && x == element(i, j);
                    }
                const std::size_t n = static_cast<std::size_t>(r) * g_nRowStride + static_cast<std::size_t>(c);
                if (bSurvives)
                    m_pMark[n] = 255;
                m_pResult[n] = 0;
            }
        }
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c) {
                const std::size_t n = static_cast<std::size_t>(r) * g_nRowStride + static_cast<std::size_t>(c);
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
        const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
        std::memset(m_pResult + nRow, 0, nWidth);
        std::memset(m_pCurrent + nRow, 0, nWidth);
        ClearMarkRow(r);
    };
    if (m_nHeight < 3 || m_nWidth < 3) {
        for (int r = 0; r < m_nHeight; ++r)
            clearRow(r);
        return;
    }
    // Spreads of row r in slot r % 3 (three-wide) and 3 + r % 3 (the two outer columns), taken
    // from the row before it is overwritten.
    const std::size_t nSlot = g_nRowStride + 4;
    auto slot = [&](int i) { return m_rowMask.get() + static_cast<std::size_t>(i) * nSlot; };
    auto spread = [&](int r) {
        ErodeSpreadRow(m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride, m_nWidth - 2, slot(r % 3),
                       slot(3 + r % 3));
    };
    spread(0);
    spread(1);
    clearRow(0);
    for (int r = 1; r < m_nHeight - 1; ++r) {
        spread(r + 1);
        const std::size_t nRow = static_cast<std::size_t>(r) * g_nRowStride;
        ErodeAllRow(slot((r - 1) % 3), slot(3 + r % 3), slot((r + 1) % 3), m_nWidth - 2, m_pCurrent + nRow + 1,
                    m_pResult + nRow + 1);
        for (std::size_t c : {std::size_t{0}, nWidth - 1}) {
            m_pResult[nRow + c] = 0;
            m_pCurrent[nRow + c] = 0;
        }
        ClearMarkRow(r);
    }
    clearRow(m_nHeight - 1);
}
