// The own kernel: its command-line word, its presets, and ApplyKernel against the plain
// definition written out here, over random pictures, weights and multipliers, border pixels and
// tiny pictures included, with every choice of the engine's row loops.

#include "EngineTestSupport.h"
#include "engine/CustomKernel.h"
#include "engine/KernelPresets.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The chain as the filters are described: outside positions take the centre, every position in
// row-major order, s = s + ((p * w) * f), then the output rule with NaN as 0.
BYTE ReferenceOutput(double s, bool bMagnitude) {
    if (std::isnan(s))
        return 0;
    if (bMagnitude)
        s = std::fabs(s);
    if (s > 255)
        return 255;
    if (s < 0)
        return 0;
    return static_cast<BYTE>(static_cast<int>(s));
}

Image ReferenceKernel(const Image& image, const CustomKernel& k) {
    const int R = k.nSize / 2;
    Image out = image;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c) {
            double s = 0.0;
            for (int i = 0; i < k.nSize; ++i)
                for (int j = 0; j < k.nSize; ++j) {
                    int rr = r + i - R, cc = c + j - R;
                    if (rr < 0 || rr >= image.nRows || cc < 0 || cc >= image.nCols) {
                        rr = r;
                        cc = c;
                    }
                    s = s + ((double(image.At(rr, cc)) * k.weights[static_cast<std::size_t>(i * k.nSize + j)]) *
                             k.dFactor);
                }
            out.At(r, c) = ReferenceOutput(s, k.bMagnitude);
        }
    return out;
}

Image Applied(const Image& image, const CustomKernel& kernel) {
    auto filter = Build(image);
    filter->ApplyKernel(kernel);
    EXPECT_TRUE(ResultIsCurrent(*filter));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
    return Current(*filter);
}

CustomKernel Make(int nSize, std::initializer_list<double> weights, double dFactor, bool bMagnitude = false) {
    CustomKernel kernel;
    kernel.nSize = nSize;
    std::size_t i = 0;
    for (double w : weights)
        kernel.weights[i++] = w;
    kernel.dFactor = dFactor;
    kernel.bMagnitude = bMagnitude;
    return kernel;
}

bool SameBits(const CustomKernel& a, const CustomKernel& b) {
    return a.nSize == b.nSize && a.bMagnitude == b.bMagnitude &&
           std::memcmp(&a.dFactor, &b.dFactor, sizeof a.dFactor) == 0 &&
           std::memcmp(a.weights.data(), b.weights.data(), sizeof a.weights) == 0;
}

std::string Describe(const CustomKernel& kernel) { return FormatKernelWord(kernel); }

const KernelPreset& Preset(const char* name) {
    for (const KernelPreset& preset : KernelPresets())
        if (std::string(preset.pszName) == name)
            return preset;
    throw std::logic_error(name);
}

} // namespace

TEST(KernelWord, ReadsBothWords) {
    const auto mean = ParseKernelWord("kernel=0.11111111111111:1,1,1,1,1,1,1,1,1");
    ASSERT_TRUE(mean);
    EXPECT_TRUE(SameBits(*mean, Make(3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0.11111111111111)));

    const auto edges = ParseKernelWord("kernel-magnitude=-2:0,0,0,0,-1,0,0,1e-3,0");
    ASSERT_TRUE(edges);
    EXPECT_TRUE(SameBits(*edges, Make(3, {0, 0, 0, 0, -1, 0, 0, 0.001, 0}, -2, true)));

    // As strtod reads them: signs, exponents, hexadecimal, infinities, NaN, overflow.
    const auto odd = ParseKernelWord("kernel=1e999:+1,-0,0x1p-4,inf,-INFINITY,nan,.5,5.,1E+2");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->dFactor, kInf);
    EXPECT_TRUE(std::signbit(odd->weights[1]));
    EXPECT_EQ(odd->weights[2], 0.0625);
    EXPECT_EQ(odd->weights[3], kInf);
    EXPECT_EQ(odd->weights[4], -kInf);
    EXPECT_TRUE(std::isnan(odd->weights[5]));
    EXPECT_EQ(odd->weights[8], 100.0);

    std::string word = "kernel=0.00390625:";
    for (int i = 0; i < 25; ++i)
        word += (i ? "," : "") + std::to_string(i - 12);
    const auto five = ParseKernelWord(word);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->nSize, 5);
    EXPECT_EQ(five->weights[0], -12.0);
    EXPECT_EQ(five->weights[24], 12.0);
}

