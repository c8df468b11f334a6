// The gamma correction and the own ln and exp it rests on: literal levels worked out to fifty
// digits, a reference with the C library's pow wherever the rounding is not a near tie, and the
// workbench's table of every level the same on every build.

#include "engine/ExactMath.h"
#include "engine/Operations.h"
#include "EngineTestSupport.h"

#include <cmath>
#include <random>

using namespace enginetest;

namespace {

Operation Gamma(double dGamma) {
    Operation op = DefaultStep(OpKind::Gamma);
    op.adArg[0] = dGamma;
    return op;
}

// Every level 0..255 once, as a 16 x 16 picture, through the operation.
std::vector<BYTE> Levels(double dGamma) {
    Image image{16, 16, {}};
    for (int g = 0; g < 256; ++g)
        image.pixels.push_back(static_cast<BYTE>(g));
    auto filter = Build(image);
    RunOperation(*filter, Gamma(dGamma));
    return Current(*filter).pixels;
}

struct LevelCase {
    double dGamma;
    int g;
    int nLevel; // round(255 (g / 255)^G), worked out with 50 digits
};

const LevelCase kLevels[] = {
    {2.2, 0, 0},     {2.2, 1, 0},     {2.2, 10, 0},    {2.2, 64, 12},   {2.2, 128, 56},
    {2.2, 200, 149}, {2.2, 254, 253}, {2.2, 255, 255}, {0.45, 1, 21},   {0.45, 2, 29},
    {0.45, 10, 59},  {0.45, 64, 137}, {0.45, 128, 187}, {0.45, 200, 229}, {0.45, 254, 255},
};

TEST(Gamma, LiteralLevels) {
    for (const LevelCase& c : kLevels)
        EXPECT_EQ(Levels(c.dGamma)[static_cast<std::size_t>(c.g)], c.nLevel) << "G " << c.dGamma << ", g " << c.g;
}

TEST(Gamma, OneLeavesThePictureAndTheEndsStay) {
    for (double dGamma : {0.1, 0.5, 1.0, 3.3, 10.0}) {
        const std::vector<BYTE> levels = Levels(dGamma);
        EXPECT_EQ(levels[0], 0) << dGamma;
        EXPECT_EQ(levels[255], 255) << dGamma;
        for (int g = 1; g < 256; ++g)
            ASSERT_LE(levels[static_cast<std::size_t>(g - 1)], levels[static_cast<std::size_t>(g)]) << dGamma;
        if (dGamma == 1.0) {
            for (int g = 0; g < 256; ++g)
                ASSERT_EQ(levels[static_cast<std::size_t>(g)], g);
        }
    }
}

// The C library's pow as the reference, except where the exact value lies within 1e-9 of a half
// (there only a computation to more digits could say which way it rounds).
TEST(Gamma, AgreesWithPowAwayFromTies) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> gammas(0.1, 10.0);
    for (int n = 0; n < 200; ++n) {
        const double dGamma = n == 0 ? 0.1 : n == 1 ? 10.0 : gammas(rng);
        const std::vector<BYTE> levels = Levels(dGamma);
        for (int g = 0; g < 256; ++g) {
            const double v = 255.0 * std::pow(g / 255.0, dGamma);
            if (std::fabs(v - std::floor(v) - 0.5) < 1e-9)
                continue;
            ASSERT_EQ(levels[static_cast<std::size_t>(g)], static_cast<int>(std::floor(v + 0.5)))
                << "G " << dGamma << ", g " << g;
        }
    }
}

TEST(ExactMath, LnAndExpWithinAFewUnitsOfTheLastPlace) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> exponents(-700.0, 700.0);
    for (int n = 0; n < 20000; ++n) {
        const double x = exponents(rng);
        EXPECT_NEAR(ExactExp(x), std::exp(x), 8e-16 * std::exp(x)) << x;
        const double y = std::exp(x / 2);
        EXPECT_NEAR(ExactLn(y), std::log(y), 8e-16 * std::fabs(std::log(y)) + 1e-300) << y;
    }
    EXPECT_EQ(ExactLn(1.0), 0.0);
    EXPECT_EQ(ExactExp(0.0), 1.0);
    EXPECT_EQ(ExactLn(0.0), -INFINITY);
    EXPECT_TRUE(std::isnan(ExactLn(-1.0)));
    EXPECT_EQ(ExactExp(-800.0), 0.0);
    EXPECT_EQ(ExactPow(0.0, 2.2), 0.0);
}

// The Rechenweg of gamma names the steps and ends with the level the operation writes.
TEST(Gamma, RechenwegShowsThePowerAndTheRounding) {
    Image image{1, 3, {0, 128, 255}};
    auto filter = Build(image);
    const PixelExplanation have = ExplainOperation(*filter, Gamma(2.2), 0, 1);
    EXPECT_EQ(have.nResult, 56);
    for (const char* line : {"g / 255 = 128 / 255 = ", "(g / 255)^G = e^(G × ln(g / 255)) = ", "255 × (g / 255)^G = 55.97",
                             "Die nächste Stufe (eine Hälfte aufgerundet): 56", "Ergebnis: 56"})
        EXPECT_NE(have.strText.find(line), std::string::npos) << line << "\n" << have.strText;
}

} // namespace
