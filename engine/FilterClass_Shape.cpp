// Shape operations on the foreground: hit-or-miss, Zhang-Suen thinning, thickening and the inner
// boundary.
//
// The current plane is packed one bit per pixel (engine/BitRows.h) with a clear word left and
// right of every row and a clear row above and below, so a neighbour outside the image reads as
// background without a test. Each operation then combines whole words of three rows, 64 pixels
// to an operation (the row loops vectorise across words), and the packed result is written into
// the result and current planes at once, which is filling the result plane and committing.
// Hit-or-miss and the boundary keep three packed rows at a time; thinning packs the whole image.
//
// Thinning changes the plane in place, row by row, keeping the row above as it was when the
// sub-iteration began, so every decision is taken on that image. A row is looked at again only
// while something within one row of it changed in the last two sub-iterations: otherwise its
// pixels see what they saw the last time the same sub-iteration looked at them, and delete
// nothing again.

#include "engine/BitRows.h"
#include "engine/FilterClass.h"
#include "engine/RowLoops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Word = std::uint64_t;

// The pixels to the right and to the left of each pixel of word k.
inline Word East(const Word* pRow, int k) {
    return (pRow[k] >> 1) | (pRow[k + 1] << 63);
}
inline Word West(const Word* pRow, int k) {
    return (pRow[k] << 1) | (pRow[k - 1] >> 63);
}

// The foreground (or, inverted, the background) of the current plane in bits. Row(r) for r from
// -1 to height points at the row's first word; word -1 and the words after the last pixel are
// clear, and so are rows -1 and height.
class BitPlane {
public:
    BitPlane(const CFilterClass& filter, bool bInvert)
        : m_nWidth(filter.m_nWidth),
          // A multiple of four words, so the row loops run in whole vectors.
          m_nWords((WordsPerRow(m_nWidth) + 3) / 4 * 4),
          m_nStride(static_cast<std::size_t>(m_nWords) + 2),
          m_words((static_cast<std::size_t>(filter.m_nHeight) + 2) * m_nStride, 0) {
        for (int r = 0; r < filter.m_nHeight; ++r)
            PackRow(filter.m_pCurrent + filter.RowOffset(r), m_nWidth, bInvert, Row(r));
    }

    Word* Row(int r) { return m_words.data() + static_cast<std::size_t>(r + 1) * m_nStride + 1; }
    int Words() const { return m_nWords; }

    // Row r as 0 and 255 (inverted: 255 and 0) into the result and current planes.
    void Unpack(int r, bool bInvert, CFilterClass& filter) {
        const std::size_t nRow = filter.RowOffset(r);
        UnpackRow(Row(r), m_nWidth, bInvert, filter.m_pResult + nRow, filter.m_pCurrent + nRow);
    }

private:
    int m_nWidth;
    int m_nWords;
    std::size_t m_nStride;
    std::vector<Word> m_words;
};

// Per cell of the element, a word to XOR the pixels with and one to OR them with, so that the
// cell holds where ((pixels ^ x) | any) has its bit set.
struct ElementMasks {
    Word x[3][3];
    Word any[3][3];
};

ElementMasks Masks(const HitMissElement& element) {
    ElementMasks masks{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const HitMissCell cell = element.cells[i][j];
            masks.x[i][j] = cell == HitMissCell::Background ? ~Word{0} : 0;
            masks.any[i][j] = cell == HitMissCell::Any ? ~Word{0} : 0;
        }
    return masks;
}

[[gnu::always_inline]] inline void HitOrMissRowBody(const Word* __restrict pAbove, const Word* __restrict pHere,
                                                    const Word* __restrict pBelow, int nWords, const ElementMasks& m,
                                                    Word* __restrict pOut) {
    const Word* const rows[3] = {pAbove, pHere, pBelow};
    for (int k = 0; k < nWords; ++k) {
        Word v = ~Word{0};
        for (int i = 0; i < 3; ++i) {
            v &= (West(rows[i], k) ^ m.x[i][0]) | m.any[i][0];
            v &= (rows[i][k] ^ m.x[i][1]) | m.any[i][1];
            v &= (East(rows[i], k) ^ m.x[i][2]) | m.any[i][2];
        }
        pOut[k] = v;
    }
}

VORLIX_TWIN(void, HitOrMissRow,
            (const Word* __restrict pAbove, const Word* __restrict pHere, const Word* __restrict pBelow, int nWords,
             const ElementMasks& m, Word* __restrict pOut),
            (pAbove, pHere, pBelow, nWords, m, pOut))

[[gnu::always_inline]] inline void InnerBoundaryRowBody(const Word* __restrict pAbove, const Word* __restrict pHere,
                                                        const Word* __restrict pBelow, int nWords,
                                                        Word* __restrict pOut) {
    for (int k = 0; k < nWords; ++k)
        pOut[k] = pHere[k] & ~(pAbove[k] & pBelow[k] & West(pHere, k) & East(pHere, k));
}
VORLIX_TWIN(void, InnerBoundaryRow,
            (const Word* __restrict pAbove, const Word* __restrict pHere, const Word* __restrict pBelow, int nWords,
             Word* __restrict pOut),
            (pAbove, pHere, pBelow, nWords, pOut))