TEST(KernelWord, RefusesEverythingElse) {
    const std::string nine = "1,1,1,1,1,1,1,1,1";
    const std::string kBad[] = {
        "",
        "kernel",
        "kernel=",
        "kernel=1",
        "kernel=:" + nine,
        "kernel=1:",
        "kernel=1:1,1,1",
        "kernel=1:1,1,1,1,1,1,1,1",         // 8
        "kernel=1:1,1,1,1,1,1,1,1,1,1",     // 10
        "kernel=1:" + nine + "," + nine + "," + nine, // 27
        "kernel=1:" + nine + ",",
        "kernel=1:," + nine,
        "kernel=1:1,,1,1,1,1,1,1,1,1",
        "kernel= 1:" + nine,
        "kernel=1: 1,1,1,1,1,1,1,1,1",
        "kernel=1:1,1,1,1,1,1,1,1,1 ",
        "kernel=1 :" + nine,
        "kernel=x:" + nine,
        "kernel=1:1,1,1,1,1,1,1,1,1x",
        "kernel=1,5:" + nine,
        "kernel=1:1;1;1;1;1;1;1;1;1",
        "kernel=1:1:1,1,1,1,1,1,1,1",
        "Kernel=1:" + nine,
        "kernels=1:" + nine,
        "kernel-magnitude:1:" + nine,
        "kernel-magnitud=1:" + nine,
        "1:" + nine,
    };
    for (const std::string& text : kBad)
        EXPECT_FALSE(ParseKernelWord(text)) << "'" << text << "'";
}

TEST(KernelWord, FormatReadsBackBitForBit) {
    std::mt19937_64 rng(8);
    const double kSpecial[] = {0.0, -0.0, kInf, -kInf, std::nan(""), DBL_MAX, DBL_MIN, 5e-324, -1e-310,
                               0.1, 1.0 / 3.0, 0.11111111111111};
    for (int n = 0; n < 300; ++n) {
        CustomKernel kernel;
        kernel.nSize = n % 2 ? 3 : 5;
        kernel.bMagnitude = n % 3 == 0;
        auto draw = [&] {
            const std::uint64_t bits = rng();
            if (bits % 4 == 0)
                return kSpecial[(bits >> 8) % std::size(kSpecial)];
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        };
        kernel.dFactor = draw();
        for (int i = 0; i < kernel.Count(); ++i)
            kernel.weights[static_cast<std::size_t>(i)] = draw();
        const std::string text = FormatKernelWord(kernel);
        const auto back = ParseKernelWord(text);
        ASSERT_TRUE(back) << text;
        // A NaN's payload need not survive; everything else must, bit for bit.
        for (int i = 0; i < kernel.Count(); ++i)
            if (std::isnan(kernel.weights[static_cast<std::size_t>(i)]))
                kernel.weights[static_cast<std::size_t>(i)] = back->weights[static_cast<std::size_t>(i)];
        if (std::isnan(kernel.dFactor))
            kernel.dFactor = back->dFactor;
        EXPECT_TRUE(SameBits(*back, kernel)) << text;
    }
    EXPECT_EQ(FormatKernelWord(Make(3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0.0625, true)),
              "kernel-magnitude=0.0625:1,2,1,2,4,2,1,2,1");
}

// A German desktop sets LC_NUMERIC to a decimal comma; the word keeps its decimal point.
TEST(KernelWord, DecimalPointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    const auto kernel = ParseKernelWord("kernel=0.5:0.25,1,1,1,1,1,1,1,1");
    const std::string text = kernel ? FormatKernelWord(*kernel) : "";
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->dFactor, 0.5);
    EXPECT_EQ(kernel->weights[0], 0.25);
    EXPECT_EQ(text, "kernel=0.5:0.25,1,1,1,1,1,1,1,1");
}

