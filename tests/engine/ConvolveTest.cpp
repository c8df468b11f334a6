#include "EngineTestSupport.h"
#include "engine/RowLoops.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

using namespace enginetest;

namespace {

using FilterMember = void (CFilterClass::*)();

// The kernels as the filters are described, written out again here so that the reference below
// does not share a table with the code under test.
struct KernelRef {
    const char* name;
    FilterMember filter;
    double weights[9];
    double dDefault;
    bool bMagnitude;
};

const KernelRef kKernels[] = {
    {"LowPassMean", &CFilterClass::LowPassMean, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0.11111111111111, false},
    {"HighPassLaplace", &CFilterClass::HighPassLaplace, {0, -1, 0, -1, 4, -1, 0, -1, 0}, 1.0, false},
    {"EdgeNorth", &CFilterClass::EdgeNorth, {1, 1, 1, 1, -2, 1, -1, -1, -1}, 0.11111111111111, false},
    {"EdgeNorthEast", &CFilterClass::EdgeNorthEast, {1, 1, 1, -1, -2, 1, -1, -1, 1}, 0.11111111111111, true},
    {"EdgeEast", &CFilterClass::EdgeEast, {-1, 1, 1, -1, -2, 1, -1, 1, 1}, 0.11111111111111, true},
    {"EdgeSouthEast", &CFilterClass::EdgeSouthEast, {-1, -1, 1, -1, -2, 1, 1, 1, 1}, 0.11111111111111, true},
    {"SobelVertical", &CFilterClass::SobelVertical, {1, 0, -1, 2, 0, -2, 1, 0, -1}, 0.11111111111111, false},
    {"SobelHorizontal", &CFilterClass::SobelHorizontal, {1, 2, 1, 0, 0, 0, -1, -2, -1}, 0.11111111111111, false},
    {"VerticalEdges", &CFilterClass::VerticalEdges, {0, 0, 0, 0, -1, 0, 0, 1, 0}, 1.0, true},
    {"HorizontalEdges", &CFilterClass::HorizontalEdges, {0, 0, 0, 0, -1, 1, 0, 0, 0}, 1.0, true},
};

// The plain definition: every position in row-major order, outside positions take the centre.
double ReferenceSum(const Image& image, int r, int c, const KernelRef& k, double dFactor) {
    const double f = dFactor > 0 ? dFactor : k.dDefault;
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int rr = r + i - 1, cc = c + j - 1;
            if (rr < 0 || rr >= image.nRows || cc < 0 || cc >= image.nCols) {
                rr = r;
                cc = c;
            }
            s = s + ((double(image.At(rr, cc)) * k.weights[i * 3 + j]) * f);
        }
    return s;
}

BYTE ReferenceOutput(double s, bool bMagnitude) {
    if (std::isnan(s))
        return 0;
    if (s > 255)
        return 255;
    if (s < 0) {
        if (!bMagnitude)
            return 0;
        return -s > 255 ? 255 : static_cast<BYTE>(static_cast<int>(-s));
    }
    return static_cast<BYTE>(static_cast<int>(s));
}

Image ReferenceFilter(const Image& image, const KernelRef& k, double dFactor) {
    Image out = image;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c)
            out.At(r, c) = ReferenceOutput(ReferenceSum(image, r, c, k, dFactor), k.bMagnitude);
    return out;
}

const KernelRef& Kernel(const char* name) {
    for (const KernelRef& k : kKernels)
        if (std::string(k.name) == name)
            return k;
    throw std::logic_error(name);
}

