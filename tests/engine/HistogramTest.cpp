// Otsu's threshold and the histogram equalisation: worked histograms (ties, one level, two),
// slow references written from the definitions, a real picture, and counts near the bound of
// 2^33 pixels, where the arithmetic must still be exact.

#include "EngineTestSupport.h"
#include "platform/core/BmpCodec.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>

using namespace enginetest;

namespace {

using Wide = unsigned __int128;

GrayCounts Counts(std::initializer_list<std::pair<int, std::int64_t>> levels) {
    GrayCounts counts{};
    for (auto [g, n] : levels)
        counts[static_cast<std::size_t>(g)] += n;
    return counts;
}

GrayCounts CountsOf(const Image& image) {
    GrayCounts counts{};
    for (BYTE p : image.pixels)
        ++counts[p];
    return counts;
}

// Otsu from its definition: for each t the classes' counts w and sums s, the variance
// w0 * w1 * (s0 / w0 - s1 / w1)^2 = (s0 * w1 - s1 * w0)^2 / (w0 * w1) as a fraction, compared
// crosswise in 128 bits, which holds for the small pictures it is used on (below 2^16 pixels).
std::optional<int> ReferenceOtsu(const GrayCounts& counts) {
    Wide bestNum = 0, bestDen = 1;
    std::optional<int> best;
    for (int t = 1; t <= 255; ++t) {
        std::int64_t w0 = 0, s0 = 0, w1 = 0, s1 = 0;
        for (int g = 0; g < 256; ++g) {
            const std::int64_t k = counts[static_cast<std::size_t>(g)];
            (g < t ? w0 : w1) += k;
            (g < t ? s0 : s1) += g * k;
        }
        if (w0 == 0 || w1 == 0)
            continue;
        const __int128 d = static_cast<__int128>(s0) * w1 - static_cast<__int128>(s1) * w0;
        const Wide num = static_cast<Wide>(d * d);
        const Wide den = static_cast<Wide>(w0) * static_cast<Wide>(w1);
        if (num * bestDen > bestNum * den) {
            bestNum = num;
            bestDen = den;
            best = t;
        }
    }
    return best;
}

// The same in long double, for a picture whose best split wins clearly.
std::optional<int> LongDoubleOtsu(const GrayCounts& counts, long double& dMargin) {
    std::int64_t n = 0;
    for (std::int64_t k : counts)
        n += k;
    long double dBest = 0, dSecond = 0;
    std::optional<int> best;
    for (int t = 1; t <= 255; ++t) {
        long double w0 = 0, s0 = 0, w1 = 0, s1 = 0;
        for (int g = 0; g < 256; ++g) {
            const long double k = static_cast<long double>(counts[static_cast<std::size_t>(g)]);
            (g < t ? w0 : w1) += k;
            (g < t ? s0 : s1) += g * k;
        }
        if (w0 == 0 || w1 == 0)
            continue;
        const long double d = s0 / w0 - s1 / w1;
        const long double v = w0 * w1 * d * d / (static_cast<long double>(n) * n);
        if (v > dBest) {
            dSecond = dBest;
            dBest = v;
            best = t;
        } else if (v > dSecond) {
            dSecond = v;
        }
    }
    dMargin = dBest - dSecond;
    return best;
}

// round(255 * cdf / N), halves up, written as quotient and remainder.
BYTE ReferenceEqualized(std::int64_t nCdf, std::int64_t n) {
    const Wide x = static_cast<Wide>(255) * static_cast<Wide>(nCdf);
    const Wide q = x / static_cast<Wide>(n);
    const Wide rem = x % static_cast<Wide>(n);
    return static_cast<BYTE>(q + (2 * rem >= static_cast<Wide>(n) ? 1 : 0));
}

Image LoadSample(const char* name) {
    vorlix::Dib dib;
    const vorlix::bmp::BmpError error = vorlix::bmp::ReadFile(std::string(VORLIX_SAMPLES_DIR) + "/" + name, dib);
    EXPECT_EQ(error, vorlix::bmp::BmpError::None) << name;
    Image image{dib.height, dib.width, {}};
    for (int r = 0; r < dib.height; ++r)
        for (int c = 0; c < dib.width; ++c)
            image.pixels.push_back(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
    return image;
}

struct OtsuCase {
    const char* name;
    GrayCounts counts;
    std::optional<int> threshold;
};

void PrintTo(const OtsuCase& c, std::ostream* os) { *os << c.name; }

const OtsuCase kOtsuCases[] = {
    {"NoPixels", Counts({}), std::nullopt},
    {"OneLevel", Counts({{77, 1000}}), std::nullopt},
    {"OneLevelAtZero", Counts({{0, 5}}), std::nullopt},
    {"OneLevelAt255", Counts({{255, 5}}), std::nullopt},
    // Two levels: every t from a + 1 to b splits them alike; the smallest wins.
    {"TwoLevels", Counts({{40, 7}, {200, 3}}), 41},
    {"BlackAndWhite", Counts({{0, 1}, {255, 1}}), 1},
    // Levels 0, 1, 2 once each: t = 1 and t = 2 give 1 * 2 * 1.5^2 alike.
    {"TieOfThreeLevels", Counts({{0, 1}, {1, 1}, {2, 1}}), 1},
    {"TieSymmetric", Counts({{10, 5}, {20, 5}, {30, 5}}), 11},
    // The heavy class pulls the threshold: 10 x 100 against 1 x 101 and 1 x 250.
    {"Unbalanced", Counts({{100, 10}, {101, 1}, {250, 1}}), 102},
};

class OtsuHistogram : public testing::TestWithParam<OtsuCase> {};

} // namespace

TEST_P(OtsuHistogram, Threshold) {
    const OtsuCase& c = GetParam();
    EXPECT_EQ(OtsuThreshold(c.counts), c.threshold);
    EXPECT_EQ(ReferenceOtsu(c.counts), c.threshold);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtsuHistogram, testing::ValuesIn(kOtsuCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Otsu, RandomHistogramsAgreeWithTheDefinition) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> level(0, 255), count(0, 40), spread(1, 12);
    for (int n = 0; n < 400; ++n) {
        GrayCounts counts{};
        // A few levels, often with equal counts and mirrored, to reach ties.
        const int nLevels = spread(rng);
        const int nCount = count(rng) + 1;
        for (int k = 0; k < nLevels; ++k) {
            const int g = level(rng);
            counts[static_cast<std::size_t>(g)] += n % 2 ? nCount : count(rng);
            if (n % 3 == 0)
                counts[static_cast<std::size_t>(255 - g)] += nCount;
        }
        ASSERT_EQ(OtsuThreshold(counts), ReferenceOtsu(counts)) << "histogram " << n;
    }
}

// Multiplying every count by k multiplies every variance by k^2: the threshold stays, up to
// 2^33 - 1 pixels, as long as no product overflows.
TEST(Otsu, ScaledCountsKeepTheThreshold) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> level(0, 255), count(1, 8);
    for (int n = 0; n < 60; ++n) {
        GrayCounts counts{};
        for (int k = 0; k < 12; ++k)
            counts[static_cast<std::size_t>(level(rng))] += count(rng);
        std::int64_t nPixels = 0;
        for (std::int64_t k : counts)
            nPixels += k;
        const std::optional<int> want = ReferenceOtsu(counts);
        for (std::int64_t nScale : {std::int64_t{1} << 10, std::int64_t{1} << 20, ((std::int64_t{1} << 33) - 1) / nPixels}) {
            GrayCounts scaled = counts;
            for (std::int64_t& k : scaled)
                k *= nScale;
            ASSERT_EQ(OtsuThreshold(scaled), want) << "histogram " << n << " times " << nScale;
        }
    }
    // 2^33 - 1 pixels at the far ends: all but one in one of them; or half each and the one
    // left over at level 1, which belongs with the 0s (means 1 / (K + 1) and 255 apart against
    // 0 and 255 - 254 / (K + 1): t = 2 by a hair of 2^-31).
    const std::int64_t nMost = (std::int64_t{1} << 33) - 1;
    EXPECT_EQ(OtsuThreshold(Counts({{0, 1}, {255, nMost - 1}})), 1);
    EXPECT_EQ(OtsuThreshold(Counts({{0, nMost - 1}, {255, 1}})), 1);
    EXPECT_EQ(OtsuThreshold(Counts({{0, nMost / 2}, {1, 1}, {255, nMost / 2}})), 2);
}

