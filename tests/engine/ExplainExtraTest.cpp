// The Rechenweg of the own kernel, the median filters and the equalisation: the last line is the
// operation's own byte, at every border pixel and a few inside, on random pictures; explaining
// changes nothing; and the text shows what was used.

#include "EngineTestSupport.h"
#include "engine/ExplainEqualize.h"
#include "engine/ExplainWindow.h"
#include "engine/KernelPresets.h"

#include <cfloat>
#include <functional>
#include <limits>
#include <string>

using namespace enginetest;

namespace {

// Every border pixel of a 5 x 5 window (two rows and columns deep) and a few inside.
std::vector<std::pair<int, int>> Pixels(const Image& image, std::mt19937& rng) {
    // Collects every pixel within two rows or columns of an edge, because a 5 x 5 window reaches
    // two positions past its centre; in a 7 x 9 image that is rows 0, 1, 5, 6 and columns 0, 1, 7,
    // 8, and in images under five rows or columns every pixel qualifies.
    std::vector<std::pair<int, int>> pixels;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c)
            if (r < 2 || c < 2 || r >= image.nRows - 2 || c >= image.nCols - 2)
                pixels.emplace_back(r, c);
    // The six extra pixels may repeat border pixels or each other, which only checks them twice;
    // the distributions need at least one row and one column.
    std::uniform_int_distribution<int> row(0, image.nRows - 1), col(0, image.nCols - 1);
    for (int k = 0; k < 6; ++k)
        pixels.emplace_back(row(rng), col(rng));
    return pixels;
}

// The 1 x 7 and 6 x 1 shapes give single-row and single-column pictures where every window spills
// over the edge; each shape comes once dense and once with about 30% non-zero pixels.
std::vector<Image> Images(std::mt19937& rng) {
    std::vector<Image> images = {Uniform(1, 1, 77), Uniform(4, 5, 100), FromRows({{0, 255}, {255, 0}, {0, 0}})};
    for (auto [nRows, nCols] : {std::pair{1, 7}, std::pair{6, 1}, std::pair{7, 9}, std::pair{12, 40}}) {
        images.push_back(Random(nRows, nCols, rng));
        images.push_back(Random(nRows, nCols, rng, 0.3));
    }
    return images;
}

// The explanation at every chosen pixel against the operation's picture.
void ExpectAgrees(const Image& image, const std::function<void(CFilterClass&)>& apply,
                  const std::function<PixelExplanation(const CFilterClass&, int, int)>& explain, const std::string& what,
                  std::mt19937& rng) {
    // The operation runs on one filter and the explanation on a second one built from the same
    // image, so the explanation sees only the untouched input.
    auto applied = Build(image);
    apply(*applied);
    const Image want = Current(*applied);
    auto filter = Build(image);
    // Pixels draws from the shared generator, so the pixels chosen for each image depend on how
    // many calls came before.
    for (const auto& [r, c] : Pixels(image, rng)) {
        const PixelExplanation have = explain(*filter, r, c);
        // ASSERT returns from this helper at the first mismatch, ending the checks for this image
        // and operation only.
        ASSERT_EQ(int(have.nResult), int(want.At(r, c)))
            << what << " at (" << r << ", " << c << ") of " << image.nRows << " x " << image.nCols << "\n"
            << have.strText;
        // The last line must name the same byte the explanation reports.
        ASSERT_TRUE(have.strText.ends_with("Ergebnis: " + std::to_string(have.nResult) + "\n")) << have.strText;
    }
    // Checked once after all pixels: none of the explanations may alter the current plane.
    EXPECT_EQ(Current(*filter), image);
}

} // namespace