TEST(KernelPresets, TheTenFiltersThenFourMore) {
    const auto presets = KernelPresets();
    ASSERT_EQ(presets.size(), 14u);
    EXPECT_STREQ(presets[0].pszName, "Tiefpass (Mittelwertoperator)");
    EXPECT_STREQ(presets[9].pszName, "Horizontale Kanten hervorheben");
    EXPECT_TRUE(SameBits(Preset("Gauß 3x3").kernel, Make(3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 0.0625)));
    EXPECT_TRUE(SameBits(Preset("Laplace (8 Nachbarn)").kernel, Make(3, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1)));
    EXPECT_TRUE(SameBits(Preset("Schärfen").kernel, Make(3, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1)));
    EXPECT_TRUE(SameBits(Preset("Gauß 5x5").kernel,
                         Make(5, {1, 4, 6, 4, 1, 4, 16, 24, 16, 4, 6, 24, 36, 24, 6, 4, 16, 24, 16, 4, 1, 4, 6, 4, 1},
                              1.0 / 256)));
    // Each preset reads back from its own word.
    for (const KernelPreset& preset : presets) {
        const auto back = ParseKernelWord(FormatKernelWord(preset.kernel));
        ASSERT_TRUE(back) << preset.pszName;
        EXPECT_TRUE(SameBits(*back, preset.kernel)) << preset.pszName;
    }
}

// Worked pictures: a single bright pixel shows the kernel itself; the border takes the centre.
TEST(ApplyKernel, WorkedPictures) {
    const Image dot = FromRows({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 160, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
    EXPECT_TRUE(SameImage(Applied(dot, Preset("Gauß 3x3").kernel),
                          FromRows({{0, 0, 0, 0, 0}, {0, 10, 20, 10, 0}, {0, 20, 40, 20, 0}, {0, 10, 20, 10, 0}, {0, 0, 0, 0, 0}})));
    EXPECT_TRUE(SameImage(Applied(dot, Preset("Gauß 5x5").kernel),
                          FromRows({{0, 2, 3, 2, 0}, {2, 10, 15, 10, 2}, {3, 15, 22, 15, 3}, {2, 10, 15, 10, 2}, {0, 2, 3, 2, 0}})));
    // Corner (0, 0) of Schärfen: the neighbours above and to the left lie outside and hold the
    // centre's 100: 5 * 100 - 100 - 100 - 20 - 20 = 260, limited to 255.
    EXPECT_EQ(Applied(FromRows({{100, 20}, {20, 20}}), Preset("Schärfen").kernel).At(0, 0), 255);
    // A negative multiplier: (30 * 1) * -7 = -210 gives 210 under the magnitude rule, 0 under
    // the clamp ...
    const Image spot = FromRows({{0, 0, 0}, {0, 30, 0}, {0, 0, 0}});
    EXPECT_EQ(Applied(spot, Make(3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, -7.0, true)).At(1, 1), 210);
    EXPECT_EQ(Applied(spot, Make(3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, -7.0)).At(1, 1), 0);
    // ... and a negative multiplier stays what it is (no default stands in for it).
    EXPECT_TRUE(SameImage(Applied(Uniform(3, 4, 90), Make(3, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, -0.25)),
                          Uniform(3, 4, 202)));
}

// kernel=0.11111111111111:1,1,... is the mean low-pass with its own multiplier.
TEST(ApplyKernel, MeanWordIsTheLowPass) {
    const auto mean = ParseKernelWord("kernel=0.11111111111111:1,1,1,1,1,1,1,1,1");
    ASSERT_TRUE(mean);
    std::mt19937 rng(31);
    for (auto [nRows, nCols] : {std::pair{1, 1}, {3, 3}, {17, 45}, {6, 1200}}) {
        const Image image = Random(nRows, nCols, rng, 0.9);
        auto filter = Build(image);
        filter->LowPassMean();
        EXPECT_TRUE(SameImage(Applied(image, *mean), Current(*filter))) << nRows << "x" << nCols;
    }
}

// Each of the ten filters' presets gives the filter's bytes at the same multiplier, from the
// slider's range to the extremes a typed value reaches.
TEST(ApplyKernel, TenPresetsAreTheTenFilters) {
    using FilterMember = void (CFilterClass::*)();
    const FilterMember kFilters[] = {
        &CFilterClass::LowPassMean,   &CFilterClass::HighPassLaplace, &CFilterClass::EdgeNorth,
        &CFilterClass::EdgeNorthEast, &CFilterClass::EdgeEast,        &CFilterClass::EdgeSouthEast,
        &CFilterClass::SobelVertical, &CFilterClass::SobelHorizontal, &CFilterClass::VerticalEdges,
        &CFilterClass::HorizontalEdges,
    };
    std::mt19937 rng(77);
    std::vector<Image> images = {Random(1, 1, rng), Random(2, 5, rng), Random(5, 2, rng), Random(19, 70, rng, 0.8)};
    Image extremes = Random(9, 40, rng);
    for (BYTE& p : extremes.pixels)
        p = p < 128 ? 0 : 255;
    images.push_back(extremes);
    std::uniform_int_distribution<int> slider(1, 1000);
    std::vector<double> factors = {0.01, 0.11, 0.5, 1.0, 2.0, 10.0, 1e-300, 5e-324, 1e300, DBL_MAX, kInf};
    for (int n = 0; n < 3; ++n)
        factors.push_back(slider(rng) / 100.0);
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (int k = 0; k < 10; ++k) {
            const KernelPreset& preset = KernelPresets()[static_cast<std::size_t>(k)];
            for (const Image& image : images) {
                // The preset's own multiplier is the filter's default.
                auto filter = Build(image);
                (filter.get()->*kFilters[k])();
                ASSERT_TRUE(SameImage(Applied(image, preset.kernel), Current(*filter)))
                    << preset.pszName << ", " << rowLoops;
                for (double dFactor : factors) {
                    CustomKernel kernel = preset.kernel;
                    kernel.dFactor = dFactor;
                    auto scaled = Build(image);
                    scaled->m_dFactor = dFactor;
                    (scaled.get()->*kFilters[k])();
                    ASSERT_TRUE(SameImage(Applied(image, kernel), Current(*scaled)))
                        << preset.pszName << " at " << dFactor << " on " << image.nRows << "x" << image.nCols << ", "
                        << rowLoops;
                }
            }
        }
    });
}

