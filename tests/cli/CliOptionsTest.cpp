// The command line read strictly: every accepted form, every refused form.

#include "tools/vorlix-cli/CliOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorlix::cli;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct AcceptedCase {
    const char* word;
    OpKind kind;
    // The arguments in the order the word writes them.
    double dFirst;
    double dSecond;
};

const AcceptedCase kAccepted[] = {
    {"factor=0", OpKind::Factor, 0.0, 0},
    {"factor=-2.5", OpKind::Factor, -2.5, 0},
    {"factor=0.11111111111111", OpKind::Factor, 0.11111111111111, 0},
    {"factor=+3", OpKind::Factor, 3.0, 0},
    {"factor=inf", OpKind::Factor, kInf, 0},
    {"factor=-inf", OpKind::Factor, -kInf, 0},
    {"factor=1e999", OpKind::Factor, kInf, 0},
    {"factor=1e-999", OpKind::Factor, 0.0, 0},
    {"low-pass-mean", OpKind::LowPassMean, 0, 0},
    {"horizontal-edges", OpKind::HorizontalEdges, 0, 0},
    {"opening", OpKind::Opening, 0, 0},
    {"closing", OpKind::Closing, 0, 0},
    {"binarize", OpKind::Binarize, 127, 0},
    {"binarize=0", OpKind::Binarize, 0, 0},
    {"binarize=-5", OpKind::Binarize, -5, 0},
    {"binarize=300", OpKind::Binarize, 300, 0},
    {"gain-offset=2,-10", OpKind::GainOffset, 2.0, -10},
    {"gain-offset=-127,128", OpKind::GainOffset, -127.0, 128},
    {"gain-offset=0.9921875,0", OpKind::GainOffset, 0.9921875, 0},
    {"gain-offset=1e999,-2147483648", OpKind::GainOffset, kInf, -2147483647 - 1},
    {"gain-offset=-inf,2147483647", OpKind::GainOffset, -kInf, 2147483647},
    {"brightness-contrast=-127,1", OpKind::BrightnessContrast, -127, 1},
    {"brightness-contrast=128,256", OpKind::BrightnessContrast, 128, 256},
    {"brightness-contrast=0,255", OpKind::BrightnessContrast, 0, 255},
    {"label-components", OpKind::LabelComponents, 0, 0},
    {"euler-number", OpKind::EulerNumber, 0, 0},
    {"skeleton", OpKind::Skeleton, 0, 0},
    {"thicken", OpKind::Thicken, 0, 0},
    {"boundary", OpKind::Boundary, 0, 0},
    {"moments", OpKind::Moments, 0, 0},
    {"area", OpKind::Area, 0, 0},
    {"row-moment", OpKind::RowMoment, 0, 0},
    {"column-moment", OpKind::ColumnMoment, 0, 0},
    {"centroid", OpKind::Centroid, 0, 0},
    {"central-moment=0,0", OpKind::CentralMoment, 0, 0},
    {"central-moment=2,7", OpKind::CentralMoment, 2, 7},
    {"normalized-central-moment=9,9", OpKind::NormalizedCentralMoment, 9, 9},
    {"normalized-central-moment=+1,03", OpKind::NormalizedCentralMoment, 1, 3},
};

TEST(CliOptions, AcceptsEveryWellFormedWord) {
    for (const auto& c : kAccepted) {
        SCOPED_TRACE(c.word);
        Operation op;
        std::string strError;
        ASSERT_TRUE(ParseOperation(c.word, op, strError)) << strError;
        EXPECT_EQ(op.kind, c.kind);
        EXPECT_EQ(op.Number(0), c.dFirst);
        EXPECT_EQ(op.Number(1), c.dSecond);
    }
}

TEST(CliOptions, FactorNanIsKeptForTheEngineToIgnore) {
    Operation op;
    std::string strError;
    ASSERT_TRUE(ParseOperation("factor=nan", op, strError));
    EXPECT_TRUE(std::isnan(op.Number(0)));
}

TEST(CliOptions, HitOrMissReadsItsElement) {
    Operation op;
    std::string strError;
    ASSERT_TRUE(ParseOperation("hit-or-miss=x0x011x1x", op, strError)) << strError;
    EXPECT_EQ(op.kind, OpKind::HitOrMiss);
    EXPECT_EQ(FormatHitMissElement(op.element), "x0x011x1x");
    ASSERT_TRUE(ParseOperation("hit-or-miss=000010000", op, strError)) << strError;
    EXPECT_EQ(op.element, g_hmeIsolatedPoint);
}

