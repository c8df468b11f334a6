#include "app/SegmentColours.h"

#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// How far apart (in rows and in columns) two pixels of different segments make them neighbours.
constexpr int g_nNeighbourReach = 2;
// The pairs found are sorted and made unique whenever this many have come together, so that a
// long border between two segments costs one entry, not one per pixel.
constexpr std::size_t g_nPairsBeforeCompacting = std::size_t{1} << 20;

// A pair of neighbouring segments a < b, ordered by b first: the colours are given in the order
// of b, each looking at its smaller neighbours a.
struct NeighbourPair {
    int b;
    int a;
    friend auto operator<=>(const NeighbourPair&, const NeighbourPair&) = default;
};

void Compact(std::vector<NeighbourPair>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

// The segment numbers of row r, with g_nNeighbourReach zeros on either side (padding, so that
// the look around a pixel needs no bounds); a row beyond the image is all zeros.
void ReadSegmentRow(const CFilterClass& image, int r, std::vector<int>& row) {
    std::fill(row.begin(), row.end(), 0);
    if (r >= image.m_nHeight)
        return;
    for (int c = 0; c < image.m_nWidth; ++c)
        row[static_cast<std::size_t>(c + g_nNeighbourReach)] = image.SegmentAt(r, c);
}

} // namespace

std::vector<BYTE> SegmentColourIndices(const CFilterClass& image) {
    const int nSegments = image.SegmentCount();
    if (nSegments <= 0)
        return {};
    const int w = image.m_nWidth;
    const std::size_t nPadded = static_cast<std::size_t>(w + 2 * g_nNeighbourReach);
    // Rows r, r + 1 and r + 2 in turn: each pixel looks at the pixels after it within its reach
    // (the rest of its own row, the two rows below), which finds every neighbouring pair once
    // from its earlier pixel.
    std::array<std::vector<int>, g_nNeighbourReach + 1> rows;
    for (int i = 0; i <= g_nNeighbourReach; ++i) {
        rows[static_cast<std::size_t>(i)].resize(nPadded);
        ReadSegmentRow(image, i, rows[static_cast<std::size_t>(i)]);
    }
    std::vector<NeighbourPair> pairs;
    NeighbourPair last{0, 0};
    const auto note = [&](int a, int b) {
        if (b == 0 || b == a)
            return;
        const NeighbourPair pair{std::max(a, b), std::min(a, b)};
        if (pair == last)
            return;
        last = pair;
        pairs.push_back(pair);
        if (pairs.size() >= g_nPairsBeforeCompacting && pairs.size() == pairs.capacity())
            Compact(pairs);
    };
    for (int r = 0; r < image.m_nHeight; ++r) {
        const std::vector<int>& here = rows[0];
        for (int c = 0; c < w; ++c) {
            const std::size_t x = static_cast<std::size_t>(c + g_nNeighbourReach);
            const int a = here[x];
            if (a == 0)
                continue;
            for (int dc = 1; dc <= g_nNeighbourReach; ++dc)
                note(a, here[x + static_cast<std::size_t>(dc)]);
            for (int dr = 1; dr <= g_nNeighbourReach; ++dr)
                for (int dc = -g_nNeighbourReach; dc <= g_nNeighbourReach; ++dc)
                    note(a, rows[static_cast<std::size_t>(dr)][static_cast<std::size_t>(static_cast<int>(x) + dc)]);
        }
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        ReadSegmentRow(image, r + 1 + g_nNeighbourReach, rows.back());
    }
    Compact(pairs);

    std::vector<BYTE> colour(static_cast<std::size_t>(nSegments) + 1, 0);
    auto pair = pairs.begin();
    for (int b = 1; b <= nSegments; ++b) {
        unsigned nTaken = 0;
        for (; pair != pairs.end() && pair->b == b; ++pair)
            nTaken |= 1u << colour[static_cast<std::size_t>(pair->a)];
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
    for (int r = 1; r < image.m_nHeight; ++r) {
        BYTE* pRow = picture.bits.data() + static_cast<std::size_t>(r) * picture.Stride();
        for (int c = 1; c < image.m_nWidth; ++c)
            if (const int n = image.SegmentAt(r, c); n > 0)
                pRow[c] = static_cast<BYTE>(1 + colour[static_cast<std::size_t>(n)]);
    }
    return picture;
}
