// The zoom's arithmetic on its own: the levels, the mapping between pixels and view units on
// ordinary and denser screens, the reduction by averaging and the stretched difference the view
// draws, and the neighbourhood table as a model.

#include "app/Neighbourhood.h"
#include "app/ShownPicture.h"
#include "app/Zoom.h"
#include "engine/FilterClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kDensities[] = {96, 120, 144, 192, 288};

// The picture sizes the mapping is checked against: odd ones, so that blocks below 100 % end in
// partial ones.
constexpr int kPixels = 1201;

std::string Where(int nLevel, unsigned nDpi) {
    return ZoomText(nLevel) + " at " + std::to_string(nDpi) + " dpi";
}

// From 100 % up (in screen pixels) a pixel's square starts at EdgeOf and ends before the next
// pixel's edge; every view unit in it maps back to it, including its first and its last, and the
// unit before the edge belongs to the pixel before.
TEST(ZoomMapping, EveryPixelOwnsItsSquareAtEveryLevel) {
    for (unsigned nDpi : kDensities) {
        for (int n = 0; n < g_nZoomLevels; ++n) {
            const CZoomMapping mapping(n, nDpi);
            SCOPED_TRACE(Where(n, nDpi));
            EXPECT_EQ(mapping.EdgeOf(0), 0);
            EXPECT_LT(mapping.PixelAt(-1), 0);
            for (int i = 0; i < kPixels; ++i) {
                const int nFirst = mapping.EdgeOf(i);
                const int nEnd = mapping.EdgeOf(i + 1);
                ASSERT_LE(nFirst, nEnd) << i;
                if (nFirst == nEnd) // below one view unit a pixel: the unit shows an earlier one
                    continue;
                ASSERT_EQ(mapping.PixelAt(nFirst), i) << "first unit of " << i;
                ASSERT_EQ(mapping.PixelAt(nEnd - 1), i) << "last unit of " << i;
                if (i > 0 && mapping.EdgeOf(i - 1) < nFirst) {
                    ASSERT_EQ(mapping.PixelAt(nFirst - 1), i - 1) << "unit before " << i;
                }
            }
            // Every view unit of the picture shows the first pixel that reaches it (below 100 %
            // one of a block), and the picture ends where its last pixel does.
            for (int v = 0; v < mapping.ExtentOf(kPixels); ++v) {
                const int i = mapping.PixelAt(v);
                ASSERT_TRUE(mapping.EdgeOf(i) <= v && v < mapping.EdgeOf(i + 1)) << "unit " << v;
                ASSERT_LE(mapping.PointOf(i), v) << "unit " << v;
            }
            // Every pixel has a unit that shows it or the first pixel of its block.
            for (int i = 0; i < kPixels; ++i) {
                const int v = mapping.PointOf(i);
                ASSERT_LE(mapping.PixelAt(v), i);
                ASSERT_GT(mapping.EdgeOf(i + 1), v) << i;
            }
            EXPECT_LE(mapping.PixelAt(mapping.ExtentOf(kPixels) - 1), kPixels - 1);
            EXPECT_GE(mapping.PixelAt(mapping.ExtentOf(kPixels)), kPixels);
        }
    }
}

struct SquareCase {
    int nLevel;
    unsigned nDpi;
    int nPixel;
    int nEdge;      // view units
    std::int64_t nScreenEdge;
};

// A few by hand.
TEST(ZoomMapping, EdgesByHand) {
    const SquareCase kCases[] = {
        {g_nZoomActualSize, 96, 479, 479, 479},
        {g_nZoomLevels - 1, 96, 479, 479 * 64, 479 * 64}, // 6400 %
        {g_nZoomActualSize + 1, 192, 10, 10, 20},          // 200 % on a double-density screen
        {g_nZoomActualSize, 192, 10, 5, 10},               // 100 % there: half a view unit each
        {g_nZoomActualSize + 2, 192, 3, 5, 9},             // 300 %: 1.5 view units, edge rounded up
        {0, 96, 33, 3, 3},                                 // 6.25 %: pixel 33 lies in screen pixel 2
    };
    for (const SquareCase& c : kCases) {
        const CZoomMapping mapping(c.nLevel, c.nDpi);
        EXPECT_EQ(mapping.EdgeOf(c.nPixel), c.nEdge) << Where(c.nLevel, c.nDpi);
        EXPECT_EQ(mapping.ScreenEdgeOf(c.nPixel), c.nScreenEdge) << Where(c.nLevel, c.nDpi);
    }
    EXPECT_EQ(CZoomMapping(0, 96).PixelAt(2), 32);
    EXPECT_EQ(CZoomMapping(g_nZoomActualSize + 2, 192).PixelAt(4), 2);
}

