// Connected-component labelling.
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
// - More than 255 provisional labels: a union-find over the runs numbers the segments in raster
//   order of their first pixel (the smallest provisional label of a segment is its first run).
// - The same union-find, kept up with either way, gives the segment numbers that the runs keep
//   after the labelling (SegmentAt): the segment's first run in raster order starts a new label,
//   as no foreground lies above its first pixel, and every other label of the segment is made
//   later, so numbering the roots (the smallest labels) in order numbers the segments in raster
//   order of their first pixel.

#include "engine/FilterClass.h"
#include "engine/FilterClassInternal.h"

#include "platform/core/MessageBox.h"

#include <algorithm>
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

int Find(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        int& px = parent[static_cast<std::size_t>(x)];
        px = parent[static_cast<std::size_t>(px)];
        x = px;
    }
    return x;
}

// Joins two sets; the smaller label becomes the root.
void Unite(std::vector<int>& parent, int a, int b) {
    a = Find(parent, a);
    b = Find(parent, b);
    if (a < b)
        parent[static_cast<std::size_t>(b)] = a;
    else if (b < a)
        parent[static_cast<std::size_t>(a)] = b;
}

// Column indices where the foreground state changes in columns 1..w-1 of a row; column 0 and
// the end of the row count as background. Returns how many were written.
int RunEdges(const BYTE* pRow, int nWidth, int* pEdges) {
    int n = 0;
    int nPrev = 0;
    for (int c = 1; c < nWidth; ++c) {
        const int nHere = pRow[c] != 0;
        pEdges[n] = c;
        n += nHere ^ nPrev;
        nPrev = nHere;
    }
    if (nPrev)
        pEdges[n++] = nWidth;
    return n;
}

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

void CFilterClass::LabelComponents() {
    if (!m_scratch)
        m_scratch = std::make_unique<Scratch>();
    Scratch& scratch = *m_scratch;
    std::vector<Scratch::Run>& runs = scratch.runs;
    std::vector<Scratch::Contact>& contacts = scratch.contacts;
    std::vector<int>& parent = scratch.parent;
    // At most one run per two columns; reserving that much once spares the copies of growing
    // (the pages are only touched as runs arrive).
    const std::size_t nMostRuns =
        static_cast<std::size_t>(m_nHeight > 1 ? m_nHeight - 1 : 0) * static_cast<std::size_t>(m_nWidth / 2 + 1);
    runs.clear();
    runs.reserve(nMostRuns);
    scratch.rowBegin.assign(static_cast<std::size_t>(m_nHeight) + 1, 0);
    contacts.clear();
    parent.assign(1, 0);
    parent.reserve(nMostRuns + 1);
    scratch.edges.resize(static_cast<std::size_t>(m_nWidth) + 2);

    for (int r = 0; r < m_nHeight; ++r)
        std::memset(m_pResult + RowOffset(r), 0, static_cast<std::size_t>(m_nWidth));

    // First pass over runs; rows 1..h-1, columns 1..w-1.
    int nCounter = 0;
    std::size_t nAboveBegin = 0;
    std::size_t nAboveEnd = 0;
    const std::int64_t nWidth64 = m_nWidth;
    for (int r = 1; r < m_nHeight; ++r) {
        scratch.rowBegin[static_cast<std::size_t>(r)] = runs.size();
        const int nEdges = RunEdges(m_pCurrent + RowOffset(r), m_nWidth, scratch.edges.data());
        const std::size_t nRowBegin = runs.size();
        std::size_t u = nAboveBegin;
        for (int e = 0; e < nEdges; e += 2) {
            const int nStart = scratch.edges[static_cast<std::size_t>(e)];
            const int nEnd = scratch.edges[static_cast<std::size_t>(e) + 1];
            while (u < nAboveEnd && runs[u].nEnd <= nStart)
                ++u;
            int nLabel = 0;
            if (u < nAboveEnd && runs[u].nStart <= nStart) {
                nLabel = runs[u].nLabel;
            } else {
                nLabel = ++nCounter;
                parent.push_back(nLabel);
            }
            for (std::size_t k = u; k < nAboveEnd && runs[k].nStart < nEnd; ++k) {
                const int nAbove = runs[k].nLabel;
                if (nAbove == nLabel)
                    continue;
                Unite(parent, nAbove, nLabel);
                if (nCounter > kMaxByteLabels)
                    continue;
                const std::int64_t nColumn = std::max<int>(runs[k].nStart, nStart);
                const std::int64_t nPosAbove = (r - 1) * nWidth64 + nColumn;
                const std::int64_t nPosHere = r * nWidth64 + nColumn;
                contacts.push_back({nPosAbove * 2 + 1, nAbove, nLabel});
                contacts.push_back({nPosHere * 2 + 0, nLabel, nAbove});
            }
            runs.push_back({nStart, nEnd, nLabel});
        }
        nAboveBegin = nRowBegin;
        nAboveEnd = runs.size();
    }
    if (m_nHeight > 0)
        scratch.rowBegin[static_cast<std::size_t>(m_nHeight)] = runs.size();

    // Segment numbers from the union-find: number[a] for provisional label a.
    std::vector<int>& number = scratch.number;
    number.assign(parent.size(), 0);
    int nNumbered = 0;
    for (std::size_t a = 1; a < parent.size(); ++a) {
        const int nRoot = Find(parent, static_cast<int>(a));
        if (nRoot == static_cast<int>(a))
            number[a] = ++nNumbered;
        else
            number[a] = number[static_cast<std::size_t>(nRoot)];
    }

    BYTE gray[kMaxByteLabels + 1] = {};
    int nSegments = 0;
    const bool bByteLabels = nCounter <= kMaxByteLabels;
    if (bByteLabels) {
        // Replay the merge passes on a table: value[a] is what the plane holds where the first
        // pass wrote label a.
        std::sort(contacts.begin(), contacts.end(),
                  [](const Scratch::Contact& a, const Scratch::Contact& b) { return a.nOrder < b.nOrder; });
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
                for (const Scratch::Contact& contact : contacts) {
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
                    std::erase_if(contacts, [&](const Scratch::Contact& c) {
                        return value[c.nCentre] == value[c.nOther];
                    });
                }
            }
        }
        for (int a = 1; a <= N; ++a)
            gray[a] = GrayOfLabel(value[a]);
        // The replayed merges join exactly the runs the union-find joins.
        assert(nSegments == nNumbered);
    } else {
        nSegments = nNumbered;
    }

    for (int r = 1; r < m_nHeight; ++r) {
        BYTE* pRow = m_pResult + RowOffset(r);
        for (std::size_t i = scratch.rowBegin[static_cast<std::size_t>(r)];
             i < scratch.rowBegin[static_cast<std::size_t>(r) + 1]; ++i) {
            Scratch::Run& run = runs[i];
            const int nNumber = number[static_cast<std::size_t>(run.nLabel)];
            BYTE nGray = 0;
            if (bByteLabels)
                nGray = gray[run.nLabel];
            else
                nGray = GrayOfLabel(std::min(nNumber, 255));
            std::memset(pRow + run.nStart, nGray, static_cast<std::size_t>(run.nEnd - run.nStart));
            run.nLabel = nNumber;
        }
    }

    // The picture still shows the old image while the box is open. A result, not a warning.
    char text[96];
    if (nSegments == 1)
        std::snprintf(text, sizeof text, "Es wurde insgesamt 1 Segment entdeckt");
    else
        std::snprintf(text, sizeof text, "Es wurden insgesamt %d Segmente entdeckt", nSegments);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    Commit();
    scratch.bSegments = true;
    scratch.nSegments = nSegments;
}