// A 3 x 3 image; the centre pixel is the only one whose window lies wholly inside.
struct WindowCase {
    const char* name;
    const char* kernel;
    std::array<int, 9> window;
    double dFactor;
    int nCentre;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const WindowCase kWindows[] = {
    {"MeanOfTensGives49", "LowPassMean", {10, 20, 30, 40, 50, 60, 70, 80, 90}, 0, 49},
    {"MeanOfSumNineGives0", "LowPassMean", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
    {"MeanOfSumSeventeenGives1", "LowPassMean", {1, 2, 2, 2, 2, 2, 2, 2, 2}, 0, 1},
    {"EastLeftColumn200", "EdgeEast", {200, 0, 0, 200, 0, 0, 200, 0, 0}, 0, 66},
    {"EastOtherColumns200", "EdgeEast", {0, 200, 200, 0, 200, 200, 0, 200, 200}, 0, 66},
    {"NorthBottomRowClampsTo0", "EdgeNorth", {0, 0, 0, 0, 0, 0, 50, 50, 50}, 0, 0},
    {"NorthTopRowGives16", "EdgeNorth", {50, 50, 50, 0, 0, 0, 0, 0, 0}, 0, 16},
    {"SouthEastTopRowMagnitude5", "EdgeSouthEast", {50, 50, 50, 0, 0, 0, 0, 0, 0}, 0, 5},
    {"SobelHorizontalDownhillClamps", "SobelHorizontal", {100, 100, 100, 7, 250, 3, 200, 200, 200}, 0, 0},
    {"VerticalDropGives150", "VerticalEdges", {0, 0, 0, 0, 200, 0, 0, 50, 0}, 0, 150},
    {"VerticalRiseGives150", "VerticalEdges", {0, 0, 0, 0, 50, 0, 0, 200, 0}, 0, 150},
    {"VerticalDropTimesTwoSaturates", "VerticalEdges", {0, 0, 0, 0, 200, 0, 0, 50, 0}, 2.0, 255},
    {"VerticalRiseTimesTwoSaturates", "VerticalEdges", {0, 0, 0, 0, 50, 0, 0, 200, 0}, 2.0, 255},
    {"HalfFactorReachesLaplace", "HighPassLaplace", {0, 0, 0, 0, 100, 0, 0, 0, 0}, 0.5, 200},
    {"HalfFactorReachesDifference", "HorizontalEdges", {0, 0, 0, 0, 0, 100, 0, 0, 0}, 0.5, 50},
    {"NegativeFactorMeansDefault", "LowPassMean", {10, 20, 30, 40, 50, 60, 70, 80, 90}, -3.0, 49},
    {"NaNFactorMeansDefault", "LowPassMean", {10, 20, 30, 40, 50, 60, 70, 80, 90}, std::nan(""), 49},
    // Huge finite multiplier: a positive term overflows to +inf, the others stay finite.
    {"MaxFactorPositiveOverflow", "HorizontalEdges", {0, 0, 0, 0, 1, 2, 0, 0, 0}, DBL_MAX, 255},
    // -inf: 0 under the clamp rule, 255 under the magnitude rule.
    {"MaxFactorNegativeClamp", "HighPassLaplace", {0, 200, 0, 200, 0, 200, 0, 200, 0}, DBL_MAX, 0},
    {"MaxFactorNegativeMagnitude", "VerticalEdges", {0, 0, 0, 0, 200, 0, 0, 1, 0}, DBL_MAX, 255},
    // inf * 0 inside a product gives NaN, which gives 0; without zeros the sum is +inf.
    {"InfiniteFactorWithZeroPixelIsNaN", "LowPassMean", {9, 9, 9, 9, 0, 9, 9, 9, 9}, INFINITY, 0},
    {"InfiniteFactorAllPositive", "LowPassMean", {9, 9, 9, 9, 1, 9, 9, 9, 9}, INFINITY, 255},
    {"InfiniteFactorOpposingTermsNaN", "EdgeEast", {9, 9, 9, 9, 9, 9, 9, 9, 9}, INFINITY, 0},
    {"TinyFactorRoundsToZero", "LowPassMean", {255, 255, 255, 255, 255, 255, 255, 255, 255}, 1e-300, 0},
};

class FilterWindow : public testing::TestWithParam<WindowCase> {};

} // namespace

TEST_P(FilterWindow, CentrePixel) {
    const WindowCase& c = GetParam();
    Image image{3, 3, {}};
    for (int v : c.window)
        image.pixels.push_back(static_cast<BYTE>(v));
    auto filter = Build(image);
    filter->m_dFactor = c.dFactor;
    const KernelRef& k = Kernel(c.kernel);
    (filter.get()->*k.filter)();
    EXPECT_EQ(filter->m_pCurrent[1201], c.nCentre);
    // The reference agrees with the worked value, so the table checks the reference too.
    EXPECT_EQ(ReferenceFilter(image, k, c.dFactor).At(1, 1), c.nCentre);
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterWindow, testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Filters, UniformAreas) {
    for (int v : {0, 1, 2, 100, 254, 255}) {
        for (auto [nRows, nCols] : {std::pair{1, 1}, {4, 5}, {1, 9}, {5, 1200}, {6, 37}}) {
            const Image image = Uniform(nRows, nCols, static_cast<BYTE>(v));
            for (const KernelRef& k : kKernels) {
                auto filter = Build(image);
                (filter.get()->*k.filter)();
                const bool bMean = std::string(k.name) == "LowPassMean";
                // Nine times 0.11111111111111 is just below 1, so v comes out as v - 1.
                const int nWant = bMean ? std::max(v - 1, 0) : 0;
                EXPECT_TRUE(SameImage(Current(*filter), Uniform(nRows, nCols, static_cast<BYTE>(nWant))))
                    << k.name << " on " << nRows << "x" << nCols << " of " << v;
            }
        }
    }
}

TEST(Filters, BorderTakesTheCentrePixel) {
    auto filter = Build(FromRows({{100, 30, 7}, {40, 9, 250}, {90, 80, 0}}));
    filter->HighPassLaplace();
    EXPECT_EQ(filter->m_pCurrent[0], 130); // 2 * 100 - 30 - 40

    std::mt19937 rng(5);
    const Image image = Random(6, 7, rng);
    auto vertical = Build(image);
    vertical->VerticalEdges();
    auto horizontal = Build(image);
    horizontal->HorizontalEdges();
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(vertical->m_pCurrent[5 * 1200 + c], 0) << c;
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(horizontal->m_pCurrent[r * 1200 + 6], 0) << r;
}

TEST(Filters, KernelSumIsThePlainDefinition) {
    std::mt19937 rng(17);
    const Image image = Random(4, 5, rng);
    auto filter = Build(image);
    for (double dFactor : {0.0, 0.37, 1e300}) {
        filter->m_dFactor = dFactor;
        for (const KernelRef& k : kKernels)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 5; ++c) {
                    const double want = ReferenceSum(image, r, c, k, dFactor);
                    const double have = filter->KernelSum(r, c, k.weights, k.dDefault);
                    EXPECT_TRUE(have == want || (std::isnan(have) && std::isnan(want))) << k.name;
                }
    }
}