TEST(ZoomLevels, TextsDefaultsAndFit) {
    EXPECT_EQ(ZoomText(0), "6,25 %");
    EXPECT_EQ(ZoomText(3), "33,3 %");
    EXPECT_EQ(ZoomText(g_nZoomActualSize), "100 %");
    EXPECT_EQ(ZoomText(g_nZoomLevels - 1), "6400 %");
    // The screen's own ratio picks the level: 1.25 is nearer 1, 1.5 goes to 2, 3 is 3.
    EXPECT_EQ(DefaultZoomLevel(96), g_nZoomActualSize);
    EXPECT_EQ(DefaultZoomLevel(120), g_nZoomActualSize);
    EXPECT_EQ(DefaultZoomLevel(144), g_nZoomActualSize + 1);
    EXPECT_EQ(DefaultZoomLevel(192), g_nZoomActualSize + 1);
    EXPECT_EQ(DefaultZoomLevel(288), g_nZoomActualSize + 2);
    // formen.bmp in a window: 200 % is 960 x 720.
    EXPECT_EQ(FitZoomLevel(480, 360, 1000, 720, 96), g_nZoomActualSize + 1);
    EXPECT_EQ(FitZoomLevel(480, 360, 1000, 719, 96), g_nZoomActualSize);
    // A photo: 1/4 is 1008 wide, 1/8 fits; on a double-density screen 1/3 is 672 x 504 view
    // units.
    EXPECT_EQ(FitZoomLevel(4032, 3024, 1000, 700, 96), 1);
    EXPECT_EQ(FitZoomLevel(4032, 3024, 1000, 700, 192), 3);
    EXPECT_EQ(FitZoomLevel(1, 1, 2000, 2000, 96), g_nZoomLevels - 1);
    EXPECT_EQ(FitZoomLevel(100000, 10, 100, 100, 96), 0);
    // What a window can scroll over caps the levels of very tall pictures, never below 100 %.
    constexpr int kMaxExtent = 16777215;
    EXPECT_EQ(LargestZoomLevel(127826, kMaxExtent, 96), g_nZoomLevels - 1); // 8.2 million units
    EXPECT_EQ(LargestZoomLevel(300000, kMaxExtent, 96), g_nZoomLevels - 2); // 4800 %: 14.4 million
    EXPECT_EQ(LargestZoomLevel(300000, kMaxExtent, 192), g_nZoomLevels - 1);
    EXPECT_EQ(LargestZoomLevel(100000000, kMaxExtent, 96), g_nZoomActualSize);
}

vorlix::Dib Picture8(int w, int h, const std::vector<BYTE>& pixels, std::vector<RGBQUAD> palette = {}) {
    vorlix::Dib dib;
    dib.width = w;
    dib.height = h;
    dib.bitsPerPixel = 8;
    if (palette.empty())
        for (int i = 0; i < 256; ++i)
            palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    dib.palette = std::move(palette);
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(h), 0xEE); // padding that must not count
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)] =
                pixels[static_cast<std::size_t>(r * w + c)];
    return dib;
}

// The reduced picture's pixels as (red, green, blue) triples, row by row.
std::vector<int> Rgb(const vorlix::Dib& dib) {
    std::vector<int> rgb;
    for (int r = 0; r < dib.height; ++r) {
        for (int c = 0; c < dib.width; ++c) {
            const std::uint32_t argb = dib.PixelArgb(r, c);
            rgb.insert(rgb.end(), {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                                   static_cast<int>(argb & 0xFF)});
        }
    }
    return rgb;
}

TEST(ReduceByArea, BlocksAveragedRoundedAndPartialAtTheEdges) {
    // 5 x 3 by 2: blocks of 4, 4, 2 (last column) over the first two rows, 2, 2, 1 in the last.
    const vorlix::Dib picture = Picture8(5, 3, {0, 1, 10, 20, 7,   //
                                                0, 0, 30, 40, 9,   //
                                                100, 101, 255, 0, 50});
    const vorlix::Dib reduced = vorlix::ReduceByArea(picture, 2);
    ASSERT_EQ(reduced.width, 3);
    ASSERT_EQ(reduced.height, 2);
    EXPECT_EQ(reduced.bitsPerPixel, 24);
    // (0+1+0+0)/4 = 0.25 -> 0; 100/4 = 25; 16/2 = 8; 201/2 = 100.5 -> 101; 255/2 -> 128; 50.
    const std::vector<int> grey = {0, 25, 8, 101, 128, 50};
    std::vector<int> want;
    for (int g : grey)
        want.insert(want.end(), {g, g, g});
    EXPECT_EQ(Rgb(reduced), want);
}

