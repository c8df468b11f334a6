/*
 * Checks the point operations, which map each pixel by its own value: binarize, invert, grey
 * stretch, gain with offset, and brightness with contrast. A table of one-row images gives exact
 * expected bytes for the edge cases. Each table run also checks that the result plane and the mark
 * plane are left untouched. Wider tests compare the engine with plain per-pixel formulas over
 * every grey level and many row widths. They run under every set of row loops from
 * ForEachRowLoopSet, so that both the vector loops and their tails are exercised. ContrastGain is
 * checked at fixed slider positions.
 */
#include "EngineTestSupport.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using namespace enginetest;

namespace {

// Inputs and expected values are plain ints, turned into a one-row image by the test.
struct PointCase {
    const char* name;
    std::function<void(CFilterClass&)> operation;
    std::vector<int> input;
    std::vector<int> want;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

// Used for the infinite-gain cases.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Worked cases: stretching 10..20 ignores 0 and 255 and scales by 25.5, so 15 gives 127.5, which
// truncates to 127. Gain -0.5 with offset 10 gives 3 → -1.5 → -1 → 9. An infinite gain on 0 gives
// NaN, so only the offset survives: -3 clamps to 0, and 300 clamps to 255. Binarize(-5) makes
// every pixel 255, and Binarize(300) then makes every pixel 0.
const PointCase kPointCases[] = {
    {"Binarize127", [](CFilterClass& f) { f.Binarize(127); }, {126, 127, 0, 255}, {0, 255, 0, 255}},
    {"Binarize0MakesWhite", [](CFilterClass& f) { f.Binarize(0); }, {0, 1, 255}, {255, 255, 255}},
    {"Binarize255KeepsOnlyWhite", [](CFilterClass& f) { f.Binarize(255); }, {0, 254, 255}, {0, 0, 255}},
    {"BinarizeBeyondRange", [](CFilterClass& f) { f.Binarize(-5); f.Binarize(300); }, {0, 255}, {0, 0}},
    {"Invert", [](CFilterClass& f) { f.Invert(); }, {0, 255, 100, 155}, {255, 0, 155, 100}},
    {"StretchTenToTwenty", [](CFilterClass& f) { f.StretchGray(); }, {0, 10, 15, 20, 255}, {0, 0, 127, 255, 255}},
    {"StretchOnlyBlackAndWhiteInverts", [](CFilterClass& f) { f.StretchGray(); }, {0, 255, 255, 0}, {255, 0, 0, 255}},
    {"StretchOneLevel", [](CFilterClass& f) { f.StretchGray(); }, {0, 100, 255}, {0, 0, 255}},
    {"StretchFullSpan", [](CFilterClass& f) { f.StretchGray(); }, {1, 254, 128}, {0, 255, 128}},
    // 255 / 25 held as a double, times 25, falls just short of 255.
    {"StretchSpan25LosesOne", [](CFilterClass& f) { f.StretchGray(); }, {10, 35}, {0, 254}},
    {"GainOneIsIdentity", [](CFilterClass& f) { f.ApplyGainOffset(1.0, 0); }, {0, 1, 128, 255}, {0, 1, 128, 255}},
    {"Gain127Over128", [](CFilterClass& f) { f.ApplyGainOffset(0.9921875, 0); }, {255, 128, 1}, {253, 127, 0}},
    {"OffsetSaturates", [](CFilterClass& f) { f.ApplyGainOffset(1.0, 128); }, {100, 200}, {228, 255}},
    {"GainTwoMinusTen", [](CFilterClass& f) { f.ApplyGainOffset(2.0, -10); }, {3, 100}, {0, 190}},
    {"NegativeGain", [](CFilterClass& f) { f.ApplyGainOffset(-127.0, 128); }, {0, 1, 2}, {128, 1, 0}},
    {"NegativeProductTruncatesTowardZero", [](CFilterClass& f) { f.ApplyGainOffset(-0.5, 10); }, {3, 21}, {9, 0}},
    {"InfiniteGain", [](CFilterClass& f) { f.ApplyGainOffset(kInf, -3); }, {0, 1, 255}, {0, 255, 255}},
    {"NegativeInfiniteGain", [](CFilterClass& f) { f.ApplyGainOffset(-kInf, 300); }, {0, 1}, {255, 0}},
    {"NaNGainKeepsOnlyTheOffset", [](CFilterClass& f) { f.ApplyGainOffset(std::nan(""), 7); }, {0, 200}, {7, 7}},
    {"ContrastDefaultPositionDarkens", [](CFilterClass& f) { f.ApplyBrightnessContrast(0, 127); }, {255, 128}, {253, 127}},
    {"Contrast128Identity", [](CFilterClass& f) { f.ApplyBrightnessContrast(0, 128); }, {0, 77, 255}, {0, 77, 255}},
    {"Brightness128", [](CFilterClass& f) { f.ApplyBrightnessContrast(128, 128); }, {0, 100, 200}, {128, 228, 255}},
    {"Contrast256IsGainMinus127", [](CFilterClass& f) { f.ApplyBrightnessContrast(0, 256); }, {0, 1, 255}, {0, 0, 0}},
    {"Contrast255WhitensAllButBlack", [](CFilterClass& f) { f.ApplyBrightnessContrast(40, 255); }, {0, 1, 255}, {40, 255, 255}},
    {"Contrast255DarkBrightness", [](CFilterClass& f) { f.ApplyBrightnessContrast(-127, 255); }, {0, 1}, {0, 255}},
};

class PointOperation : public testing::TestWithParam<PointCase> {};

} // namespace

TEST_P(PointOperation, MapsEachPixel) {
    const PointCase& c = GetParam();
    // One row as wide as the input list.
    Image image{1, static_cast<int>(c.input.size()), {}};
    for (int v : c.input)
        image.pixels.push_back(static_cast<BYTE>(v));
    // The copy keeps the shape; only the pixel values are replaced.
    Image want = image;
    for (std::size_t i = 0; i < c.want.size(); ++i)
        want.pixels[i] = static_cast<BYTE>(c.want[i]);

    auto filter = Build(image);
    // Fills the result plane with a marker byte, so that any write into it shows below. The 1200
    // bytes cover far more than any case's pixels.
    std::memset(filter->m_pResult, 0x3C, 1200);
    c.operation(*filter);
    EXPECT_TRUE(SameImage(Current(*filter), want));
    // Point operations leave the other planes alone.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        EXPECT_EQ(filter->m_pResult[i], 0x3C);
        EXPECT_EQ(filter->m_pMark[i], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointOperation, testing::ValuesIn(kPointCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PointOperations, InvertTwiceRestores) {
    // Width 301 reaches past the vector loops into their tail.
    std::mt19937 rng(3);
    const Image image = Random(17, 301, rng, 0.9);
    auto filter = Build(image);
    filter->Invert();
    filter->Invert();
    EXPECT_TRUE(SameImage(Current(*filter), image));
}

TEST(PointOperations, FindGrayRangeIgnoresBlackAndWhite) {
    double dMin = -1, dMax = -1;
    // 0 and 255 are skipped, leaving 40 and 7.
    Build(FromRows({{0, 255, 40}, {7, 255, 0}}))->FindGrayRange(dMin, dMax);
    EXPECT_EQ(dMin, 7.0);
    EXPECT_EQ(dMax, 40.0);
    // With only black and white the range stays at its starting values, min 255 and max 0.
    // Stretching then scales by 255 / (0 - 255) = -1 and maps 0 to 255, as the
    // StretchOnlyBlackAndWhiteInverts case shows.
    Build(FromRows({{0, 255}}))->FindGrayRange(dMin, dMax);
    EXPECT_EQ(dMin, 255.0);
    EXPECT_EQ(dMax, 0.0);
}

// The vectorised paths against the plain per-pixel formulas, over every grey level and wide
// rows (so that the vector loops and their tails both run).
// Every width that leaves a different tail to the vector loops, with every set of row loops.
TEST(PointOperations, WideImagesMatchPlainFormulas) {
    ForEachRowLoopSet([](const char* rowLoops) {
        SCOPED_TRACE(rowLoops);
        // Seeded inside the lambda, so every set of row loops sees the same images.
        std::mt19937 rng(11);
        for (int nCols : {1, 31, 32, 33, 47, 63, 64, 65, 1199, 1200, 1201, 1263, 4500}) {
            const Image image = Random(5, nCols, rng, 0.8);
            // The lowest, middle and highest thresholds; pixels at or above the threshold become
            // 255.
            for (int t : {1, 128, 255}) {
                auto filter = Build(image);
                filter->Binarize(t);
                Image want = image;
                for (BYTE& p : want.pixels)
                    p = p < t ? 0 : 255;
                EXPECT_TRUE(SameImage(Current(*filter), want)) << nCols << " threshold " << t;
            }
            // The same search as FindGrayRange, starting from min 255 and max 0.
            double dMin = 255, dMax = 0;
            for (BYTE p : image.pixels)
                if (p >= 1 && p <= 254) {
                    dMin = std::min(dMin, double(p));
                    dMax = std::max(dMax, double(p));
                }
            auto filter = Build(image);
            double dHaveMin = 0, dHaveMax = 0;
            filter->FindGrayRange(dHaveMin, dHaveMax);
            EXPECT_EQ(dHaveMin, dMin);
            EXPECT_EQ(dHaveMax, dMax);
            filter->StretchGray();
            Image want = image;
            for (BYTE& p : want.pixels) {
                // The scale is divided out first and then multiplied, the order the
                // StretchSpan25LosesOne case relies on: 255 / 25 × 25 falls just below 255 and
                // truncates to 254.
                double v = 0.0 + (255.0 - 0.0) / (dMax - dMin) * (p - dMin);
                v = v > 255.0 ? 255.0 : v;
                v = v < 0.0 ? 0.0 : v;
                p = static_cast<BYTE>(v);
            }
            EXPECT_TRUE(SameImage(Current(*filter), want)) << nCols;
        }
});
}

// Only 0 and 255 over 130 columns: the empty-range inversion must also hold on the vector path.
TEST(PointOperations, StretchInvertsWideBlackAndWhiteImage) {
    std::mt19937 rng(21);
    Image image = Random(3, 130, rng);
    for (BYTE& p : image.pixels)
        p = p < 128 ? 0 : 255;
    auto filter = Build(image);
    filter->StretchGray();
    for (BYTE& p : image.pixels)
        p = static_cast<BYTE>(255 - p);
    EXPECT_TRUE(SameImage(Current(*filter), image));
}

TEST(PointOperations, ContrastGainOfSliderPositions) {
    // Each expected value is 127 / (255 - position). For example, 1 gives 127 / 254 = 0.5, 191
    // gives 127 / 64 = 1.984375 and 256 gives 127 / -1 = -127. Position 255 divides by zero and
    // gives infinity.
    EXPECT_EQ(ContrastGain(1), 0.5);
    EXPECT_EQ(ContrastGain(127), 0.9921875);
    EXPECT_EQ(ContrastGain(128), 1.0);
    EXPECT_EQ(ContrastGain(191), 1.984375);
    EXPECT_EQ(ContrastGain(192), 127.0 / 63.0);
    EXPECT_EQ(ContrastGain(254), 127.0);
    EXPECT_EQ(ContrastGain(256), -127.0);
    EXPECT_TRUE(std::isinf(ContrastGain(255)));
}

namespace {

// A NaN product keeps only the offset, an infinite one saturates, and otherwise the product is
// truncated toward zero before the offset is added.
BYTE PlainGainOffset(double dGain, int p, int nOffset) {
    const double dProduct = dGain * p;
    double dSum = 0;
    if (std::isnan(dProduct))
        dSum = nOffset;
    else if (std::isinf(dProduct))
        dSum = dProduct;
    else
        dSum = std::trunc(dProduct) + nOffset; // exact: both are integers far below 2^53
    // Clamped to 0..255 before the cast, so the cast never sees a value out of range.
    return static_cast<BYTE>(dSum > 255 ? 255 : (dSum < 0 ? 0 : dSum));
}

// The first row runs 0..255 and the second 255..0, so every level appears at both ends of a row.
Image AllLevels() {
    Image image{2, 256, {}};
    for (int i = 0; i < 512; ++i)
        image.pixels.push_back(static_cast<BYTE>(i < 256 ? i : 511 - i));
    return image;
}

} // namespace

// Gains and offsets go through integer arithmetic where it reproduces the double formula; every
// level under every slider setting, and gains well outside them, must still match it.
TEST(PointOperations, GainOffsetMatchesPlainFormulaForEveryLevel) {
    const Image image = AllLevels();
    std::vector<std::pair<double, int>> settings;
    for (int nContrast = 1; nContrast <= 256; ++nContrast)
        for (int nBrightness : {-127, -1, 0, 1, 64, 128})
            settings.push_back({nContrast == 255 ? 0.0 : 127.0 / (255 - nContrast), nBrightness});
    // Gains outside the slider's range, including tiny, huge and non-terminating ones, paired with
    // offsets up to INT_MAX and INT_MIN.
    for (double dGain : {0.001, -0.5, 3.3, 127.5, -200.0, 1e6, 1e-9, 1.0 / 3.0, -1.0 / 3.0, 255.0 / 7.0})
        for (int nOffset : {-100000, -300, 5, 100000, INT_MAX, INT_MIN})
            settings.push_back({dGain, nOffset});
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (auto [dGain, nOffset] : settings) {
            auto filter = Build(image);
            filter->ApplyGainOffset(dGain, nOffset);
            Image want = image;
            for (BYTE& p : want.pixels)
                p = PlainGainOffset(dGain, p, nOffset);
            ASSERT_TRUE(SameImage(Current(*filter), want)) << "gain " << dGain << ", offset " << nOffset << ", " << rowLoops;
        }
    });
}

TEST(PointOperations, StretchMatchesPlainFormulaForManyRanges) {
    ForEachRowLoopSet([](const char* rowLoops) {
        SCOPED_TRACE(rowLoops);
        // Steps of 7 and 5 give a spread of ranges, from a span of 1 up to nearly the full 1..254.
        for (int nMin = 1; nMin <= 254; nMin += 7) {
            for (int nMax = nMin + 1; nMax <= 254; nMax += 5) {
                // Three copies of every level, so the row is long enough for the vector loop.
                Image image{1, 3 * (nMax - nMin + 3), {}};
                for (int n = 0; n < 3; ++n) {
                    // 0 and 255 are ignored by the range search, so the range stays nMin..nMax
                    // while both ends of the clamp are still exercised.
                    image.pixels.insert(image.pixels.end(), {0, 255});
                    for (int v = nMin; v <= nMax; ++v)
                        image.pixels.push_back(static_cast<BYTE>(v));
                }
                auto filter = Build(image);
                filter->StretchGray();
                Image want = image;
                // Computed once per range and divided first, in the same order as the formula in
                // WideImagesMatchPlainFormulas.
                const double dScale = 255.0 / (nMax - nMin);
                for (BYTE& p : want.pixels) {
                    double v = 0.0 + dScale * (p - nMin);
                    v = v > 255.0 ? 255.0 : (v < 0.0 ? 0.0 : v);
                    p = static_cast<BYTE>(v);
                }
                ASSERT_TRUE(SameImage(Current(*filter), want)) << nMin << ".." << nMax;
            }
        }
});
}
