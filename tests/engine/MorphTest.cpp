/*
 * Checks dilation and erosion on black-and-white pictures. A table of small pictures is each built
 * into a filter, run through one operation or a pair of them, and compared with the expected
 * bytes, with the mark plane checked to stay zero. WindowReference spells out both operations
 * pixel by pixel. Random images of many widths are checked against it under every set of row
 * loops, and so is a full camera-sized picture, eroded and then dilated.
 */
#include "EngineTestSupport.h"

#include <functional>

using namespace enginetest;

namespace {

// One picture case. The operation can be any callable on the filter, so a member pointer like
// &CFilterClass::Dilate, a lambda or a free function like Opening all fit the same field.
struct MorphCase {
    const char* name;
    std::function<void(CFilterClass&)> operation;
    Image input;
    Image want;
};

// Lets googletest print a failing case by its name instead of dumping the structure's bytes.
void PrintTo(const MorphCase& c, std::ostream* os) { *os << c.name; }

// Erode, then dilate. In OpeningKeepsSquare the 3 x 3 square erodes to its centre alone, since
// only that pixel has all eight neighbours set, and dilation grows it back to the square.
void Opening(CFilterClass& f) {
    f.Erode();
    f.Dilate();
}
// Dilate, then erode. A pixel at column 4 of a five-column picture dilates to a block touching the
// right edge, and erosion then removes all of it, because its border pixels have a neighbour
// outside the image and the others have a black neighbour.
void Closing(CFilterClass& f) {
    f.Dilate();
    f.Erode();
}

// Outputs are always 0 or 255. Dilation takes any non-zero value as foreground, even 1, while
// erosion needs more than 127. With two rows or two columns every pixel has an outside neighbour,
// so erosion leaves nothing.
const MorphCase kMorphCases[] = {
    {"DilateSinglePixel", &CFilterClass::Dilate,
     FromArt({".....", ".....", "..#..", ".....", "....."}),
     FromArt({".....", ".###.", ".###.", ".###.", "....."})},
    {"DilateCornerPixelIsClipped", &CFilterClass::Dilate,
     FromArt({"#...", "....", "...."}),
     FromArt({"##..", "##..", "...."})},
    {"DilateValueOneIsForeground", &CFilterClass::Dilate,
     FromRows({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}),
     FromRows({{0, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 255}})},
    {"DilateGreyBecomesWhite", &CFilterClass::Dilate, Uniform(3, 4, 100), Uniform(3, 4, 255)},
    {"DilateOneByOne", &CFilterClass::Dilate, Uniform(1, 1, 3), Uniform(1, 1, 255)},
    {"DilateBlackStaysBlack", &CFilterClass::Dilate, Uniform(4, 4, 0), Uniform(4, 4, 0)},
    {"DilateTwiceGrowsTwice", [](CFilterClass& f) { f.Dilate(); f.Dilate(); },
     FromArt({".......", ".......", ".......", "...#...", ".......", ".......", "......."}),
     FromArt({".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."})},
    {"ErodeSinglePixelVanishes", &CFilterClass::Erode,
     FromArt({".....", ".....", "..#..", ".....", "....."}), Uniform(5, 5, 0)},
    {"ErodeWhiteKeepsInterior", &CFilterClass::Erode, Uniform(4, 5, 255),
     FromArt({".....", ".###.", ".###.", "....."})},
    {"ErodeGreyIsBackground", &CFilterClass::Erode, Uniform(4, 4, 100), Uniform(4, 4, 0)},
    {"ErodeThresholdIsAbove127", &CFilterClass::Erode, Uniform(3, 3, 128), FromArt({"...", ".#.", "..."})},
    {"ErodeAt127IsBackground", &CFilterClass::Erode, Uniform(3, 3, 127), Uniform(3, 3, 0)},
    {"ErodeTwoRowsIsBlack", &CFilterClass::Erode, Uniform(2, 6, 255), Uniform(2, 6, 0)},
    {"ErodeTwoColumnsIsBlack", &CFilterClass::Erode, Uniform(6, 2, 255), Uniform(6, 2, 0)},
    // The centre's own value plays no part: a lone hole survives, its neighbours do not.
    {"ErodeHoleInWhite", &CFilterClass::Erode,
     FromArt({"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}),
     FromArt({".......", ".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####.", "......."})},
    {"ClosingKeepsInnerPixel", &Closing,
     FromArt({".....", ".....", "..#..", ".....", "....."}),
     FromArt({".....", ".....", "..#..", ".....", "....."})},
    {"ClosingDropsBorderPixel", &Closing,
     FromArt({".....", "....#", ".....", "....."}), Uniform(4, 5, 0)},
    {"OpeningDropsSinglePixel", &Opening,
     FromArt({".....", ".....", "..#..", ".....", "....."}), Uniform(5, 5, 0)},
    {"OpeningKeepsSquare", &Opening,
     FromArt({".......", ".###...", ".###...", ".###...", "......."}),
     FromArt({".......", ".###...", ".###...", ".###...", "......."})},
};

// Fixture for the table above, one test instance per case.
class Morphology : public testing::TestWithParam<MorphCase> {};

} // namespace

TEST_P(Morphology, Image) {
    const MorphCase& c = GetParam();
    auto filter = Build(c.input);
    c.operation(*filter);
    EXPECT_TRUE(SameImage(Current(*filter), c.want));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
}

// Each instance is named after its case, for example Cases/Morphology.Image/ErodeHoleInWhite.
INSTANTIATE_TEST_SUITE_P(Cases, Morphology, testing::ValuesIn(kMorphCases),
                         [](const auto& param) { return std::string(param.param.name); });

namespace {

// The window definitions: dilation paints where any pixel of the window inside the image is
// non-zero; erosion keeps a pixel whose eight neighbours all lie inside and are above 127.
Image WindowReference(const Image& in, bool bDilate) {
    // The copy gives the output the input's shape; every pixel is then overwritten.
    Image out = in;
    for (int r = 0; r < in.nRows; ++r)
        for (int c = 0; c < in.nCols; ++c) {
            // The flags start at the neutral values for the OR and AND folded over the window.
            bool bAny = false, bAll = true;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) {
                    const int rr = r + i, cc = c + j;
                    const bool bInside = rr >= 0 && rr < in.nRows && cc >= 0 && cc < in.nCols;
                    // Dilation counts the centre itself; positions outside the image never count.
                    bAny = bAny || (bInside && in.At(rr, cc) != 0);
                    // A neighbour outside the image makes bAll false, so every pixel on the image
                    // border erodes to 0.
                    if (i != 0 || j != 0)
                        bAll = bAll && bInside && in.At(rr, cc) > 127;
                }
            // Grey input is never passed through: the result is 255 or 0.
            out.At(r, c) = (bDilate ? bAny : bAll) ? 255 : 0;
        }
    return out;
}

} // namespace

// The row loops against the plain window definitions on random images of every awkward size:
// the AVX2 loops take 32 columns a step and end with a step that overlaps the one before.
TEST(Morphology, MatchesWindowDefinitionOnRandomImages) {
    std::mt19937 rng(8);
    // Single rows, single columns and rows well past 1200 columns, the widest of the four-row
    // widths below.
    std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 5},  {5, 1},     {2, 3},
                                              {3, 3}, {9, 33}, {40, 1200}, {3, 4500}};
    // Widths just past one or two 32-column steps (34 to 36, 65 to 67), and 1199, 1201 and 1263
    // around 1200, make the overlapping last step start at many different offsets.
    for (int nCols : {2, 4, 34, 35, 36, 47, 65, 66, 67, 97, 1199, 1201, 1263, 1300})
        sizes.push_back({4, nCols});
    for (const auto& size : sizes) {
        // Plain names, not a structured binding: clang 14 cannot capture those in the lambda.
        const int nRows = size.first;
        const int nCols = size.second;
        // Three values for Random's last argument, each giving its own image.
        for (double dForeground : {0.2, 0.6, 0.97}) {
            Image image = Random(nRows, nCols, rng, dForeground);
            // Values 1 and 2 count as foreground for dilation but are far below erosion's
            // threshold, so they separate the two rules.
            for (BYTE& p : image.pixels)
                if (p > 0 && p < 100)
                    p = static_cast<BYTE>(p % 3); // plenty of 0, 1 and 2
            // Both references depend only on the image, so they are computed once and shared by
            // every set of row loops.
            const Image dilated = WindowReference(image, true),
                        eroded = WindowReference(image, false);
            ForEachRowLoopSet([&](const char* rowLoops) {
                // A fresh filter for each operation, so that erosion starts from the original
                // image and not from the dilated one.
                auto filter = Build(image);
                filter->Dilate();
                EXPECT_TRUE(SameImage(Current(*filter), dilated)) << nRows << "x" << nCols << ", " << rowLoops;
                EXPECT_TRUE(ResultIsCurrent(*filter));
                filter = Build(image);
                filter->Erode();
                EXPECT_TRUE(SameImage(Current(*filter), eroded)) << nRows << "x" << nCols << ", " << rowLoops;
                EXPECT_TRUE(ResultIsCurrent(*filter));
            });
        }
    }
}

// A camera's picture, 4032 x 3024: erosion and then dilation of noise against the window
// definitions.
TEST(Morphology, FullSizePhoto) {
    std::mt19937 rng(3024);
    // Built once, at full size, so that rows and columns far beyond the small cases are covered.
    const Image image = Random(3024, 4032, rng, 0.93);
    const Image eroded = WindowReference(image, false);
    auto filter = Build(image);
    filter->Erode();
    // ASSERT stops the test here, because the dilation check below compares against a reference
    // built from the expected erosion.
    ASSERT_TRUE(SameImage(Current(*filter), eroded));
    // Dilation runs on the filter's eroded state, so together the two steps form an opening.
    filter->Dilate();
    EXPECT_TRUE(SameImage(Current(*filter), WindowReference(eroded, true)));
    EXPECT_TRUE(ResultIsCurrent(*filter));
}