TEST(CliOptions, RefusesMalformedWords) {
    const char* const kRefused[] = {
        "", "bogus", "Invert", "low-pass", "invert=", "invert=1",
        "factor", "factor=", "factor=abc", "factor=1x", "factor= 1", "factor=1 ", "factor=1,2",
        "binarize=", "binarize=1.5", "binarize=x", "binarize= 1", "binarize=99999999999",
        "gain-offset", "gain-offset=1", "gain-offset=1,", "gain-offset=,1", "gain-offset=1,2.5",
        "gain-offset=1,2,3", "gain-offset=x,0", "gain-offset=1,2147483648",
        "brightness-contrast", "brightness-contrast=0", "brightness-contrast=-128,128",
        "brightness-contrast=129,128", "brightness-contrast=0,0", "brightness-contrast=0,257",
        "brightness-contrast=0,1.5", "brightness-contrast=a,b", "brightness-contrast=0,128,1",
        "euler-number=1", "skeleton=", "moments=2", "boundary=x", "centroid=1",
        "hit-or-miss", "hit-or-miss=", "hit-or-miss=11", "hit-or-miss=0000100000",
        "hit-or-miss=00001000X", "hit-or-miss=000012000", "hit-or-miss= 00010000",
        "central-moment", "central-moment=", "central-moment=1", "central-moment=-1,99",
        "central-moment=10,0", "central-moment=0,10", "central-moment=1,2,3", "central-moment=1.0,2",
        "central-moment=, 1", "normalized-central-moment=-1,0", "normalized-central-moment=0,10",
    };
    for (const char* word : kRefused) {
        SCOPED_TRACE(word);
        Operation op;
        std::string strError;
        EXPECT_FALSE(ParseOperation(word, op, strError));
        EXPECT_FALSE(strError.empty());
        EXPECT_EQ(strError.find('\n'), std::string::npos);
    }
}

TEST(CliOptions, ReadsFilesAndOperationsInOrder) {
    const auto parsed = ParseCommandLine({"--quiet", "in.bmp", "out.bmp", "invert", "factor=2",
                                          "low-pass-mean"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.strError;
    EXPECT_TRUE(parsed.options.bQuiet);
    EXPECT_EQ(parsed.options.strInput, "in.bmp");
    EXPECT_EQ(parsed.options.strOutput, "out.bmp");
    ASSERT_EQ(parsed.options.operations.size(), 3u);
    EXPECT_EQ(parsed.options.operations[0].kind, OpKind::Invert);
    EXPECT_EQ(parsed.options.operations[1].kind, OpKind::Factor);
    EXPECT_EQ(parsed.options.operations[2].kind, OpKind::LowPassMean);

    const auto bare = ParseCommandLine({"in.bmp", "out.bmp"});
    ASSERT_EQ(bare.action, Action::Run);
    EXPECT_FALSE(bare.options.bQuiet);
    EXPECT_TRUE(bare.options.operations.empty());
}

TEST(CliOptions, DoubleDashEndsTheOptions) {
    const auto parsed = ParseCommandLine({"--", "--in.bmp", "out.bmp"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.strError;
    EXPECT_EQ(parsed.options.strInput, "--in.bmp");
}

TEST(CliOptions, HelpAndVersionWinOverTheRest) {
    EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"--quiet", "--help", "a.bmp"}).action, Action::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::Version);
}

TEST(CliOptions, RefusesIncompleteOrMisplacedCommandLines) {
    const std::vector<std::vector<std::string>> kRefused = {
        {},
        {"in.bmp"},
        {"--quiet"},
        {"--quiet", "in.bmp"},
        {"--loud", "in.bmp", "out.bmp"},
        {"in.bmp", "out.bmp", "--quiet"},   // options come first
        {"in.bmp", "out.bmp", "invert", "bogus"},
        {"", "out.bmp"},
        {"in.bmp", ""},
    };
    for (const auto& args : kRefused) {
        const auto parsed = ParseCommandLine(args);
        EXPECT_EQ(parsed.action, Action::UsageError) << ::testing::PrintToString(args);
        EXPECT_FALSE(parsed.strError.empty());
    }
}

} // namespace

namespace {

// --help is made from the operation table: a new row shows there by itself.
TEST(CliOptions, HelpListsEveryOperationOfTheTable) {
    const std::string help = HelpText();
    for (const OpRow& row : OperationTable()) {
        const std::string line = "  " + Synopsis(row) + " ";
        EXPECT_NE(help.find(line), std::string::npos) << Synopsis(row);
        EXPECT_NE(help.find(row.pszHelp), std::string::npos) << Synopsis(row);
    }
}

} // namespace
