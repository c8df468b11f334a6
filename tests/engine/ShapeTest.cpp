// Hit-or-miss, thinning, thickening and the inner boundary: drawn fixtures whose answer can be
// seen, and random images against plain pixel-by-pixel definitions.

#include "EngineTestSupport.h"
#include "engine/BitRows.h"

using namespace enginetest;

namespace {

// ---- plain definitions ----------------------------------------------------------------------

// Foreground of the image as 0/1, with everything outside 0.
struct Binary {
    int nRows, nCols;
    std::vector<int> bits;
    int At(int r, int c) const {
        return r < 0 || r >= nRows || c < 0 || c >= nCols ? 0 : bits[static_cast<std::size_t>(r * nCols + c)];
    }
};

Binary Foreground(const Image& in, bool bInvert = false) {
    Binary b{in.nRows, in.nCols, {}};
    for (BYTE p : in.pixels)
        b.bits.push_back((p != 0) != bInvert ? 1 : 0);
    return b;
}

Image ToImage(const Binary& b, bool bInvert = false) {
    Image image = Uniform(b.nRows, b.nCols, 0);
    for (std::size_t i = 0; i < b.bits.size(); ++i)
        image.pixels[i] = (b.bits[i] != 0) != bInvert ? 255 : 0;
    return image;
}

Image HitOrMissReference(const Image& in, const HitMissElement& element) {
    const Binary b = Foreground(in);
    Image out = Uniform(in.nRows, in.nCols, 0);
    for (int r = 0; r < in.nRows; ++r)
        for (int c = 0; c < in.nCols; ++c) {
            bool bHolds = true;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int v = b.At(r + i - 1, c + j - 1);
                    const HitMissCell cell = element.cells[i][j];
                    bHolds = bHolds && (cell == HitMissCell::Any || v == (cell == HitMissCell::Foreground ? 1 : 0));
                }
            out.At(r, c) = bHolds ? 255 : 0;
        }
    return out;
}

Image InnerBoundaryReference(const Image& in) {
    const Binary b = Foreground(in);
    Image out = Uniform(in.nRows, in.nCols, 0);
    for (int r = 0; r < in.nRows; ++r)
        for (int c = 0; c < in.nCols; ++c)
            if (b.At(r, c) && !(b.At(r - 1, c) && b.At(r + 1, c) && b.At(r, c - 1) && b.At(r, c + 1)))
                out.At(r, c) = 255;
    return out;
}

// Zhang and Suen as published, with
//   P9 P2 P3
//   P8 P1 P4
//   P7 P6 P5
// Each sub-iteration notes its deletions on the image as it found it, then applies them.
int ZhangSuenReference(Binary& b) {
    for (int nPasses = 1;; ++nPasses) {
        bool bDeleted = false;
        for (int nStep = 1; nStep <= 2; ++nStep) {
            const Binary was = b;
            for (int r = 0; r < b.nRows; ++r)
                for (int c = 0; c < b.nCols; ++c) {
                    if (!was.At(r, c))
                        continue;
                    const int P[10] = {0, 0, was.At(r - 1, c), was.At(r - 1, c + 1), was.At(r, c + 1),
                                       was.At(r + 1, c + 1), was.At(r + 1, c), was.At(r + 1, c - 1),
                                       was.At(r, c - 1), was.At(r - 1, c - 1)};
                    int B = 0, A = 0;
                    for (int k = 2; k <= 9; ++k) {
                        B += P[k];
                        A += P[k] == 0 && P[k == 9 ? 2 : k + 1] == 1;
                    }
                    const bool bThird = nStep == 1 ? P[2] * P[4] * P[6] == 0 : P[2] * P[4] * P[8] == 0;
                    const bool bFourth = nStep == 1 ? P[4] * P[6] * P[8] == 0 : P[2] * P[6] * P[8] == 0;
                    if (B >= 2 && B <= 6 && A == 1 && bThird && bFourth) {
                        b.bits[static_cast<std::size_t>(r * b.nCols + c)] = 0;
                        bDeleted = true;
                    }
                }
        }
        if (!bDeleted)
            return nPasses;
    }
}

Image SkeletonReference(const Image& in, int* pPasses = nullptr) {
    Binary b = Foreground(in);
    const int nPasses = ZhangSuenReference(b);
    if (pPasses)
        *pPasses = nPasses;
    return ToImage(b);
}

Image ThickenReference(const Image& in, int* pPasses = nullptr) {
    Binary b = Foreground(in, true);
    const int nPasses = ZhangSuenReference(b);
    if (pPasses)
        *pPasses = nPasses;
    return ToImage(b, true);
}

// The two as table entries.
Image Skeleton(const Image& in) { return SkeletonReference(in); }
Image Thickened(const Image& in) { return ThickenReference(in); }