// Random kernels of both sizes and rules against the plain definition: weights of every kind
// (fractions, integers, powers of two, zeros, the odd infinity or NaN), multipliers from 0 and
// negatives to the extremes, pictures from 1 x 1 to rows long enough for every step width.
TEST(ApplyKernel, MatchesThePlainDefinitionBitForBit) {
    std::mt19937 rng(4711);
    std::vector<Image> images;
    for (auto [nRows, nCols] : {std::pair{1, 1}, {2, 5}, {5, 2}, {1, 9}, {9, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 7},
                                {7, 21}, {4, 30}, {8, 37}, {3, 47}, {11, 70}, {6, 133}})
        images.push_back(Random(nRows, nCols, rng, 0.85));
    Image extremes = Random(12, 53, rng);
    for (BYTE& p : extremes.pixels)
        p = p < 128 ? 0 : 255;
    images.push_back(extremes);

    std::uniform_real_distribution<double> real(-3.0, 3.0);
    std::uniform_int_distribution<int> integer(-8, 8), kind(0, 19);
    auto weight = [&] {
        switch (kind(rng)) {
        case 0:
            return 0.0;
        case 1:
            return std::ldexp(1.0, integer(rng));
        case 2:
            return static_cast<double>(integer(rng));
        case 3:
            return kind(rng) == 0 ? kInf : (kind(rng) == 0 ? std::nan("") : -0.5);
        default:
            return real(rng);
        }
    };
    const double kFactors[] = {1.0, 0.0625, 0.731, -0.3, 0.0, -0.0, 3.0, 1e-300, 5e-324, 1e300, DBL_MAX,
                               kInf, -kInf, std::nan(""), 0.11111111111111, 2.0};

    ForEachRowLoopSet([&](const char* rowLoops) {
        int nCase = 0;
        for (double dFactor : kFactors)
            for (int nSize : {3, 5})
                for (bool bMagnitude : {false, true}) {
                    CustomKernel kernel;
                    kernel.nSize = nSize;
                    kernel.dFactor = dFactor;
                    kernel.bMagnitude = bMagnitude;
                    // Every fourth kernel has one kind of weight only, as real kernels do.
                    const bool bPlain = ++nCase % 4 == 0;
                    for (int i = 0; i < kernel.Count(); ++i)
                        kernel.weights[static_cast<std::size_t>(i)] = bPlain ? integer(rng) : weight();
                    for (const Image& image : images)
                        ASSERT_TRUE(SameImage(Applied(image, kernel), ReferenceKernel(image, kernel)))
                            << Describe(kernel) << " on " << image.nRows << "x" << image.nCols << ", " << rowLoops;
                }
    });
}