// One row of a Zhang-Suen sub-iteration. With the neighbours named
//     P9 P2 P3
//     P8 P1 P4
//     P7 P6 P5
// a foreground P1 is deleted when 2 <= B <= 6 (B the number of foreground neighbours), A = 1 (A
// the number of 0 -> 1 steps in P2, P3, ..., P9, P2), and in the first sub-iteration
// P2 * P4 * P6 = 0 and P4 * P6 * P8 = 0, in the second P2 * P4 * P8 = 0 and P2 * P6 * P8 = 0.
// Writes the row without the deleted pixels and returns the deleted ones (OR of all words).
// Each sub-iteration gets its AVX2 and portable twins below, with this body inlined.
template <bool bFirst>
[[gnu::always_inline]] inline Word ThinRow(const Word* __restrict pAbove, const Word* __restrict pHere,
                                           const Word* __restrict pBelow, int nWords, Word* __restrict pOut) {
    Word nDeleted = 0;
    for (int k = 0; k < nWords; ++k) {
        const Word p1 = pHere[k];
        const Word p2 = pAbove[k], p3 = East(pAbove, k), p4 = East(pHere, k), p5 = East(pBelow, k);
        const Word p6 = pBelow[k], p7 = West(pBelow, k), p8 = West(pHere, k), p9 = West(pAbove, k);

        // B in bits b2 b1 b0 (b3 only for B = 8, when the others are 0), by full adders.
        const Word t1 = p2 ^ p3, s1 = t1 ^ p4, c1 = (p2 & p3) | (t1 & p4);
        const Word t2 = p5 ^ p6, s2 = t2 ^ p7, c2 = (p5 & p6) | (t2 & p7);
        const Word s3 = p8 ^ p9, c3 = p8 & p9;
        const Word t4 = s1 ^ s2, b0 = t4 ^ s3, c4 = (s1 & s2) | (t4 & s3);
        const Word t5 = c1 ^ c2, s5 = t5 ^ c3, c5 = (c1 & c2) | (t5 & c3);
        const Word b1 = s5 ^ c4, c6 = s5 & c4;
        const Word b2 = c5 ^ c6;
        const Word bTwoToSix = (b2 | b1) & ~(b2 & b1 & b0);

        // A = 1: exactly one 0 -> 1 step. Two neighbouring steps cannot both be there (the pixel
        // between them would be 1 and 0), so each pair holds at most one.
        const Word u12 = (~p2 & p3) | (~p3 & p4), u34 = (~p4 & p5) | (~p5 & p6);
        const Word u56 = (~p6 & p7) | (~p7 & p8), u78 = (~p8 & p9) | (~p9 & p2);
        const Word uLow = u12 | u34, uHigh = u56 | u78;
        const Word bOneStep = (uLow | uHigh) & ~((u12 & u34) | (u56 & u78) | (uLow & uHigh));

        const Word nKept = bFirst ? p4 & p6 & (p2 | p8) : p2 & p8 & (p4 | p6);
        const Word nDelete = p1 & bTwoToSix & bOneStep & ~nKept;
        pOut[k] = p1 & ~nDelete;
        nDeleted |= nDelete;
    }
    return nDeleted;
}

[[gnu::always_inline]] inline Word ThinRowFirstBody(const Word* __restrict pAbove, const Word* __restrict pHere,
                                                 const Word* __restrict pBelow, int nWords, Word* __restrict pOut) {
    return ThinRow<true>(pAbove, pHere, pBelow, nWords, pOut);
}
[[gnu::always_inline]] inline Word ThinRowSecondBody(const Word* __restrict pAbove, const Word* __restrict pHere,
                                                  const Word* __restrict pBelow, int nWords, Word* __restrict pOut) {
    return ThinRow<false>(pAbove, pHere, pBelow, nWords, pOut);
}
VORLIX_TWIN(Word, ThinRowFirst,
            (const Word* __restrict pAbove, const Word* __restrict pHere, const Word* __restrict pBelow, int nWords,
             Word* __restrict pOut),
            (pAbove, pHere, pBelow, nWords, pOut))
VORLIX_TWIN(Word, ThinRowSecond,
            (const Word* __restrict pAbove, const Word* __restrict pHere, const Word* __restrict pBelow, int nWords,
             Word* __restrict pOut),
            (pAbove, pHere, pBelow, nWords, pOut))

