/*
 * Holds the working image as three byte planes (current, result and mark), each row m_nRowStride
 * bytes long, and moves pixels between them. An operation writes its output into the result plane,
 * and Commit copies that back into current and clears any marks. So the usual order is
 * PrepareResult, then the operation, then Commit. Whatever rewrites the current plane drops the
 * labelling's segments first, since they describe the old pixels. The constructor takes packed
 * rows in, and CopyOut gives them back packed.
 */
#include "engine/FilterClass.h"

#include "engine/BitRows.h"
#include "engine/LabelScratch.h"

#include <cassert>
#include <climits>
#include <cstring>

const int g_nOffset[3] = {-1, 0, +1};

const double g_dErosionSE[3][3] = {{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}};
const double g_dDilationSE[3][3] = {{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}};
SEOrigin g_ptSEOrigin = {1, 1};

CFilterClass* g_pFilter = nullptr;

CFilterClass::CFilterClass(int nRows, int nColumns, const BYTE* pPixels, const BITMAP* pDescription) {
    assert(pDescription != nullptr);
    assert(nRows >= 0 && nColumns >= 0);
    // RowOffset and m_nRowStride hold the stride as an int, so it must fit in one.
    assert(vorlix::RowStrideFor(nColumns) <= INT_MAX);

    m_nWidthBytes = pDescription->bmWidthBytes;
    m_nPlanes = pDescription->bmPlanes;
    m_nBitsPixel = pDescription->bmBitsPixel;
    m_nRowStride = static_cast<int>(vorlix::RowStrideFor(nColumns));

    // Value-initialised: a plane that no pixel fills (another depth than 8) still holds
    // defined bytes, and the mark plane starts clear either way.
    const std::size_t nPlaneBytes = RowOffset(nRows);
    m_current = std::make_unique<BYTE[]>(nPlaneBytes);
    m_result = std::make_unique<BYTE[]>(nPlaneBytes);
    m_mark = std::make_unique<BYTE[]>(nPlaneBytes);
    m_pCurrent = m_current.get();
    m_pResult = m_result.get();
    m_pMark = m_mark.get();
    // Two extra entries on each side let the row loops read one column past either edge.
    const std::size_t nRowEntries = static_cast<std::size_t>(m_nRowStride) + 4;
    // The filters' scaled rows are g_nScaledRows rows of nRowEntries doubles each, allocated once
    // here so that the operations do not allocate on every call.
    m_rowScaled = std::make_unique<double[]>(g_nScaledRows * nRowEntries);
    m_rowMask = std::make_unique<BYTE[]>(6 * nRowEntries);

    m_nWidth = nColumns;
    m_nHeight = nRows;
    m_dFactor = 0.0;

    if (m_nBitsPixel != 8)
        return;
    assert(pPixels != nullptr || nRows == 0 || nColumns == 0);
    // Source rows lie nColumns bytes apart while plane rows lie m_nRowStride apart: with nColumns
    // 5, row 2 is read from byte 10 and written at 2 * m_nRowStride.
    for (int r = 0; r < m_nHeight; ++r)
        if (m_nWidth > 0)
            std::memcpy(m_pCurrent + RowOffset(r),
                        pPixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nWidth),
                        static_cast<std::size_t>(m_nWidth));
}

CFilterClass::~CFilterClass() = default;

void CFilterClass::DropSegments() {
    if (m_scratch)
        m_scratch->bSegments = false;
}

void CFilterClass::PrepareResult() {
    for (int r = 0; r < m_nHeight; ++r)
        if (m_nWidth > 0)
            std::memcpy(m_pResult + RowOffset(r), m_pCurrent + RowOffset(r),
                        static_cast<std::size_t>(m_nWidth));
}

void CFilterClass::Commit() {
    DropSegments();
    // A zero width leaves no bytes to copy in any row, but the segments have already been dropped
    // above.
    if (m_nWidth == 0)
        return;
    for (int r = 0; r < m_nHeight; ++r) {
        const std::size_t nRow = RowOffset(r);
        std::memcpy(m_pCurrent + nRow, m_pResult + nRow, static_cast<std::size_t>(m_nWidth));
        // The marks are nearly always clear already; reading is cheaper than writing.
        if (!RowIsClear(m_pMark + nRow, m_nWidth))
            std::memset(m_pMark + nRow, 0, static_cast<std::size_t>(m_nWidth));
    }
}

void CFilterClass::ClearMarkRow(int r) {
    BYTE* pRow = m_pMark + RowOffset(r);
    if (!RowIsClear(pRow, m_nWidth))
        std::memset(pRow, 0, static_cast<std::size_t>(m_nWidth));
}

bool CFilterClass::MarksClear() const {
    for (int r = 0; r < m_nHeight; ++r)
        if (!RowIsClear(m_pMark + RowOffset(r), m_nWidth))
            return false;
    return true;
}

void CFilterClass::CopyOut(BYTE* pDst) const {
    // Planes of any other depth were never filled from pixels, so pDst is left untouched for them.
    if (m_nBitsPixel != 8 || m_nWidth == 0)
        return;
    for (int r = 0; r < m_nHeight; ++r)
        std::memcpy(pDst + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nWidth),
                    m_pCurrent + RowOffset(r), static_cast<std::size_t>(m_nWidth));
}

void CFilterClass::MapCurrent(const BYTE* pTable) {
    // Segments describe the old pixels, so they are dropped before the rewrite; pTable is indexed
    // by every byte value and needs all 256 entries.
    DropSegments();
    for (int r = 0; r < m_nHeight; ++r) {
        BYTE* pRow = m_pCurrent + RowOffset(r);
        for (int c = 0; c < m_nWidth; ++c)
            pRow[c] = pTable[pRow[c]];
    }
}

// Unlike MapCurrent, this keeps the segments, since the current plane stays untouched until
// Commit.
void CFilterClass::MapResult(const BYTE* pTable) {
    for (int r = 0; r < m_nHeight; ++r) {
        BYTE* pRow = m_pResult + RowOffset(r);
        for (int c = 0; c < m_nWidth; ++c)
            pRow[c] = pTable[pRow[c]];
    }
}