HitMissElement Element(const char* text) {
    const auto element = ParseHitMissElement(text);
    EXPECT_TRUE(element.has_value()) << text;
    return element.value_or(g_hmeIsolatedPoint);
}

// ---- drawn fixtures -------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<void(CFilterClass&)> operation;
    std::function<Image(const Image&)> reference;
    Image input;
    Image want;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

std::function<void(CFilterClass&)> HitOrMissWith(const char* text) {
    const HitMissElement element = Element(text);
    return [element](CFilterClass& f) { f.HitOrMiss(element); };
}
std::function<Image(const Image&)> HitOrMissReferenceWith(const char* text) {
    const HitMissElement element = Element(text);
    return [element](const Image& in) { return HitOrMissReference(in, element); };
}

// Top-left corners: background above and to the left, foreground to the right and below.
constexpr const char* kTopLeftCorner = "x0x011x1x";

const Image kRectangle = FromArt({"...........", ".#########.", ".#########.", ".#########.", ".#########.",
                                  ".#########.", "..........."});

const Image kTwoBoxes = FromArt({
    "##.......",
    "##..####.",
    "....####.",
    "....####.",
    ".........",
});

// The example that goes with the usual statement of the method (an "R" and a "C" with their
// full stops). Its widely copied result keeps pixels that the first pass provably deletes: on
// the three-wide stems the first sub-iteration takes the right column and the second the left
// one (row 3, column 1: B = 5, A = 1, P8 = 0). This is the result of the conditions as stated,
// worked out with the plain definition above and checked by hand on both stems.
const Image kUsualExample = FromArt({
    "................................",
    ".#########.......########.......",
    ".###...####.....####..####......",
    ".###....###.....###....###......",
    ".###...####.....###.............",
    ".#########......###.............",
    ".###.####.......###....###......",
    ".###..####..###.####..####.###..",
    ".###...####.###..########..###..",
    "................................",
});
const Image kUsualSkeleton = FromArt({
    "................................",
    "..#######.........######........",
    "..#.....#........##.............",
    "..#......#.......#..............",
    "..#.....#........#..............",
    "..#####.#........#..............",
    ".......##........#..............",
    "........#....#...##....##...#...",
    ".........#.........####.........",
    "................................",
});

