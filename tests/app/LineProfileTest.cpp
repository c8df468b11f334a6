// The line profile as a model: Bresenham's pixels between two points (literal lists for every
// direction, and every pair of points of a small grid against the nearest-pixel rule), the grey
// values along a line from the working image and from the bitmap, and the two columns copied.

#include "app/LineProfile.h"
#include "engine/FilterClass.h"
#include "platform/core/Dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<PixelPos>;

std::string Text(const Pixels& pixels) {
    std::string text;
    for (const PixelPos& p : pixels)
        text += "(" + std::to_string(p.r) + "," + std::to_string(p.c) + ")";
    return text;
}

struct LineCase {
    const char* name;
    PixelPos first;
    PixelPos second;
    Pixels want;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Worked by hand: along the longer axis one step per pixel, across it the pixel nearest the
// line through the two centres, a tie (the line midway between two) to the second point's side.
const LineCase kLines[] = {
    {"SinglePoint", {3, 3}, {3, 3}, {{3, 3}}},
    {"HorizontalRight", {2, 1}, {2, 5}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    {"HorizontalLeft", {2, 5}, {2, 1}, {{2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}}},
    {"VerticalDown", {0, 3}, {4, 3}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
    {"VerticalUp", {4, 3}, {1, 3}, {{4, 3}, {3, 3}, {2, 3}, {1, 3}}},
    {"DiagonalDownRight", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    {"DiagonalUpLeft", {4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
    {"AntiDiagonalDownLeft", {1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
    {"AntiDiagonalUpRight", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}, {1, 4}}},
    // Two rows over five columns from (5, 5), in each of the eight octants: across the line the
    // offsets 0, 0.4, 0.8, 1.2, 1.6, 2 round to 0, 0, 1, 1, 2, 2.
    {"ShallowRightDown", {5, 5}, {7, 10}, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {7, 9}, {7, 10}}},
    {"ShallowRightUp", {5, 5}, {3, 10}, {{5, 5}, {5, 6}, {4, 7}, {4, 8}, {3, 9}, {3, 10}}},
    {"ShallowLeftDown", {5, 5}, {7, 0}, {{5, 5}, {5, 4}, {6, 3}, {6, 2}, {7, 1}, {7, 0}}},
    {"ShallowLeftUp", {5, 5}, {3, 0}, {{5, 5}, {5, 4}, {4, 3}, {4, 2}, {3, 1}, {3, 0}}},
    {"SteepDownRight", {5, 5}, {10, 7}, {{5, 5}, {6, 5}, {7, 6}, {8, 6}, {9, 7}, {10, 7}}},
    {"SteepDownLeft", {5, 5}, {10, 3}, {{5, 5}, {6, 5}, {7, 4}, {8, 4}, {9, 3}, {10, 3}}},
    {"SteepUpRight", {5, 5}, {0, 7}, {{5, 5}, {4, 5}, {3, 6}, {2, 6}, {1, 7}, {0, 7}}},
    {"SteepUpLeft", {5, 5}, {0, 3}, {{5, 5}, {4, 5}, {3, 4}, {2, 4}, {1, 3}, {0, 3}}},
    // Ties: the middle pixel lies on the second point's side, so the line drawn back differs.
    {"ShallowTieForward", {0, 0}, {1, 2}, {{0, 0}, {1, 1}, {1, 2}}},
    {"ShallowTieBack", {1, 2}, {0, 0}, {{1, 2}, {0, 1}, {0, 0}}},
    {"SteepTieForward", {0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
    {"SteepTieBack", {2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},
    // One row over four columns: offsets 0.25, 0.5 (a tie), 0.75.
    {"TieInTheMiddle", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
};

class BresenhamTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BresenhamTest, PixelsFromFirstToSecond) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Text(BresenhamLine(c.first, c.second)), Text(c.want));
}

INSTANTIATE_TEST_SUITE_P(Lines, BresenhamTest, ::testing::ValuesIn(kLines),
                         [](const auto& p) { return std::string(p.param.name); });

// The rule itself, pixel by pixel: k steps along the longer axis, across it offset
// floor((2 k |d| + n) / 2n), which is k |d| / n rounded with halves away from the first point.
Pixels NearestPixels(PixelPos a, PixelPos b) {
    const int dr = b.r - a.r;
    const int dc = b.c - a.c;
    const int n = std::max(std::abs(dr), std::abs(dc));
    if (n == 0)
        return {a};
    const auto across = [n](int k, int d) { return (d < 0 ? -1 : 1) * ((2 * k * std::abs(d) + n) / (2 * n)); };
    Pixels pixels;
    for (int k = 0; k <= n; ++k) {
        if (std::abs(dc) >= std::abs(dr))
            pixels.push_back({a.r + across(k, dr), a.c + (dc < 0 ? -k : k)});
        else
            pixels.push_back({a.r + (dr < 0 ? -k : k), a.c + across(k, dc)});
    }
    return pixels;
}

TEST(BresenhamRule, EveryPairOfPointsOfAGridTakesTheNearestPixels) {
    constexpr int kSide = 9;
    int nLines = 0;
    for (int r0 = 0; r0 < kSide; ++r0)
        for (int c0 = 0; c0 < kSide; ++c0)
            for (int r1 = 0; r1 < kSide; ++r1)
                for (int c1 = 0; c1 < kSide; ++c1) {
                    const Pixels line = BresenhamLine({r0, c0}, {r1, c1});
                    ASSERT_EQ(Text(line), Text(NearestPixels({r0, c0}, {r1, c1})))
                        << "from (" << r0 << "," << c0 << ") to (" << r1 << "," << c1 << ")";
                    ++nLines;
                }
    EXPECT_EQ(nLines, kSide * kSide * kSide * kSide);
}

// A line across a picture of tens of thousands of pixels: no step is lost to the error term.
TEST(BresenhamRule, ALongLineEndsOnItsSecondPoint) {
    const Pixels line = BresenhamLine({0, 0}, {23456, 70001});
    ASSERT_EQ(line.size(), 70002u);
    EXPECT_EQ(line.back(), (PixelPos{23456, 70001}));
    for (std::size_t k = 1; k < line.size(); ++k)
        ASSERT_EQ(line[k].c - line[k - 1].c, 1) << k;
}

// ---- the profile ---------------------------------------------------------------------------

CFilterClass WorkingImage(int w, int h, const std::vector<BYTE>& pixels) {
    BITMAP bm{};
    bm.bmWidth = w;
    bm.bmHeight = h;
    bm.bmWidthBytes = static_cast<LONG>(vorlix::Dib::StrideFor(w, 8));
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    return CFilterClass(h, w, pixels.data(), &bm);
}

// The same pixels as an 8-bit bitmap, its scan lines padded to whole words.
vorlix::Dib Picture8(int w, int h, const std::vector<BYTE>& pixels) {
    vorlix::Dib dib;
    dib.width = w;
    dib.height = h;
    dib.bitsPerPixel = 8;
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(h), 0xEE);
    for (int r = 0; r < h; ++r)
        std::copy_n(pixels.begin() + r * w, w, dib.bits.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * dib.Stride()));
    return dib;
}

TEST(LineProfileModel, ValuesAlongTheLineFromTheWorkingImageAndTheBitmap) {
    // 5 x 4, pixel (r, c) = 10 r + c.
    std::vector<BYTE> pixels;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            pixels.push_back(static_cast<BYTE>(10 * r + c));
    const CFilterClass image = WorkingImage(5, 4, pixels);
    const PixelLine line{{3, 0}, {1, 4}};
    const LineProfile profile = ProfileOf(image, line);
    EXPECT_EQ(profile.line, line);
    // Two rows up over four columns: offsets 0.5 at column 1 and 1.5 at column 3 are ties and go
    // towards the second point.
    EXPECT_EQ(Text(profile.pixels), "(3,0)(2,1)(2,2)(1,3)(1,4)");
    EXPECT_EQ(profile.values, (std::vector<int>{30, 21, 22, 13, 14}));
    const LineProfile fromBitmap = ProfileOf(Picture8(5, 4, pixels), line);
    EXPECT_EQ(fromBitmap.values, profile.values);
    EXPECT_EQ(Text(fromBitmap.pixels), Text(profile.pixels));

    EXPECT_EQ(ProfileText(profile), "Position\tGrauwert\n"
                                    "0\t30\n"
                                    "1\t21\n"
                                    "2\t22\n"
                                    "3\t13\n"
                                    "4\t14\n");
    // One pixel: one row.
    EXPECT_EQ(ProfileText(ProfileOf(image, {{2, 2}, {2, 2}})), "Position\tGrauwert\n0\t22\n");
}

TEST(LineProfileModel, ALineLiesInsideWhenBothEndsDo) {
    EXPECT_TRUE(LineInside({{0, 0}, {3, 4}}, 5, 4));
    EXPECT_FALSE(LineInside({{0, 0}, {4, 4}}, 5, 4));
    EXPECT_FALSE(LineInside({{0, 5}, {0, 0}}, 5, 4));
    EXPECT_FALSE(LineInside({{-1, 0}, {0, 0}}, 5, 4));
}

} // namespace
