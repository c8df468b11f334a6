// The segments' colours as a model: every pixel of a segment in its segment's colour and the
// background black (a literal picture), the colour a segment takes when a neighbour holds the
// one in turn or when its neighbours hold all twelve, and random pictures against the rule
// worked out pair by pair.

#include "app/SegmentColours.h"
#include "engine/FilterClass.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Picture {
    int nWidth;
    int nHeight;
    std::vector<BYTE> pixels;
};

// The working image of the picture after "Komponentenerkennung" (its message answered).
std::unique_ptr<CFilterClass> Labelled(const Picture& picture) {
    BITMAP bm{};
    bm.bmWidth = picture.nWidth;
    bm.bmHeight = picture.nHeight;
    bm.bmWidthBytes = static_cast<LONG>(vorlix::Dib::StrideFor(picture.nWidth, 8));
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    auto image = std::make_unique<CFilterClass>(picture.nHeight, picture.nWidth, picture.pixels.data(), &bm);
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });
    image->LabelComponents();
    AfxSetMessageBoxHandler(previous);
    return image;
}

// Picture rows as text: '#' a foreground pixel (9), '.' background.
Picture FromRows(const std::vector<std::string>& rows) {
    Picture picture{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows)
        for (const char ch : row)
            picture.pixels.push_back(ch == '#' ? 9 : 0);
    return picture;
}

// The indices of the picture the view shows, as rows of digits (index 10 and above as letters).
std::vector<std::string> Indices(const vorlix::Dib& dib) {
    std::vector<std::string> rows;
    for (int r = 0; r < dib.height; ++r) {
        std::string row;
        for (int c = 0; c < dib.width; ++c) {
            const int n = dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)];
            row += static_cast<char>(n < 10 ? '0' + n : 'a' + n - 10);
        }
        rows.push_back(row);
    }
    return rows;
}

// A 2 x 2 block (1), a pair one crack of background to its right (2), a pixel touching both at a
// corner (3), a pixel far off (4); row 0 and column 0 hold foreground that the labelling counts
// as background.
TEST(SegmentColours, EachSegmentInItsColourOnBlack) {
    const auto image = Labelled(FromRows({
        ".....#....",
        ".##.......",
        ".##.##....",
        "#..#......",
        "........#.",
    }));
    ASSERT_EQ(image->SegmentCount(), 4);
    EXPECT_EQ(SegmentColourIndices(*image), (std::vector<BYTE>{0, 0, 1, 2, 3}));
    const vorlix::Dib dib = SegmentPicture(*image);
    EXPECT_EQ(dib.width, 10);
    EXPECT_EQ(dib.height, 5);
    EXPECT_EQ(dib.bitsPerPixel, 8);
    EXPECT_EQ(Indices(dib), (std::vector<std::string>{
                                "0000000000",
                                "0110000000",
                                "0110220000",
                                "0003000000",
                                "0000000040",
                            }));
    // Index 0 is black, index 1 + i colour i of the table.
    ASSERT_EQ(dib.palette.size(), 1u + g_clrSegments.size());
    EXPECT_EQ(dib.PixelArgb(0, 0), 0xFF000000u);
    for (std::size_t i = 0; i < g_clrSegments.size(); ++i) {
        const RGBQUAD& q = dib.palette[1 + i];
        EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), g_clrSegments[i]) << i;
    }
    // The table's colours are twelve different ones, none of them black or grey.
    const std::set<COLORREF> distinct(g_clrSegments.begin(), g_clrSegments.end());
    EXPECT_EQ(distinct.size(), g_clrSegments.size());
    for (const COLORREF clr : g_clrSegments)
        EXPECT_FALSE(GetRValue(clr) == GetGValue(clr) && GetGValue(clr) == GetBValue(clr)) << clr;
}

// Twelve pixels in row 1, three columns apart (no neighbours: 1 to 12 take the table in turn),
// and under them, two rows down, pixels whose colour in turn a neighbour holds.
TEST(SegmentColours, ANeighbourWithTheColourInTurnPassesItOn) {
    const auto image = Labelled(FromRows({
        ".....................................",
        ".#..#..#..#..#..#..#..#..#..#..#..#..",
        ".....................................",
        ".#..#.#..............................",
    }));
    ASSERT_EQ(image->SegmentCount(), 15);
    // 13 at (3, 1) would take colour 0, which 1 above it has: 1. 14 at (3, 4) would take 1,
    // which 2 has: 2. 15 at (3, 6) would take 2, which 3 (and 14) have; 2 has 1: 3.
    EXPECT_EQ(SegmentColourIndices(*image),
              (std::vector<BYTE>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3}));
}