bool CFilterClass::HasSegments() const { return m_scratch && m_scratch->bSegments; }

int CFilterClass::SegmentCount() const { return HasSegments() ? m_scratch->nSegments : 0; }

int CFilterClass::SegmentAt(int r, int c) const {
    assert(r >= 0 && r < m_nHeight && c >= 0 && c < m_nWidth);
    if (!HasSegments() || r == 0)
        return 0;
    const Scratch& scratch = *m_scratch;
    const auto pBegin = scratch.runs.begin() + static_cast<std::ptrdiff_t>(scratch.rowBegin[static_cast<std::size_t>(r)]);
    const auto pEnd = scratch.runs.begin() + static_cast<std::ptrdiff_t>(scratch.rowBegin[static_cast<std::size_t>(r) + 1]);
    // The first run of the row that ends after c; it holds c when it starts at or before it.
    const auto pRun = std::upper_bound(pBegin, pEnd, c, [](int nColumn, const Scratch::Run& run) { return nColumn < run.nEnd; });
    return pRun != pEnd && pRun->nStart <= c ? pRun->nLabel : 0;
}

void CFilterClass::GetSegmentRuns(int r, std::vector<SegmentRun>& runs) const {
    assert(r >= 0 && r < m_nHeight);
    runs.clear();
    if (!HasSegments() || r == 0)
        return;
    const Scratch& scratch = *m_scratch;
    for (std::size_t i = scratch.rowBegin[static_cast<std::size_t>(r)]; i < scratch.rowBegin[static_cast<std::size_t>(r) + 1]; ++i) {
        const Scratch::Run& run = scratch.runs[i];
        runs.push_back(SegmentRun{run.nStart, run.nEnd, run.nLabel});
    }
}

void CFilterClass::DropSegments() {
    if (m_scratch)
        m_scratch->bSegments = false;
}
