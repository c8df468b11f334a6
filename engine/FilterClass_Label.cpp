// Connected-component labelling.
//
// Segments are 4-connected non-zero pixels in rows >= 1 and columns >= 1; a neighbour in row 0 or
// column 0 counts as background, and row 0 and column 0 end as 0. Label p is shown as
// trunc(127.0 / p + 128.0) in double; with more than 255 provisional labels the segments are
// numbered 1..K in raster order of their first pixel instead. Written into the result plane and
// committed, after the count is reported.
//
// The labels are worked out on runs (maximal horizontal stretches of non-zero pixels) instead
// of pixels, with the same outcome:
// - First pass: a run's first pixel has a background left neighbour, so it takes the label of
//   the pixel above if that is foreground (outside row 0), else a new one; the rest of the run
//   takes the left label, which is the same. So a run takes the label of the run above its
//   first pixel, or a new one.
// - Merge scan for label l: only pixels with a neighbour of another label can merge anything,
//   and left and right neighbours lie in the same run. Along a run, whether its label currently
//   reads l cannot change during the scan for l (a merge into l is started by a pixel that reads
//   l, and no pixel of the run does before the run does), so of each stretch where two runs of
//   different labels touch vertically only the first pixel on each side matters: the lower
//   run's first pixel looks up, the upper run's first pixel looks down. These contacts, in
//   raster order (the up look before the down look at one pixel), replay the scan exactly, and
//   rewriting a value over the plane becomes rewriting it in a table of at most 255 labels.
// - More than 255 provisional labels: a union-find over the provisional labels numbers the
//   segments in raster order of their first pixel (the smallest provisional label of a segment
//   is its first run).
// - The same union-find, kept up with either way, gives the segment numbers that the runs keep
//   after the labelling (SegmentAt): the segment's first run in raster order starts a new label,
//   as no foreground lies above its first pixel, and every other label of the segment is made
//   later, so numbering the roots (the smallest labels) in order numbers the segments in raster
//   order of their first pixel.
//
// The first pass keeps only two rows of runs: it packs each row into bits (64 pixels to a word,
// engine/BitRows.h), finds the runs by scanning the bits, finds the runs above a column by
// counting run starts instead of searching, and stores each run's label in raster order. Once
// the labels are resolved into grey levels and the count is reported, a second pass finds the
// runs again in the stored bits and paints them into the result and the current plane at once.
// The bits, the runs' labels and where each row's runs begin stay for the segment numbers.

#include "engine/BitRows.h"
#include "engine/FilterClass.h"
#include "engine/LabelScratch.h"
#include "engine/RowLoops.h"

#include "platform/core/MessageBox.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxByteLabels = 255;

BYTE GrayOfLabel(int p) {
    if (p == 0)
        return 0;
    return static_cast<BYTE>(static_cast<int>(127.0 / p + 128.0));
}

int Find(int* parent, int x) {
    while (parent[x] != x) {
        int& px = parent[x];
        px = parent[px];
        x = px;
    }
    return x;
}

// Runs of the row starting at or before column c (c < 64 * words).
template <class RunRow>
inline int RunsUpTo(const RunRow& row, int c) {
    const std::uint64_t nUpTo = (std::uint64_t{2} << (c % 64)) - 1; // bits 0..c % 64; all at 63
    return row.before[static_cast<std::size_t>(c / 64)] +
           std::popcount(row.starts[static_cast<std::size_t>(c / 64)] & nUpTo);
}

// Writes v into pRow[nStart, nEnd) eight bytes a store, and clears the eight bytes from nEnd:
// writes up to 15 bytes past nEnd. Runs painted left to right into a cleared row leave it right.
inline void PaintRun(BYTE* pRow, int nStart, int nEnd, BYTE v) {
    const std::uint64_t nPattern = 0x0101010101010101ull * v;
    for (int c = nStart; c < nEnd; c += 8)
        std::memcpy(pRow + c, &nPattern, sizeof nPattern);
    const std::uint64_t nZero = 0;
    std::memcpy(pRow + nEnd, &nZero, sizeof nZero);
}