const ShapeCase kShapeCases[] = {
    {"HitOrMissIsolatedPoints", [](CFilterClass& f) { f.HitOrMiss(g_hmeIsolatedPoint); },
     [](const Image& in) { return HitOrMissReference(in, g_hmeIsolatedPoint); },
     // A point in the corner and one on the edge are isolated too (outside is background);
     // the pair and the diagonal pair are not.
     FromRows({{7, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 200, 0, 0, 0}, {0, 0, 0, 0, 9, 9}, {1, 0, 0, 0, 0, 0},
               {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}}),
     FromArt({"#....#", "......", "..#...", "......", "#.....", "......", "......"})},
    {"HitOrMissTopLeftCorners", HitOrMissWith(kTopLeftCorner), HitOrMissReferenceWith(kTopLeftCorner), kTwoBoxes,
     FromArt({"#........", "....#....", ".........", ".........", "........."})},
    {"HitOrMissAnythingEverywhere", HitOrMissWith("xxxxxxxxx"), HitOrMissReferenceWith("xxxxxxxxx"),
     FromRows({{0, 1, 2}, {255, 0, 3}}), Uniform(2, 3, 255)},
    {"HitOrMissCentreBackground", HitOrMissWith("xxxx0xxxx"), HitOrMissReferenceWith("xxxx0xxxx"),
     FromRows({{0, 1, 2}, {255, 0, 3}}), FromArt({"#..", ".#."})},
    // Foreground everywhere below asks for a row below the image, which is background.
    {"HitOrMissNothingBelowTheLastRow", HitOrMissWith("xxxxxx111"), HitOrMissReferenceWith("xxxxxx111"),
     Uniform(3, 4, 255), FromArt({".##.", ".##.", "...."})},

    {"BoundaryOfABox", &CFilterClass::InnerBoundary, InnerBoundaryReference,
     FromArt({".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}),
     FromArt({".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."})},
    {"BoundaryAtTheImageEdges", &CFilterClass::InnerBoundary, InnerBoundaryReference, Uniform(4, 5, 9),
     FromArt({"#####", "#...#", "#...#", "#####"})},
    {"BoundaryAroundAHole", &CFilterClass::InnerBoundary, InnerBoundaryReference,
     FromArt({"#######", "#######", "###.###", "#######", "#######"}),
     FromArt({"#######", "#..#..#", "#.#.#.#", "#..#..#", "#######"})},
    {"BoundaryOneRow", &CFilterClass::InnerBoundary, InnerBoundaryReference, FromArt({"##.###"}),
     FromArt({"##.###"})},

    {"SkeletonTwoByTwoVanishes", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton,
     FromArt({"....", ".##.", ".##.", "...."}), Uniform(4, 4, 0)},
    // Each pass takes the bottom and right sides, then the top and left ones: the middle row
    // survives, two pixels shorter on the left and three on the right.
    {"SkeletonOfARectangle", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton, kRectangle,
     FromArt({"...........", "...........", "...........", "...####....", "...........", "...........",
              "..........."})},
    {"SkeletonOfTheUsualExample", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton, kUsualExample,
     kUsualSkeleton},
    // Lines one pixel thick and single pixels are kept, whatever their grey level.
    {"SkeletonKeepsThinLines", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton,
     FromRows({{0, 0, 0, 0, 0, 0}, {0, 3, 3, 3, 3, 0}, {0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 1}}),
     FromArt({"......", ".####.", "......", "#....#"})},
    {"SkeletonOneRowIsKept", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton, Uniform(1, 7, 80),
     Uniform(1, 7, 255)},
    {"SkeletonOneColumnIsKept", [](CFilterClass& f) { f.Skeletonize(); }, Skeleton, Uniform(6, 1, 80),
     Uniform(6, 1, 255)},

    // The complement of a black image is a white one, thinned like the rectangle above: its
    // skeleton is what thickening leaves black.
    {"ThickenBlackImage", [](CFilterClass& f) { f.Thicken(); }, Thickened, Uniform(5, 9, 0),
     FromArt({"#########", "#########", "##....###", "#########", "#########"})},
    {"ThickenWhiteImageStaysWhite", [](CFilterClass& f) { f.Thicken(); }, Thickened, Uniform(3, 4, 255),
     Uniform(3, 4, 255)},
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

} // namespace

TEST_P(Shapes, Image) {
    const ShapeCase& c = GetParam();
    EXPECT_TRUE(SameImage(c.reference(c.input), c.want)) << "the plain definition disagrees with the table";
    auto filter = Build(c.input);
    c.operation(*filter);
    EXPECT_TRUE(SameImage(Current(*filter), c.want));
    for (int r = 0; r < c.input.nRows; ++r)
        for (int col = 0; col < c.input.nCols; ++col)
            ASSERT_EQ(filter->m_pResult[filter->RowOffset(r) + static_cast<std::size_t>(col)],
                      filter->m_pCurrent[filter->RowOffset(r) + static_cast<std::size_t>(col)]);
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
}

INSTANTIATE_TEST_SUITE_P(Cases, Shapes, testing::ValuesIn(kShapeCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(HitMissElement, ParsesAndFormatsNineCells) {
    EXPECT_EQ(ParseHitMissElement("000010000"), g_hmeIsolatedPoint);
    const HitMissElement corner = Element(kTopLeftCorner);
    EXPECT_EQ(corner.cells[0][0], HitMissCell::Any);
    EXPECT_EQ(corner.cells[0][1], HitMissCell::Background);
    EXPECT_EQ(corner.cells[1][2], HitMissCell::Foreground);
    EXPECT_EQ(FormatHitMissElement(corner), kTopLeftCorner);
    EXPECT_EQ(FormatHitMissElement(g_hmeIsolatedPoint), "000010000");
    for (const char* text : {"", "11", "00001000", "0000100000", "00001000X", "0000 1000", "000020000", "0000-0000"})
        EXPECT_FALSE(ParseHitMissElement(text).has_value()) << '"' << text << '"';
}

TEST(Skeleton, CountsPassesUntilOneDeletesNothing) {
    // The 5 x 9 rectangle loses its outer ring in the first pass and is down to its line after
    // the second; the third finds nothing to delete.
    int nWant = 0;
    SkeletonReference(kRectangle, &nWant);
    auto filter = Build(kRectangle);
    EXPECT_EQ(filter->Skeletonize(), nWant);
    EXPECT_EQ(nWant, 3);
    EXPECT_EQ(Build(Uniform(3, 3, 0))->Skeletonize(), 1);
    EXPECT_EQ(Build(Uniform(0, 0, 0))->Skeletonize(), 1);
}

// Sizes on both sides of the 64-pixel words, the widest narrow row, wide rows, and single rows
// and columns.
const std::pair<int, int> kRandomSizes[] = {{1, 1},    {1, 70},   {70, 1},   {2, 2},    {3, 63},
                                            {9, 64},   {17, 65},  {33, 127}, {40, 128}, {25, 129},
                                            {6, 1200}, {4, 1201}, {3, 1263}, {5, 1300}, {2, 4500}};

TEST(Shapes, MatchPlainDefinitionsOnRandomImages) {
    std::mt19937 rng(20240611);
    const HitMissElement kElements[] = {g_hmeIsolatedPoint, Element(kTopLeftCorner), Element("1x01x01x0"),
                                        Element("111111111"), Element("000000000"), Element("x1x101x1x")};
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (auto [nRows, nCols] : kRandomSizes) {
            for (double dForeground : {0.1, 0.5, 0.9}) {
                const Image image = Random(nRows, nCols, rng, dForeground);
                SCOPED_TRACE(testing::Message() << nRows << "x" << nCols << " at " << dForeground
                                                << ", " << rowLoops);
                for (const HitMissElement& element : kElements) {
                    auto filter = Build(image);
                    filter->HitOrMiss(element);
                    ASSERT_TRUE(SameImage(Current(*filter), HitOrMissReference(image, element)))
                        << FormatHitMissElement(element);
                }
                auto filter = Build(image);
                filter->InnerBoundary();
                ASSERT_TRUE(SameImage(Current(*filter), InnerBoundaryReference(image)));

                int nWantPasses = 0;
                filter = Build(image);
                const int nPasses = filter->Skeletonize();
                ASSERT_TRUE(SameImage(Current(*filter), SkeletonReference(image, &nWantPasses))) << "skeleton";
                EXPECT_EQ(nPasses, nWantPasses);

                filter = Build(image);
                const int nThickenPasses = filter->Thicken();
                ASSERT_TRUE(SameImage(Current(*filter), ThickenReference(image, &nWantPasses))) << "thicken";
                EXPECT_EQ(nThickenPasses, nWantPasses);
            }
        }
    });
}

// Blobs need many passes, and then only some rows still change: the rows left alone must be
// exactly the ones that would delete nothing.
TEST(Skeleton, MatchesPlainDefinitionOnBlobs) {
    std::mt19937 rng(99);
    Image image = Uniform(90, 150, 0);
    std::uniform_int_distribution<int> row(0, 89), col(0, 149), radius(2, 14);
    for (int n = 0; n < 25; ++n) {
        const int r0 = row(rng), c0 = col(rng), nRadius = radius(rng);
        for (int r = 0; r < 90; ++r)
            for (int c = 0; c < 150; ++c)
                if ((r - r0) * (r - r0) + 2 * (c - c0) * (c - c0) <= nRadius * nRadius)
                    image.At(r, c) = 255;
    }
    int nWantPasses = 0;
    const Image want = SkeletonReference(image, &nWantPasses);
    auto filter = Build(image);
    EXPECT_EQ(filter->Skeletonize(), nWantPasses);
    EXPECT_GT(nWantPasses, 5);
    EXPECT_TRUE(SameImage(Current(*filter), want));

    const Image wantThick = ThickenReference(image, &nWantPasses);
    filter = Build(image);
    EXPECT_EQ(filter->Thicken(), nWantPasses);
    EXPECT_TRUE(SameImage(Current(*filter), wantThick));
}

// The bytes of a row beyond the width belong to no pixel: they are neither read nor written.
TEST(Shapes, LeaveTheBytesBeyondTheWidthAlone) {
    const std::function<void(CFilterClass&)> kOperations[] = {
        [](CFilterClass& f) { f.HitOrMiss(g_hmeIsolatedPoint); },
        [](CFilterClass& f) { f.HitOrMiss(Element("xxxxx0xxx")); },
        &CFilterClass::InnerBoundary,
        [](CFilterClass& f) { f.Skeletonize(); },
        [](CFilterClass& f) { f.Thicken(); },
    };
    std::mt19937 rng(5);
    for (int nCols : {5, 64, 70, 1201, 1263}) {
        const Image image = Random(8, nCols, rng, 0.6);
        for (const auto& operation : kOperations) {
            auto clean = Build(image);
            operation(*clean);
            auto filter = Build(image);
            const std::size_t nBeyond = static_cast<std::size_t>(filter->m_nRowStride - nCols);
            for (BYTE* pPlane : {filter->m_pCurrent, filter->m_pResult, filter->m_pMark})
                for (int r = 0; r < 8; ++r)
                    std::memset(pPlane + filter->RowOffset(r) + static_cast<std::size_t>(nCols),
                                0xA5, nBeyond);
            operation(*filter);
            EXPECT_TRUE(SameImage(Current(*filter), Current(*clean))) << nCols;
            for (BYTE* pPlane : {filter->m_pCurrent, filter->m_pResult, filter->m_pMark})
                for (int r = 0; r < 8; ++r)
                    for (int c = nCols; c < filter->m_nRowStride; ++c)
                        ASSERT_EQ(pPlane[filter->RowOffset(r) + static_cast<std::size_t>(c)], 0xA5)
                            << "row " << r << ", column " << c;
        }
    }
}
