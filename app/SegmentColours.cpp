#include "app/SegmentColours.h"

#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// How far apart (in rows and in columns) two pixels of different segments make them neighbours.
constexpr int g_nReach = 2;

// The runs of row r, or none beyond the last row.
void ReadRuns(const CFilterClass& image, int r, std::vector<SegmentRun>& runs) {
    if (r < image.m_nHeight)
        image.GetSegmentRuns(r, runs);
    else
        runs.clear();
}

// Calls fn(a, b) for every two runs of different segments that come within reach of each other,
// the smaller segment number first; a pair of segments may come several times. Within a row
// only runs next to each other can (another run between them puts them further apart); between
// two rows, runs whose columns, widened by the reach, overlap.
template <typename Fn>
void ForEachNeighbourPair(const CFilterClass& image, Fn fn) {
    const auto note = [&fn](int a, int b) {
        if (a < b)
            fn(a, b);
        else if (b < a)
            fn(b, a);
    };
    std::array<std::vector<SegmentRun>, g_nReach + 1> rows;
    for (int i = 0; i <= g_nReach; ++i)
        ReadRuns(image, i, rows[static_cast<std::size_t>(i)]);
    for (int r = 0; r < image.m_nHeight; ++r) {
        const std::vector<SegmentRun>& here = rows[0];
        for (std::size_t i = 1; i < here.size(); ++i)
            if (here[i].nStart - (here[i - 1].nEnd - 1) <= g_nReach)
                note(here[i - 1].nSegment, here[i].nSegment);
        for (int d = 1; d <= g_nReach; ++d) {
            const std::vector<SegmentRun>& below = rows[static_cast<std::size_t>(d)];
            std::size_t nFirst = 0;
            for (const SegmentRun& a : here) {
                // Runs below that end before a's reach begins stay behind for every later a too.
                while (nFirst < below.size() && below[nFirst].nEnd - 1 + g_nReach < a.nStart)
                    ++nFirst;
                for (std::size_t k = nFirst; k < below.size() && below[k].nStart <= a.nEnd - 1 + g_nReach; ++k)
                    note(a.nSegment, below[k].nSegment);
            }
        }
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        ReadRuns(image, r + 1 + g_nReach, rows.back());
    }
}

} // namespace

std::vector<BYTE> SegmentColourIndices(const CFilterClass& image) {
    const int nSegments = image.SegmentCount();
    if (nSegments <= 0)
        return {};
    // Each segment's smaller neighbours, in one array ordered by segment: counted first, then
    // filled, so that the memory is one number for each pair found and one for each segment.
    std::vector<std::uint32_t> first(static_cast<std::size_t>(nSegments) + 2, 0);
    ForEachNeighbourPair(image, [&](int, int b) { ++first[static_cast<std::size_t>(b) + 1]; });
    for (std::size_t n = 1; n < first.size(); ++n)
        first[n] += first[n - 1];
    std::vector<int> smaller(first.back());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    ForEachNeighbourPair(image, [&](int a, int b) { smaller[next[static_cast<std::size_t>(b)]++] = a; });

    std::vector<BYTE> colour(static_cast<std::size_t>(nSegments) + 1, 0);
    for (int b = 1; b <= nSegments; ++b) {
        unsigned nTaken = 0;
        for (std::uint32_t i = first[static_cast<std::size_t>(b)]; i < first[static_cast<std::size_t>(b) + 1]; ++i)
            nTaken |= 1u << colour[static_cast<std::size_t>(smaller[i])];
        const int nStart = (b - 1) % g_nSegmentColours;
        int nChosen = nStart;
        for (int k = 0; k < g_nSegmentColours; ++k) {
            const int i = (nStart + k) % g_nSegmentColours;
            if ((nTaken & (1u << i)) == 0) {
                nChosen = i;
                break;
            }
        }
        colour[static_cast<std::size_t>(b)] = static_cast<BYTE>(nChosen);
    }
    return colour;
}

vorlix::Dib SegmentPicture(const CFilterClass& image) {
    vorlix::Dib picture;
    picture.width = image.m_nWidth;
    picture.height = image.m_nHeight;
    picture.bitsPerPixel = 8;
    picture.palette.push_back(RGBQUAD{0, 0, 0, 0});
    for (const COLORREF clr : g_clrSegments)
        picture.palette.push_back(RGBQUAD{GetBValue(clr), GetGValue(clr), GetRValue(clr), 0});
    picture.bits.assign(picture.Stride() * static_cast<std::size_t>(picture.height), 0);
    const std::vector<BYTE> colour = SegmentColourIndices(image);
    if (colour.empty())
        return picture;
    std::vector<SegmentRun> runs;
    for (int r = 1; r < image.m_nHeight; ++r) {
        BYTE* pRow = picture.bits.data() + static_cast<std::size_t>(r) * picture.Stride();
        ReadRuns(image, r, runs);
        for (const SegmentRun& run : runs)
            std::fill(pRow + run.nStart, pRow + run.nEnd, static_cast<BYTE>(1 + colour[static_cast<std::size_t>(run.nSegment)]));
    }
    return picture;
}