// First pass over runs; rows 1..h-1, columns 1..w-1 (row 0 and column 0 count as background,
// so the row above row 1 has no runs). Apart from the joins, a run's label is picked without a
// branch on the pixels. Fills the scratch's runLabels, contacts (while there are at most 255
// labels) and parent; returns the number of provisional labels. Compiled for each set of row loops,
// for the popcount instruction.
[[gnu::always_inline]] inline int LabelFirstPassBody(LabelScratch& scratch, const CFilterClass& filter,
                                                     std::size_t nMostRuns) {
    LabelScratch::RunRow* pAbove = &scratch.above;
    LabelScratch::RunRow* pHere = &scratch.here;
    std::vector<LabelScratch::Contact>& contacts = scratch.contacts;
    const int nWords = WordsPerRow(filter.m_nWidth);
    const std::size_t nRowWords = static_cast<std::size_t>(nWords);
    auto bitsOf = [&](int r) { return scratch.bits.data() + static_cast<std::size_t>(r) * nRowWords; };
    int* const parent = scratch.parent.Reserve(nMostRuns + 2);
    int* const pRunLabels = scratch.runLabels.Reserve(nMostRuns);
    std::size_t nRuns = 0;
    parent[0] = 0;
    int nCounter = 0;
    const std::int64_t nWidth64 = filter.m_nWidth;
    std::size_t* const pRowBegin = scratch.rowBegin.data();
    pRowBegin[0] = 0;
    for (int r = 1; r < filter.m_nHeight; ++r) {
        pRowBegin[r] = nRuns;
        std::uint64_t* pBits = bitsOf(r);
        PackRow(filter.m_pCurrent + filter.RowOffset(r), filter.m_nWidth, false, pBits);
        if (nWords > 0)
            pBits[0] &= ~std::uint64_t{1};
        LabelScratch::RunRow& here = *pHere;
        const LabelScratch::RunRow& above = *pAbove;
        const std::uint64_t* pAboveBits = r > 1 ? bitsOf(r - 1) : nullptr;
        std::uint64_t nCarry = 0;
        int nBefore = 0;
        for (int k = 0; k < nWords; ++k) {
            const std::uint64_t w = pBits[k];
            const std::uint64_t nStarts = w & ~((w << 1) | nCarry);
            here.starts[static_cast<std::size_t>(k)] = nStarts;
            here.before[static_cast<std::size_t>(k)] = nBefore;
            nBefore += std::popcount(nStarts);
            nCarry = w >> 63;
        }
        std::size_t nHere = 1;
        ForEachRun(pBits, nWords, [&](int nStart, int nEnd) __attribute__((always_inline)) {
            // Above runs 1..nFirst start at or before nStart; those up to nLast before nEnd.
            const bool bAbove =
                pAboveBits && ((pAboveBits[static_cast<std::size_t>(nStart / 64)] >> (nStart % 64)) & 1) != 0;
            const int nFirst = pAboveBits ? RunsUpTo(above, nStart) : 0;
            const int nLast = pAboveBits ? RunsUpTo(above, nEnd - 1) : 0;
            const int nNew = nCounter + 1;
            parent[nNew] = nNew;
            const int nLabel = bAbove ? above.labels[static_cast<std::size_t>(nFirst)] : nNew;
            nCounter += bAbove ? 0 : 1;
            // The run over nStart gave the label; the others that start inside this run join it
            // (the smaller root wins, as in Unite).
            int nRoot = -1;
            for (int j = nFirst + 1; j <= nLast; ++j) {
                const int nOther = above.labels[static_cast<std::size_t>(j)];
                if (nOther == nLabel)
                    continue;
                if (nRoot < 0)
                    nRoot = Find(parent, nLabel);
                const int nOtherRoot = Find(parent, nOther);
                if (nOtherRoot < nRoot) {
                    parent[nRoot] = nOtherRoot;
                    nRoot = nOtherRoot;
                } else if (nRoot < nOtherRoot) {
                    parent[nOtherRoot] = nRoot;
                }
                if (nCounter > kMaxByteLabels)
                    continue;
                const std::int64_t nColumn = above.first[static_cast<std::size_t>(j)];
                const std::int64_t nPosAbove = (r - 1) * nWidth64 + nColumn;
                const std::int64_t nPosHere = r * nWidth64 + nColumn;
                contacts.push_back({nPosAbove * 2 + 1, nOther, nLabel});
                contacts.push_back({nPosHere * 2 + 0, nLabel, nOther});
            }
            here.first[nHere] = nStart;
            here.labels[nHere] = nLabel;
            ++nHere;
            pRunLabels[nRuns++] = nLabel;
        });
        std::swap(pAbove, pHere);
    }
    pRowBegin[std::max(filter.m_nHeight, 1)] = nRuns;
    return nCounter;
}

VORLIX_TWIN(int, LabelFirstPass, (LabelScratch& scratch, const CFilterClass& filter, std::size_t nMostRuns),
            (scratch, filter, nMostRuns))

} // namespace

void CFilterClass::ReplaceLabel(int nFrom, int nTo) {
    if (nFrom < 0 || nFrom > 255)
        return;
    const BYTE nFromByte = static_cast<BYTE>(nFrom);
    const BYTE nToByte = static_cast<BYTE>(nTo & 0xFF);
    for (int r = 0; r < m_nHeight; ++r) {
        BYTE* pRow = m_pResult + RowOffset(r);
        for (int c = 0; c < m_nWidth; ++c)
            if (pRow[c] == nFromByte)
                pRow[c] = nToByte;
    }
}