// Every filter against the plain definition, over random images and multipliers from the
// slider's range to the extremes a typed value can reach, with every set of row loops.
TEST(Filters, MatchThePlainDefinitionBitForBit) {
    const double kFactors[] = {0.0, 0.11111111111111, 0.5, 1.0, 2.5, 10.0, 1e-300, 1e300, DBL_MAX,
                               std::numeric_limits<double>::infinity(), -1.0, std::nan(""), 0.01, 0.37, 3.14,
                               0.99, DBL_MIN, 1e-310, 5e-324, 1.0 / 9.0, 2.0, 256.0, 0.25, 0x1p-11,
                               0x1p-13, 0x1p900, 0x1p901, 0x1p1023};
    std::mt19937 rng(2024);
    std::vector<Image> images;
    for (auto [nRows, nCols] : {std::pair{1, 1},
                                {1, 7},
                                {7, 1},
                                {2, 2},
                                {3, 3},
                                {5, 9},
                                {23, 41},
                                {4, 1200},
                                {3, 1201},
                                {2, 4500}})
        images.push_back(Random(nRows, nCols, rng, 0.85));
    // Only black and white: the largest sums and the most cancellation.
    Image extremes = Random(9, 37, rng);
    for (BYTE& p : extremes.pixels)
        p = p < 128 ? 0 : 255;
    images.push_back(extremes);

    ForEachRowLoopSet([&](const char* rowLoops) {
        for (const Image& image : images) {
            for (double dFactor : kFactors) {
                for (const KernelRef& k : kKernels) {
                    auto filter = Build(image);
                    filter->m_dFactor = dFactor;
                    (filter.get()->*k.filter)();
                    EXPECT_TRUE(SameImage(Current(*filter), ReferenceFilter(image, k, dFactor)))
                        << k.name << " on " << image.nRows << "x" << image.nCols << ", factor " << dFactor << ", "
                        << rowLoops;
                    EXPECT_TRUE(ResultIsCurrent(*filter)) << k.name << ", " << rowLoops;
                    EXPECT_EQ(std::memcmp(&filter->m_dFactor, &dFactor, sizeof dFactor), 0)
                        << "a filter changed m_dFactor";
                }
            }
        }
    });
}

TEST(Filters, SliderMultipliersOnAFullWidthImage) {
    std::mt19937 rng(99);
    const Image image = Random(12, 1200, rng, 0.95);
    for (int nSlider = 1; nSlider <= 1000; nSlider += 37) {
        const double dFactor = nSlider / 100.0;
        for (const KernelRef& k : kKernels) {
            auto filter = Build(image);
            filter->m_dFactor = dFactor;
            (filter.get()->*k.filter)();
            ASSERT_TRUE(SameImage(Current(*filter), ReferenceFilter(image, k, dFactor))) << k.name << " " << dFactor;
        }
    }
}

namespace {

// Filters the image with every kernel and multiplier and compares with the plain definition.
void ExpectAllMatch(const Image& image, std::initializer_list<double> factors, const char* what,
                    const char* rowLoops = "widest row loops") {
    for (double dFactor : factors)
        for (const KernelRef& k : kKernels) {
            auto filter = Build(image);
            filter->m_dFactor = dFactor;
            (filter.get()->*k.filter)();
            ASSERT_TRUE(SameImage(Current(*filter), ReferenceFilter(image, k, dFactor)))
                << k.name << " on " << what << " " << image.nRows << "x" << image.nCols << ", factor " << dFactor
                << ", " << rowLoops;
            ASSERT_TRUE(ResultIsCurrent(*filter)) << k.name << ", " << rowLoops;
        }
}

} // namespace