// A bar under the twelve: its smaller neighbours hold every colour, so it takes the one in turn.
TEST(SegmentColours, WhenTheNeighboursHoldEveryColourTheOneInTurn) {
    const auto image = Labelled(FromRows({
        ".....................................",
        ".#..#..#..#..#..#..#..#..#..#..#..#..",
        ".....................................",
        ".##################################..",
        ".....................................",
        "...................#.................",
    }));
    ASSERT_EQ(image->SegmentCount(), 14);
    // 13 takes 12 mod 12 = 0; 14, under the bar, would take 1 and may.
    EXPECT_EQ(SegmentColourIndices(*image),
              (std::vector<BYTE>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
}

TEST(SegmentColours, NoSegmentsNoColoursAndABlackPicture) {
    Picture picture = FromRows({"....", ".##.", "...."});
    BITMAP bm{};
    bm.bmWidth = 4;
    bm.bmHeight = 3;
    bm.bmWidthBytes = 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    const CFilterClass image(3, 4, picture.pixels.data(), &bm); // never labelled
    EXPECT_TRUE(SegmentColourIndices(image).empty());
    const vorlix::Dib dib = SegmentPicture(image);
    EXPECT_EQ(Indices(dib), (std::vector<std::string>{"0000", "0000", "0000"}));
}

// The rule written out: the neighbouring pairs from every two pixels within two rows and two
// columns, then segment by segment the first colour from (n - 1) mod 12 on that no smaller
// neighbour has.
std::vector<BYTE> ColoursByTheRule(const CFilterClass& image) {
    const int K = image.SegmentCount();
    std::vector<std::set<int>> smaller(static_cast<std::size_t>(K) + 1);
    for (int r = 0; r < image.m_nHeight; ++r)
        for (int c = 0; c < image.m_nWidth; ++c)
            for (int r2 = std::max(0, r - 2); r2 <= std::min(image.m_nHeight - 1, r + 2); ++r2)
                for (int c2 = std::max(0, c - 2); c2 <= std::min(image.m_nWidth - 1, c + 2); ++c2) {
                    const int a = image.SegmentAt(r, c);
                    const int b = image.SegmentAt(r2, c2);
                    if (a > 0 && b > 0 && a < b)
                        smaller[static_cast<std::size_t>(b)].insert(a);
                }
    std::vector<BYTE> colour(static_cast<std::size_t>(K) + 1, 0);
    for (int n = 1; n <= K; ++n) {
        std::set<int> taken;
        for (int a : smaller[static_cast<std::size_t>(n)])
            taken.insert(colour[static_cast<std::size_t>(a)]);
        int nColour = (n - 1) % 12;
        for (int k = 0; k < 12; ++k)
            if (!taken.count((n - 1 + k) % 12)) {
                nColour = (n - 1 + k) % 12;
                break;
            }
        colour[static_cast<std::size_t>(n)] = static_cast<BYTE>(nColour);
    }
    return colour;
}

TEST(SegmentColours, RandomPicturesFollowTheRule) {
    std::mt19937 random(20240611);
    for (const int nPercent : {10, 30, 50, 70}) {
        for (int nRound = 0; nRound < 5; ++nRound) {
            Picture picture{41, 29, {}};
            std::bernoulli_distribution foreground(nPercent / 100.0);
            for (int i = 0; i < picture.nWidth * picture.nHeight; ++i)
                picture.pixels.push_back(foreground(random) ? 200 : 0);
            const auto image = Labelled(picture);
            const std::vector<BYTE> colour = SegmentColourIndices(*image);
            ASSERT_EQ(colour, ColoursByTheRule(*image)) << nPercent << "% round " << nRound;
            const vorlix::Dib dib = SegmentPicture(*image);
            for (int r = 0; r < picture.nHeight; ++r)
                for (int c = 0; c < picture.nWidth; ++c) {
                    const int n = image->SegmentAt(r, c);
                    ASSERT_EQ(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)],
                              n == 0 ? 0 : 1 + colour[static_cast<std::size_t>(n)])
                        << r << ", " << c;
                }
        }
    }
}

} // namespace