void CFilterClass::LabelsToGray() {
    BYTE table[256];
    for (int p = 0; p < 256; ++p)
        table[p] = GrayOfLabel(p);
    MapResult(table);
}

std::string SegmentCountText(int nSegments) {
    return nSegments == 1 ? std::string("Es wurde insgesamt 1 Segment entdeckt")
                          : "Es wurden insgesamt " + std::to_string(nSegments) + " Segmente entdeckt";
}

void CFilterClass::LabelComponents() { Label(true); }

int CFilterClass::LabelAndCount() { return Label(false); }

int CFilterClass::Label(bool bShowCount) {
    if (!m_scratch)
        m_scratch = std::make_unique<LabelScratch>();
    LabelScratch& scratch = *m_scratch;
    std::vector<LabelScratch::Contact>& contacts = scratch.contacts;
    const int nWords = WordsPerRow(m_nWidth);
    const std::size_t nRowWords = static_cast<std::size_t>(nWords);
    scratch.bits.resize(static_cast<std::size_t>(m_nHeight) * nRowWords);
    auto bitsOf = [&](int r) { return scratch.bits.data() + static_cast<std::size_t>(r) * nRowWords; };
    // At most one run per two columns; a row's runs from index 1.
    const std::size_t nMostRunsInRow = static_cast<std::size_t>(m_nWidth / 2 + 1);
    for (LabelScratch::RunRow* pRow : {&scratch.above, &scratch.here}) {
        pRow->starts.assign(nRowWords, 0);
        pRow->before.assign(nRowWords + 1, 0);
        pRow->first.assign(nMostRunsInRow + 1, 0);
        pRow->labels.assign(nMostRunsInRow + 1, 0);
    }
    contacts.clear();
    scratch.rowBegin.assign(static_cast<std::size_t>(m_nHeight) + 2, 0);
    const int nCounter = LabelFirstPass(scratch, *this, static_cast<std::size_t>(m_nHeight) * nMostRunsInRow);
    const int* const parent = scratch.parent.Data();
    const int* const pRunLabels = scratch.runLabels.Data();

    // Segment numbers from the union-find: number[a] for provisional label a. The root of a set
    // is its smallest label, which comes before every other, so numbered in label order the roots
    // are numbered in raster order of their segments' first pixels. A label that is no root
    // points at a smaller label (joins and path halving only ever point downward), whose number
    // is known by then: no search.
    std::vector<int>& number = scratch.number;
    number.assign(static_cast<std::size_t>(nCounter) + 1, 0);
    int nNumbered = 0;
    for (std::size_t a = 1; a <= static_cast<std::size_t>(nCounter); ++a) {
        const auto nParent = static_cast<std::size_t>(parent[a]);
        number[a] = nParent == a ? ++nNumbered : number[nParent];
    }

    std::vector<BYTE>& gray = scratch.gray;
    gray.assign(static_cast<std::size_t>(nCounter) + 1, 0);
    std::vector<int>& label = scratch.label;
    label.assign(static_cast<std::size_t>(nCounter) + 1, 0);
    int nSegments = 0;
    if (nCounter <= kMaxByteLabels) {
        // Replay the merge passes on a table: value[a] is what the plane holds where the first
        // pass wrote label a.
        std::sort(contacts.begin(), contacts.end(),
                  [](const LabelScratch::Contact& a, const LabelScratch::Contact& b) {
                      return a.nOrder < b.nOrder;
                  });
        const int N = nCounter;
        int value[kMaxByteLabels + 1];
        for (int a = 0; a <= N; ++a)
            value[a] = a;
        nSegments = N;
        bool bMerged = true;
        while (bMerged && !contacts.empty()) {
            bMerged = false;
            for (int l = 1; l <= N && !contacts.empty(); ++l) {
                bool bMergedHere = false;
                for (const LabelScratch::Contact& contact : contacts) {
                    if (value[contact.nCentre] != l)
                        continue;
                    const int v = value[contact.nOther];
                    if (v == l)
                        continue;
                    for (int a = 1; a <= N; ++a)
                        if (value[a] == v)
                            value[a] = l;
                    --nSegments;
                    bMergedHere = true;
                }
                if (bMergedHere) {
                    bMerged = true;
                    // Contacts inside one segment stay inside it: drop them.
                    std::erase_if(contacts, [&](const LabelScratch::Contact& c) {
                        return value[c.nCentre] == value[c.nOther];
                    });
                }
            }
        }
        for (int a = 1; a <= N; ++a) {
            label[static_cast<std::size_t>(a)] = value[a];
            gray[static_cast<std::size_t>(a)] = GrayOfLabel(value[a]);
        }
        // The replayed merges join exactly the runs the union-find joins.
        assert(nSegments == nNumbered);
    } else {
        nSegments = nNumbered;
        BYTE grayOfNumber[256];
        for (int p = 0; p < 256; ++p)
            grayOfNumber[p] = GrayOfLabel(p);
        for (std::size_t a = 1; a <= static_cast<std::size_t>(nCounter); ++a) {
            label[a] = std::min(number[a], 255);
            gray[a] = grayOfNumber[label[a]];
        }
    }

    // The picture still shows the old image while the box is open. A result, not a warning.
    if (bShowCount)
        AfxMessageBox(SegmentCountText(nSegments), MB_OK | MB_ICONINFORMATION);

    // Second pass: the runs again, painted with their labels' grey levels into a row that may
    // be written past its end, then copied into the result plane and, committing, into the
    // current plane (whose marks are already 0, see MarksClear), as Commit would; the segments
    // it would drop are the new ones. Row 0 stays 0.
    assert(MarksClear());
    scratch.row.assign(static_cast<std::size_t>(m_nWidth) + 16, 0);
    BYTE* const pRow = scratch.row.data();
    auto store = [&](int r) {
        std::memcpy(m_pResult + RowOffset(r), pRow, static_cast<std::size_t>(m_nWidth));
        std::memcpy(m_pCurrent + RowOffset(r), pRow, static_cast<std::size_t>(m_nWidth));
    };
    if (m_nHeight > 0)
        store(0);
    std::size_t nRun = 0;
    for (int r = 1; r < m_nHeight; ++r) {
        std::memset(pRow, 0, scratch.row.size());
        ForEachRun(bitsOf(r), nWords, [&](int nStart, int nEnd) {
            PaintRun(pRow, nStart, nEnd, gray[static_cast<std::size_t>(pRunLabels[nRun++])]);
        });
        store(r);
    }
    scratch.bSegments = true;
    scratch.nSegments = nSegments;
    return nSegments;
}