// Thins the plane until a pass deletes nothing; returns the passes.
int Thin(BitPlane& plane, int nHeight) {
    const int nWords = plane.Words();
    // Words -1 and nWords of these rows stay clear, like the plane's.
    std::vector<Word> saved(static_cast<std::size_t>(nWords) + 2, 0);
    std::vector<Word> next(static_cast<std::size_t>(nWords) + 2, 0);
    const std::size_t nRowBytes = static_cast<std::size_t>(nWords) * sizeof(Word);
    // Sub-iteration in which row r last changed, at index r + 1; rows -1 and height never do.
    // Starting at -1 has every row looked at in the first two sub-iterations.
    std::vector<int> lastChange(static_cast<std::size_t>(nHeight) + 2, -1);

    int nPasses = 0;
    bool bPassDeleted = false;
    for (int nStep = 0;; ++nStep) {
        const bool bFirst = nStep % 2 == 0;
        // Whether saved holds row r - 1 as the sub-iteration found it (that row has changed).
        bool bSavedAbove = false;
        for (int r = 0; r < nHeight; ++r) {
            const int* pChange = &lastChange[static_cast<std::size_t>(r)];
            if (std::max({pChange[0], pChange[1], pChange[2]}) < nStep - 2) {
                bSavedAbove = false;
                continue;
            }
            const Word* pAbove = bSavedAbove ? saved.data() + 1 : plane.Row(r - 1);
            Word* pHere = plane.Row(r);
            const Word nDeleted =
                bFirst ? ThinRowFirst(pAbove, pHere, plane.Row(r + 1), nWords, next.data() + 1)
                       : ThinRowSecond(pAbove, pHere, plane.Row(r + 1), nWords, next.data() + 1);
            bSavedAbove = nDeleted != 0;
            if (nDeleted != 0) {
                std::memcpy(saved.data() + 1, pHere, nRowBytes);
                std::memcpy(pHere, next.data() + 1, nRowBytes);
                lastChange[static_cast<std::size_t>(r) + 1] = nStep;
                bPassDeleted = true;
            }
        }
        if (!bFirst) {
            ++nPasses;
            if (!bPassDeleted)
                return nPasses;
            bPassDeleted = false;
        }
    }
}

// A three-row operation, row by row: row r packed from rows r - 1, r and r + 1 of the current
// plane and unpacked into both planes. Row r + 1 is packed before row r is written, so every
// row is read as it was.
template <class RowOperation, class RowDone>
void ApplyRows(CFilterClass& filter, RowOperation operation, RowDone rowDone) {
    const int nWords = (WordsPerRow(filter.m_nWidth) + 3) / 4 * 4;
    const std::size_t nStride = static_cast<std::size_t>(nWords) + 2;
    // Slots 0 to 2 hold row r in slot r % 3, slot 3 the clear row outside the image, slot 4 the
    // output; word -1 and the words past the width stay clear.
    std::vector<Word> slots(5 * nStride, 0);
    auto slot = [&](int i) { return slots.data() + static_cast<std::size_t>(i) * nStride + 1; };
    auto pack = [&](int r) {
        PackRow(filter.m_pCurrent + filter.RowOffset(r), filter.m_nWidth, false, slot(r % 3));
    };
    const int nHeight = filter.m_nHeight;
    if (nHeight > 0)
        pack(0);
    for (int r = 0; r < nHeight; ++r) {
        if (r + 1 < nHeight)
            pack(r + 1);
        operation(r > 0 ? slot((r - 1) % 3) : slot(3), slot(r % 3),
                  r + 1 < nHeight ? slot((r + 1) % 3) : slot(3), nWords, slot(4));
        const std::size_t nRow = filter.RowOffset(r);
        UnpackRow(slot(4), filter.m_nWidth, false, filter.m_pResult + nRow,
                  filter.m_pCurrent + nRow);
        rowDone(r);
    }
}

} // namespace

void CFilterClass::HitOrMiss(const HitMissElement& element) {
    DropSegments();
    const ElementMasks masks = Masks(element);
    ApplyRows(
        *this,
        [&](const Word* pAbove, const Word* pHere, const Word* pBelow, int nWords, Word* pOut) {
            HitOrMissRow(pAbove, pHere, pBelow, nWords, masks, pOut);
        },
        [this](int r) { ClearMarkRow(r); });
}

void CFilterClass::InnerBoundary() {
    DropSegments();
    ApplyRows(*this, InnerBoundaryRow, [this](int r) { ClearMarkRow(r); });
}

int CFilterClass::Skeletonize() {
    DropSegments();
    BitPlane plane(*this, false);
    const int nPasses = Thin(plane, m_nHeight);
    for (int r = 0; r < m_nHeight; ++r) {
        plane.Unpack(r, false, *this);
        ClearMarkRow(r);
    }
    return nPasses;
}

int CFilterClass::Thicken() {
    DropSegments();
    BitPlane plane(*this, true);
    const int nPasses = Thin(plane, m_nHeight);
    for (int r = 0; r < m_nHeight; ++r) {
        plane.Unpack(r, true, *this);
        ClearMarkRow(r);
    }
    return nPasses;
}