// Kernels whose products w * f are whole multiples of a power of two are summed in integers where
// the weights' magnitudes add up to at most 32767: at that limit and just past it, with large and
// tiny powers of two, mixed signs that cancel, and both output rules, on pictures whose sums
// reach far past 255 and below 0.
TEST(ApplyKernel, WholeMultiplesOfAPowerOfTwo) {
    struct Case {
        const char* name;
        int nSize;
        std::vector<double> weights;
        double dFactor;
    };
    const Case kCases[] = {
        {"binomial 5x5", 5, {1, 4, 6, 4, 1, 4, 16, 24, 16, 4, 6, 24, 36, 24, 6, 4, 16, 24, 16, 4, 1, 4, 6, 4, 1}, 1.0 / 256},
        {"sum 32767", 3, {-4096, 4096, -4096, 4096, 4095, 4096, -4096, 4096, -4096}, 1.0},
        {"sum 32768", 3, {-4096, 4096, -4096, 4096, 4096, 4096, -4096, 4096, -4096}, 1.0},
        {"halves", 3, {0.5, -1.5, 2.5, -3.5, 4.5, -5.5, 6.5, -7.5, 8.5}, 4.0},
        {"shift 40", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x1p-40},
        {"shift 30", 5, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -3}, 0x1p-20},
        {"negative multiplier", 5, {1, 2, 3, 4, 5, -1, -2, -3, -4, -5, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, -7, 0, 7, 0, -7}, -0.25},
    };
    std::mt19937 rng(2718);
    std::vector<Image> images;
    for (auto [nRows, nCols] : {std::pair{1, 1}, {2, 3}, {6, 6}, {9, 26}, {5, 45}})
        images.push_back(Random(nRows, nCols, rng, 0.8));
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (const Case& c : kCases)
            for (bool bMagnitude : {false, true}) {
                CustomKernel kernel;
                kernel.nSize = c.nSize;
                std::copy(c.weights.begin(), c.weights.end(), kernel.weights.begin());
                kernel.dFactor = c.dFactor;
                kernel.bMagnitude = bMagnitude;
                for (const Image& image : images)
                    EXPECT_TRUE(SameImage(Applied(image, kernel), ReferenceKernel(image, kernel)))
                        << c.name << (bMagnitude ? ", magnitude" : "") << " on " << image.nRows << "x" << image.nCols
                        << ", " << rowLoops;
            }
    });
}

// Rows as wide as the narrow planes take and wider, whose planes have rows of their own stride.
TEST(ApplyKernel, LongRows) {
    std::mt19937 rng(12);
    const auto five = ParseKernelWord("kernel=0.731:0.3,-1.7,2.2,0.01,-0.5,1,1,1,1,1,0.25,3,7,-2,0.6,1,-1,1,-1,1,"
                                      "0.1,0.2,0.3,0.4,0.5");
    ASSERT_TRUE(five);
    for (int nCols : {g_nMaxWidth, g_nMaxWidth + 301}) {
        const Image image = Random(7, nCols, rng, 0.9);
        EXPECT_TRUE(SameImage(Applied(image, *five), ReferenceKernel(image, *five))) << nCols;
    }
}

TEST(ApplyKernel, EmptyPictureStaysEmpty) {
    auto filter = Build(Image{0, 0, {}});
    filter->ApplyKernel(Preset("Gauß 5x5").kernel);
    EXPECT_EQ(filter->m_nHeight, 0);
}