bool CFilterClass::HasSegments() const { return m_scratch && m_scratch->bSegments; }

int CFilterClass::SegmentCount() const { return HasSegments() ? m_scratch->nSegments : 0; }

int CFilterClass::SegmentAt(int r, int c) const {
    const std::ptrdiff_t nRun = SegmentRunAt(r, c);
    return nRun < 0 ? 0 : m_scratch->number[static_cast<std::size_t>(m_scratch->runLabels.Data()[nRun])];
}

int CFilterClass::LabelAt(int r, int c) const {
    const std::ptrdiff_t nRun = SegmentRunAt(r, c);
    return nRun < 0 ? 0 : m_scratch->label[static_cast<std::size_t>(m_scratch->runLabels.Data()[nRun])];
}

std::ptrdiff_t CFilterClass::SegmentRunAt(int r, int c) const {
    assert(r >= 0 && r < m_nHeight && c >= 0 && c < m_nWidth);
    if (!HasSegments() || r == 0)
        return -1;
    const LabelScratch& scratch = *m_scratch;
    const std::size_t nRowWords = static_cast<std::size_t>(WordsPerRow(m_nWidth));
    const std::uint64_t* const pBits = scratch.bits.data() + static_cast<std::size_t>(r) * nRowWords;
    const auto nWord = static_cast<std::size_t>(c / 64);
    if (((pBits[nWord] >> (c % 64)) & 1) == 0)
        return -1;
    // c lies in the run that starts last at or before it: count the run starts up to c.
    std::size_t nRun = scratch.rowBegin[static_cast<std::size_t>(r)];
    std::uint64_t nCarry = 0;
    for (std::size_t k = 0; k <= nWord; ++k) {
        const std::uint64_t w = pBits[k];
        std::uint64_t nStarts = w & ~((w << 1) | nCarry);
        if (k == nWord)
            nStarts &= (std::uint64_t{2} << (c % 64)) - 1;
        nRun += static_cast<std::size_t>(std::popcount(nStarts));
        nCarry = w >> 63;
    }
    return static_cast<std::ptrdiff_t>(nRun) - 1;
}

void CFilterClass::GetSegmentRuns(int r, std::vector<SegmentRun>& runs) const {
    assert(r >= 0 && r < m_nHeight);
    runs.clear();
    if (!HasSegments() || r == 0)
        return;
    const LabelScratch& scratch = *m_scratch;
    const int nWords = WordsPerRow(m_nWidth);
    const std::uint64_t* const pBits = scratch.bits.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(nWords);
    const int* const pRunLabels = scratch.runLabels.Data();
    std::size_t nRun = scratch.rowBegin[static_cast<std::size_t>(r)];
    ForEachRun(pBits, nWords, [&](int nStart, int nEnd) {
        runs.push_back(SegmentRun{nStart, std::min(nEnd, m_nWidth),
                                  scratch.number[static_cast<std::size_t>(pRunLabels[nRun++])]});
    });
}