// rauschen.bmp: the definition in 128-bit integers, and in long double where its winner is clear.
TEST(Otsu, RealPicture) {
    const Image image = LoadSample("rauschen.bmp");
    ASSERT_GT(image.pixels.size(), 100000u);
    auto filter = Build(image);
    const GrayCounts counts = filter->GrayHistogram();
    EXPECT_EQ(counts, CountsOf(image));
    const std::optional<int> threshold = filter->OtsuThreshold();
    ASSERT_TRUE(threshold);
    EXPECT_EQ(threshold, ReferenceOtsu(counts));
    long double dMargin = 0;
    EXPECT_EQ(threshold, LongDoubleOtsu(counts, dMargin));
    EXPECT_GT(dMargin, 1e-9L);

    Image want = image;
    for (BYTE& p : want.pixels)
        p = p < *threshold ? 0 : 255;
    EXPECT_EQ(filter->BinarizeOtsu(), threshold);
    EXPECT_TRUE(SameImage(Current(*filter), want));
}

TEST(Otsu, OneLevelLeavesThePictureAlone) {
    for (BYTE v : {BYTE{0}, BYTE{90}, BYTE{255}}) {
        auto filter = Build(Uniform(4, 6, v));
        EXPECT_EQ(filter->BinarizeOtsu(), std::nullopt);
        EXPECT_TRUE(SameImage(Current(*filter), Uniform(4, 6, v)));
    }
    auto two = Build(FromRows({{3, 3, 250}, {250, 3, 3}}));
    EXPECT_EQ(two->BinarizeOtsu(), 4);
    EXPECT_TRUE(SameImage(Current(*two), FromRows({{0, 0, 255}, {255, 0, 0}})));
}

