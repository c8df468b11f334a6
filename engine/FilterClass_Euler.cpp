// The Euler number: segments minus holes.
//
// Both are counted on runs (maximal horizontal stretches of one kind of pixel), row by row, with
// labels kept only for the runs of the row above: a component that has no run in the row above
// can meet nothing any more. A run that meets nothing above starts a component, and a run that
// meets several joins them, so the count is components started minus joins; at the end of a
// row the labels are renumbered, so the tables stay as small as a row.
//
// Both on one picture, the picture as LabelComponents sees it: a pixel of row 0 or column 0
// counts as background whatever its value.
// - Segments: runs of non-zero pixels in rows >= 1 and columns >= 1, joined when they share a
//   column in neighbouring rows (4-connected), as LabelComponents counts them.
// - Holes: runs of background over the whole image, joined when their columns overlap or meet
//   at a corner (8-connected). A run that touches an edge of the image joins the outside, a
//   component of its own that is never counted, so what remains are the holes. Row 0 and
//   column 0 are background and lie on an edge, so they belong to the outside.

#include "engine/BitRows.h"
#include "engine/FilterClass.h"

#include "platform/core/MessageBox.h"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Word = std::uint64_t;

struct Run {
    int nStart; // first column
    int nEnd;   // one past the last column
};

// The runs of set bits in the packed row, left to right.
void SetRuns(const Word* pWords, int nWords, std::vector<Run>& runs) {
    runs.clear();
    ForEachRun(pWords, nWords, [&](int nStart, int nEnd) { runs.push_back({nStart, nEnd}); });
}

// Components of runs, one row after the other. The runs of the row above carry labels
// 0, 1, ...; a union-find over those labels is all that is kept.
class RunComponents {
public:
    // nReach 0: runs of neighbouring rows join when they share a column; 1: also at a corner.
    // With bOutside, label 0 is the outside, which runs touching an edge join; it is a component
    // of its own that is never counted.
    RunComponents(int nReach, bool bOutside) : m_nReach(nReach), m_bOutside(bOutside) {
        m_nAboveLabels = bOutside ? 1 : 0;
    }

    // The runs of the next row; bEdgeRow when the whole row lies on an edge of the image.
    // A run that meets nothing above starts a component; one that meets several components
    // joins them into one.
    void AddRow(const std::vector<Run>& runs, bool bEdgeRow, int nWidth) {
        const std::size_t nRuns = runs.size();
        m_parent.resize(static_cast<std::size_t>(m_nAboveLabels));
        for (int i = 0; i < m_nAboveLabels; ++i)
            m_parent[static_cast<std::size_t>(i)] = i;
        // Per run: a root among the labels above, or -1 for a new component.
        m_root.resize(nRuns);

        std::size_t j0 = 0;
        const std::size_t nAbove = m_above.size();
        for (std::size_t i = 0; i < nRuns; ++i) {
            const Run& run = runs[i];
            int nRoot = -1;
            auto meet = [&](int nLabel) {
                int a = Find(nLabel);
                if (nRoot < 0) {
                    nRoot = a;
                } else if (a != nRoot) {
                    // The smaller label becomes the root, so the outside stays one.
                    if (a < nRoot)
                        std::swap(a, nRoot);
                    m_parent[static_cast<std::size_t>(a)] = nRoot;
                    ++m_nJoins;
                }
            };
            if (m_bOutside && (bEdgeRow || run.nStart == 0 || run.nEnd == nWidth))
                meet(0);
            while (j0 < nAbove && m_above[j0].nEnd + m_nReach <= run.nStart)
                ++j0;
            for (std::size_t j = j0; j < nAbove && m_above[j].nStart < run.nEnd + m_nReach; ++j)
                meet(m_aboveLabel[j]);
            m_nNew += nRoot < 0;
            m_root[i] = nRoot;
        }

        // Renumber: the components this row's runs belong to become labels 0, 1, ... (the
        // outside stays 0).
        m_number.assign(static_cast<std::size_t>(m_nAboveLabels), -1);
        int nNext = 0;
        if (m_bOutside)
            m_number[static_cast<std::size_t>(Find(0))] = nNext++;
        m_aboveLabel.resize(nRuns);
        for (std::size_t i = 0; i < nRuns; ++i) {
            if (m_root[i] < 0) {
                m_aboveLabel[i] = nNext++;
                continue;
            }
            int& nNumber = m_number[static_cast<std::size_t>(Find(m_root[i]))];
            if (nNumber < 0)
                nNumber = nNext++;
            m_aboveLabel[i] = nNumber;
        }
        m_above.assign(runs.begin(), runs.end());
        m_nAboveLabels = nNext;
    }

    // Components started minus components joined: those other than the outside.
    std::int64_t Count() const { return m_nNew - m_nJoins; }

private:
    int Find(int x) {
        while (m_parent[static_cast<std::size_t>(x)] != x) {
            int& nParent = m_parent[static_cast<std::size_t>(x)];
            nParent = m_parent[static_cast<std::size_t>(nParent)];
            x = nParent;
        }
        return x;
    }

    int m_nReach;
    bool m_bOutside;
    std::int64_t m_nNew = 0;
    std::int64_t m_nJoins = 0;
    std::vector<Run> m_above;
    std::vector<int> m_aboveLabel;
    int m_nAboveLabels = 0;
    std::vector<int> m_parent;
    std::vector<int> m_root;
    std::vector<int> m_number;
};

} // namespace

EulerCount CFilterClass::EulerNumber() const {
    const int nWords = WordsPerRow(m_nWidth);
    std::vector<Word> words(static_cast<std::size_t>(nWords));
    std::vector<Run> foreground, segmentRuns, background;
    RunComponents segments(0, false);
    RunComponents holes(1, true);
    for (int r = 0; r < m_nHeight; ++r) {
        // The foreground as the labelling sees it: nothing in row 0 or column 0.
        segmentRuns.clear();
        if (r > 0) {
            PackRow(m_pCurrent + RowOffset(r), m_nWidth, false, words.data());
            SetRuns(words.data(), nWords, foreground);
            for (const Run& run : foreground)
                if (run.nEnd > 1)
                    segmentRuns.push_back({run.nStart > 1 ? run.nStart : 1, run.nEnd});
            segments.AddRow(segmentRuns, false, m_nWidth);
        }

        // Background runs are the gaps between those foreground runs.
        background.clear();
        int nFrom = 0;
        for (const Run& run : segmentRuns) {
            if (run.nStart > nFrom)
                background.push_back({nFrom, run.nStart});
            nFrom = run.nEnd;
        }
        if (nFrom < m_nWidth)
            background.push_back({nFrom, m_nWidth});
        holes.AddRow(background, r == 0 || r == m_nHeight - 1, m_nWidth);
    }
    return {segments.Count(), holes.Count()};
}

std::string CFilterClass::EulerNumberText() const {
    const EulerCount count = EulerNumber();
    return "Die Eulerzahl ist " + std::to_string(count.Euler()) + " (" + std::to_string(count.nSegments) +
           (count.nSegments == 1 ? " Segment, " : " Segmente, ") + std::to_string(count.nHoles) +
           (count.nHoles == 1 ? " Loch)" : " Löcher)");
}

void CFilterClass::ShowEulerNumber() const { AfxMessageBox(EulerNumberText(), MB_OK | MB_ICONINFORMATION); }