TEST(ReduceByArea, ColoursGoThroughTheTableAndOtherDepthsThroughTheirPixels) {
    const std::vector<RGBQUAD> palette = {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}}; // red, blue
    const vorlix::Dib picture = Picture8(2, 1, {0, 1}, palette);
    EXPECT_EQ(Rgb(vorlix::ReduceByArea(picture, 2)), (std::vector<int>{128, 0, 128}));
    // An index beyond the table is black, as on the screen.
    EXPECT_EQ(Rgb(vorlix::ReduceByArea(Picture8(2, 1, {1, 9}, palette), 2)), (std::vector<int>{0, 0, 128}));

    vorlix::Dib colour;
    colour.width = 2;
    colour.height = 2;
    colour.bitsPerPixel = 24;
    colour.bits = {10, 20, 30, 40, 50, 60, 0, 0, // blue, green, red per pixel; two bytes of padding
                   70, 80, 90, 100, 110, 120, 0, 0};
    EXPECT_EQ(Rgb(vorlix::ReduceByArea(colour, 2)), (std::vector<int>{75, 65, 55}));
    EXPECT_EQ(Rgb(vorlix::ReduceByArea(colour, 1)), Rgb(colour));
}

TEST(StretchedDifference, LargestDifferenceShowsAs255) {
    const vorlix::Dib loaded = Picture8(3, 2, {10, 20, 30, 40, 50, 60});
    const vorlix::Dib now = Picture8(3, 2, {10, 120, 0, 40, 45, 160});
    int nLargest = -1;
    const vorlix::Dib difference = vorlix::StretchedDifference(now, loaded, &nLargest);
    EXPECT_EQ(nLargest, 100);
    // 0, 100, 30, 0, 5, 100 times 255 / 100, truncated.
    const std::vector<BYTE> want = {0, 255, 76, 0, 12, 255};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(vorlix::GreyLevelAt(difference, r, c), want[static_cast<std::size_t>(r * 3 + c)]) << r << ", " << c;
    EXPECT_EQ(Rgb(difference)[3], 255); // drawn in grey

    // Nothing changed: black; pictures that cannot be compared: black of now's size.
    EXPECT_EQ(vorlix::StretchedDifference(loaded, loaded, &nLargest).bits,
              vorlix::StretchedDifference(Picture8(3, 2, {0, 0, 0, 0, 0, 0}), Picture8(3, 2, {0, 0, 0, 0, 0, 0})).bits);
    EXPECT_EQ(nLargest, 0);
    const vorlix::Dib other = vorlix::StretchedDifference(now, Picture8(2, 2, {1, 2, 3, 4}), &nLargest);
    EXPECT_EQ(other.width, 3);
    EXPECT_EQ(nLargest, 0);
    EXPECT_EQ(vorlix::GreyLevelAt(other, 0, 1), 0);
}

// ---- the neighbourhood as a model ------------------------------------------------------------

CFilterClass WorkingImage(int w, int h, const std::vector<BYTE>& pixels) {
    BITMAP bm{};
    bm.bmWidth = w;
    bm.bmHeight = h;
    bm.bmWidthBytes = static_cast<LONG>(vorlix::Dib::StrideFor(w, 8));
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    return CFilterClass(h, w, pixels.data(), &bm);
}

TEST(NeighbourhoodModel, ValuesAroundAPixelWithTheOutsideEmpty) {
    std::vector<BYTE> pixels(4 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(10 * i);
    const CFilterClass image = WorkingImage(4, 3, pixels);
    // The top left corner: the first row and column of the table lie outside.
    const Neighbourhood corner = NeighbourhoodOf(image, 0, 0, 3);
    EXPECT_EQ(corner.values, (std::vector<int>{-1, -1, -1, -1, 0, 10, -1, 40, 50}));
    EXPECT_EQ(TabSeparated(corner), "\t\t0\t1\n"
                                    "\t\t\t\n"
                                    "0\t\t0\t10\n"
                                    "1\t\t40\t50\n");
    // The last row and column, 5 x 5.
    const Neighbourhood last = NeighbourhoodOf(image, 2, 3, 5);
    EXPECT_EQ(last.FirstRow(), 0);
    EXPECT_EQ(last.FirstColumn(), 1);
    EXPECT_EQ(last.values, (std::vector<int>{10, 20, 30, -1, -1,  //
                                             50, 60, 70, -1, -1,  //
                                             90, 100, 110, -1, -1, //
                                             -1, -1, -1, -1, -1,  //
                                             -1, -1, -1, -1, -1}));
    // The bitmap's scan lines give the same.
    EXPECT_EQ(NeighbourhoodOf(Picture8(4, 3, pixels), 2, 3, 5).values, last.values);
}

} // namespace