struct EqualizeCase {
    const char* name;
    Image input;
    Image want;
};

void PrintTo(const EqualizeCase& c, std::ostream* os) { *os << c.name; }

namespace {

const EqualizeCase kEqualizeCases[] = {
    // N = 2: cdf(0) = 1 gives (510 + 2) div 4 = 128 (127.5 rounded up), cdf(255) = 2 gives 255.
    {"HalfRoundsUp", FromRows({{0, 255}}), FromRows({{128, 255}})},
    {"OneLevelBecomesWhite", Uniform(3, 3, 77), Uniform(3, 3, 255)},
    // Four levels once each: 255 * 1/4, 2/4, 3/4, 4/4 = 63.75, 127.5, 191.25, 255.
    {"FourLevels", FromRows({{10, 20}, {30, 40}}), FromRows({{64, 128}, {191, 255}})},
    // Three of 9 at level 5, six at 6: 85 and 255.
    {"Weighted", FromRows({{5, 6, 6}, {6, 5, 6}, {6, 6, 5}}), FromRows({{85, 255, 255}, {255, 85, 255}, {255, 255, 85}})},
};

class Equalization : public testing::TestWithParam<EqualizeCase> {};

} // namespace

TEST_P(Equalization, Picture) {
    const EqualizeCase& c = GetParam();
    auto filter = Build(c.input);
    filter->EqualizeHistogram();
    EXPECT_TRUE(SameImage(Current(*filter), c.want));
}

INSTANTIATE_TEST_SUITE_P(Cases, Equalization, testing::ValuesIn(kEqualizeCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Equalize, RandomPicturesAgreeWithTheDefinition) {
    std::mt19937 rng(5150);
    for (auto [nRows, nCols] : {std::pair{1, 1}, {1, 7}, {9, 13}, {40, 41}, {3, g_nMaxWidth}}) {
        for (double dForeground : {1.0, 0.2}) {
            const Image image = Random(nRows, nCols, rng, dForeground);
            const GrayCounts counts = CountsOf(image);
            const std::int64_t n = static_cast<std::int64_t>(image.pixels.size());
            Image want = image;
            for (BYTE& p : want.pixels) {
                std::int64_t nCdf = 0;
                for (int g = 0; g <= p; ++g)
                    nCdf += counts[static_cast<std::size_t>(g)];
                p = ReferenceEqualized(nCdf, n);
            }
            auto filter = Build(image);
            filter->EqualizeHistogram();
            EXPECT_TRUE(SameImage(Current(*filter), want)) << nRows << "x" << nCols;
        }
    }
}

TEST(Equalize, TableNearTheBound) {
    const std::int64_t nMost = (std::int64_t{1} << 33) - 1;
    std::mt19937_64 rng(3);
    for (int n = 0; n < 20; ++n) {
        GrayCounts counts{};
        std::int64_t nLeft = nMost;
        for (std::size_t g = 0; g < 256 && nLeft > 0; g += 1 + rng() % 40) {
            const std::int64_t k = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(nLeft)) + 1;
            counts[g] = k;
            nLeft -= k;
        }
        counts[255] += nLeft;
        const std::array<BYTE, 256> table = EqualizationTable(counts);
        std::int64_t nCdf = 0;
        for (std::size_t g = 0; g < 256; ++g) {
            nCdf += counts[g];
            ASSERT_EQ(table[g], ReferenceEqualized(nCdf, nMost)) << "level " << g;
        }
        EXPECT_EQ(table[255], 255);
    }
    // No pixels: nothing to map.
    const std::array<BYTE, 256> identity = EqualizationTable(GrayCounts{});
    for (std::size_t g = 0; g < 256; ++g)
        EXPECT_EQ(identity[g], g);
}

TEST(GrayHistogram, CountsEveryPixelOnce) {
    std::mt19937 rng(21);
    for (auto [nRows, nCols] : {std::pair{0, 0}, {1, 1}, {3, 5}, {17, 203}}) {
        const Image image = Random(nRows, nCols, rng, 0.7);
        EXPECT_EQ(Build(image)->GrayHistogram(), CountsOf(image));
    }
}