TEST(ExplainExtra, KernelGivesTheOperationOwnByte) {
    std::mt19937 rng(404);
    std::uniform_real_distribution<double> weight(-2.0, 2.0);
    // Every preset kernel is tested first, then the random ones added below.
    std::vector<CustomKernel> kernels;
    for (const KernelPreset& preset : KernelPresets())
        kernels.push_back(preset.kernel);
    // The factors cover a negative, zero, a huge value, infinity and the smallest subnormal
    // double, each with a 3 x 3 and a 5 x 5 kernel.
    for (double dFactor : {0.37, -1.5, 0.0, 1e300, std::numeric_limits<double>::infinity(), 5e-324})
        for (int nSize : {3, 5}) {
            CustomKernel kernel;
            kernel.nSize = nSize;
            kernel.dFactor = dFactor;
            // Only the 5 x 5 kernels use the magnitude output rule, so each factor meets both
            // rules.
            kernel.bMagnitude = nSize == 5;
            // Weights are uniform in [-2, 2), so sums can fall below 0 and above 255.
            for (int i = 0; i < kernel.Count(); ++i)
                kernel.weights[static_cast<std::size_t>(i)] = weight(rng);
            kernels.push_back(kernel);
        }
    for (const Image& image : Images(rng))
        for (const CustomKernel& kernel : kernels)
            ExpectAgrees(
                image, [&](CFilterClass& f) { f.ApplyKernel(kernel); },
                [&](const CFilterClass& f, int r, int c) { return ExplainKernel(f, kernel, r, c); },
                FormatKernelWord(kernel), rng);
}

TEST(ExplainExtra, MedianGivesTheOperationOwnByte) {
    std::mt19937 rng(405);
    for (const Image& image : Images(rng))
        for (int nSize : {3, 5})
            ExpectAgrees(
                image, [&](CFilterClass& f) { f.Median(nSize); },
                [&](const CFilterClass& f, int r, int c) { return ExplainMedian(f, nSize, r, c); },
                "Median " + std::to_string(nSize), rng);
}

TEST(ExplainExtra, EqualizeGivesTheOperationOwnByte) {
    std::mt19937 rng(406);
    for (const Image& image : Images(rng))
        ExpectAgrees(
            image, [](CFilterClass& f) { f.EqualizeHistogram(); },
            [](const CFilterClass& f, int r, int c) { return ExplainEqualize(f, r, c); }, "Histogrammausgleich", rng);
}

TEST(ExplainExtra, TextsShowTheirNumbers) {
    // Corner (0, 0) of Schärfen: three positions above and three to the left lie outside.
    auto filter = Build(FromRows({{100, 20}, {20, 20}}));
    // The index is fixed; the name check catches a reordered preset list.
    const KernelPreset& sharpen = KernelPresets()[13];
    ASSERT_STREQ(sharpen.pszName, "Schärfen");
    // At corner (0, 0) the positions outside take the centre value, so the window's top row reads
    // 100 three times, each starred.
    const std::string kernel = ExplainKernel(*filter, sharpen.kernel, 0, 0).strText;
    EXPECT_NE(kernel.find("   100*  100*  100*\n"), std::string::npos) << kernel;
    EXPECT_NE(kernel.find("* liegt außerhalb des Bildes: dort zählt der Wert des Mittelpunkts (100)."),
              std::string::npos)
        << kernel;
    // The centre weight 5 at (1,1) contributes 500, bringing the running sum to 300.
    EXPECT_NE(kernel.find("(1,1)  (100 × 5) × 1 = 500   s = 300\n"), std::string::npos) << kernel;
    // The final sum 260 exceeds 255 and is clamped.
    EXPECT_NE(kernel.find("s = 260  →  255\nErgebnis: 255\n"), std::string::npos) << kernel;

    // At (1, 1) of the 2 x 2 picture five window positions lie outside and take the centre's 20;
    // with (0,1) and (1,0) that makes eight 20s, plus the 100 from (0,0), so the fifth of nine
    // sorted values is 20.
    const std::string median = ExplainMedian(*filter, 3, 1, 1).strText;
    EXPECT_NE(median.find("Die 9 Werte aufsteigend: 20 20 20 20 20 20 20 20 100\n"), std::string::npos) << median;
    EXPECT_NE(median.find("Ergebnis: 20\n"), std::string::npos) << median;

    const std::string equalize = ExplainEqualize(*filter, 0, 1).strText;
    // Four pixels, three of them 20, so the cumulative count at 20 is 3.
    EXPECT_NE(equalize.find("N = 4\n"), std::string::npos) << equalize;
    EXPECT_NE(equalize.find("cdf(20) = 3\n"), std::string::npos) << equalize;
    EXPECT_NE(equalize.find("= 1534 div 8 = 191\n"), std::string::npos) << equalize;
}