// Rows go in pairs or fours and interior columns in steps of sixteen, eight and four, the last
// step overlapping the one before: every count of leftover rows and of leftover columns after
// each step, and the narrowest images that take each step, with every set of row loops. From
// ten rows on the x86-64-v2 loops scale the next four rows while they sum four.
TEST(Filters, EveryShapeOfLeftoverRowsAndColumns) {
    std::mt19937 rng(314);
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (int nRows = 1; nRows <= 13; ++nRows)
            for (int nCols : {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,   13,   14,   15,  16, 17,
                              18, 19, 23, 24, 25, 31, 32, 33, 34, 35, 39,   40,   41,   47,  49,
                              1199, 1200, 1201, 1300}) {
                const Image image = Random(nRows, nCols, rng);
                // 2^19 bounds the multipliers of the fused and truncating row loops; 1.0 and 2.0
                // take the integer path.
                ExpectAllMatch(image, {0.0, 0.37, 1.0, 2.0, 0x1p19 * 0.75, 0x1p19, 0x1p19 * 1.5}, "random", rowLoops);
            }
    });
}

// The default multiplier is just below 1/9 and the slider's are decimal fractions: window sums
// that are multiples of 9 or of 100 scale to just below or above a whole number, where one
// rounding decides the output; and sums that scale to about 255 or 0 sit on the limits.
TEST(Filters, SumsThatScaleToWholeNumbers) {
    std::mt19937 rng(77);
    struct Levels {
        const char* name;
        std::vector<int> values;
    };
    const Levels kLevels[] = {
        {"multiples of 9", {0, 9, 18, 27, 36, 45, 90, 117, 180, 225, 252}},
        {"multiples of 100", {0, 100, 200}},
        {"multiples of 85", {0, 85, 170, 255}},
        {"extremes", {0, 1, 254, 255}},
    };
    for (const Levels& levels : kLevels) {
        Image image = Random(7, 300, rng);
        std::uniform_int_distribution<std::size_t> pick(0, levels.values.size() - 1);
        for (BYTE& p : image.pixels)
            p = static_cast<BYTE>(levels.values[pick(rng)]);
        ExpectAllMatch(image,
                       {0.0, 0.11, 0.01, 0.1, 0.2, 0.3, 0.7, 0.9, 1.0 / 9.0, 1.0 / 3.0, 1.0 / 255.0, 255.0 / 2295.0,
                        1.0 / 85.0, 3.0, 10.0, 1.7},
                       levels.name);
    }
    // Uniform areas of every grey level at the default and at multipliers that take some of
    // them to exactly 255 or just past it.
    for (int v = 0; v < 256; v += 3)
        ExpectAllMatch(Uniform(4, 40, static_cast<BYTE>(v)), {0.0, 0.11, 255.0 / 2295.0, 1.0 / 9.0}, "uniform");
}

TEST(Filters, EverySliderMultiplierOnARandomImage) {
    std::mt19937 rng(4242);
    const Image image = Random(6, 70, rng);
    for (int nSlider = 1; nSlider <= 1000; ++nSlider)
        ExpectAllMatch(image, {nSlider / 100.0}, "slider");
}

// Where the processor has AVX-512 the filters use their widest row loops; the AVX2 and portable
// ones must give the same images, black and white ones (the largest sums) included.
TEST(Filters, NarrowerRowLoopsMatchToo) {
    std::mt19937 rng(808);
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (auto [nRows, nCols] : {std::pair{1, 40}, {2, 17}, {5, 33}, {6, 1200}, {5, 4500}}) {
            Image image = Random(nRows, nCols, rng);
            ExpectAllMatch(image, {0.0, 0.11, 0.37, 1.0, 2.0, 10.0}, "random", rowLoops);
            for (BYTE& p : image.pixels)
                p = p < 128 ? 0 : 255;
            ExpectAllMatch(image, {0.0, 0.11, 0.37, 1.0, 10.0, 0x1p19, 1e300}, "black and white", rowLoops);
        }
        ExpectAllMatch(Uniform(4, 50, 200), {0.0}, "uniform", rowLoops);
    });
}

// A camera's picture, 4032 x 3024, through a few filters: rows far longer than 1200 bytes, on
// the double path, the one of a power of two and the one of another multiplier.
TEST(Filters, FullSizePhoto) {
    std::mt19937 rng(4032);
    const Image image = Random(3024, 4032, rng, 0.9);
    for (auto [name, dFactor] :
         {std::pair{"LowPassMean", 0.0}, {"VerticalEdges", 0.0}, {"SobelHorizontal", 0.37}}) {
        const KernelRef& k = Kernel(name);
        auto filter = Build(image);
        filter->m_dFactor = dFactor;
        (filter.get()->*k.filter)();
        ASSERT_TRUE(SameImage(Current(*filter), ReferenceFilter(image, k, dFactor)))
            << name << ", factor " << dFactor;
    }
}
