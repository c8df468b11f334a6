// The built vorlix-cli run on real files: each operation on a small fixture with its expected
// pixels, the exit codes and their messages, atomic output, and the same-file checks.

#include "engine/FilterClass.h"
#include "platform/core/Bitmap.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/Dib.h"
#include "platform/core/ImageFile.h"
#include "platform/core/MessageBox.h"
#include "tests/cli/ChildRun.h"
#include "tests/cli/ChildSetup.h"
#include "tests/platform/core/HostileBmp.h"
#include "tests/platform/core/ImageFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// gcc says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VORLIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIX_UNDER_ASAN 1
#endif
#endif
#ifndef VORLIX_UNDER_ASAN
#define VORLIX_UNDER_ASAN 0
#endif

namespace fs = std::filesystem;
using vorlix::Dib;

namespace {

// ---- helpers --------------------------------------------------------------------------------

using vorlix::test::Outcome;
using vorlix::test::ReadBytes;
using vorlix::test::TempDir;
using vorlix::test::WriteBytes;

std::vector<RGBQUAD> GreyPalette() {
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<BYTE>(i);
        palette[static_cast<std::size_t>(i)] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

// An 8-bit grey bitmap from packed rows.
Dib MakeGrey(int nWidth, int nHeight, const std::vector<BYTE>& pixels) {
    Dib dib;
    dib.width = nWidth;
    dib.height = nHeight;
    dib.bitsPerPixel = 8;
    dib.palette = GreyPalette();
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(nHeight), 0);
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)] =
                pixels[static_cast<std::size_t>(r * nWidth + c)];
    return dib;
}

void WriteGrey(const std::string& path, int nWidth, int nHeight, const std::vector<BYTE>& pixels) {
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(path, MakeGrey(nWidth, nHeight, pixels)),
              vorlix::bmp::BmpError::None);
}

std::vector<BYTE> Packed(const Dib& dib) {
    std::vector<BYTE> rows;
    for (int r = 0; r < dib.height; ++r) {
        const auto* pLine = &dib.bits[static_cast<std::size_t>(r) * dib.Stride()];
        rows.insert(rows.end(), pLine, pLine + dib.width);
    }
    return rows;
}

Dib ReadDib(const std::string& path) {
    Dib dib;
    EXPECT_EQ(vorlix::bmp::ReadFile(path, dib), vorlix::bmp::BmpError::None) << path;
    return dib;
}

// Runs the built tool with args (stdout into strStdoutPath when one is given); see RunChild.
Outcome RunTool(const std::vector<std::string>& args, const std::string& strStdoutPath = {},
                const std::function<bool()>& setUp = {}, const std::function<void(pid_t)>& supervise = {}) {
    std::vector<std::string> argv = {VORLIX_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return vorlix::test::RunChild(argv, {{}, strStdoutPath, setUp, supervise});
}

// A set-up that limits the child's address space to nBytes.
std::function<bool()> AddressSpaceOf(rlim_t nBytes) {
    return [nBytes] {
        const rlimit limit{nBytes, nBytes};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
    };
}

int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ---- each operation on a fixture ------------------------------------------------------------

constexpr int X = -1; // a pixel the case does not check

struct OpCase {
    const char* name;
    std::vector<std::string> ops;
    int nWidth;
    int nHeight;
    std::vector<BYTE> in;
    std::vector<int> want;      // X where any value will do
    const char* pszStdout = ""; // what the run prints
    bool bQuiet = false;
};

// Test names in ctest show the case's name, not its bytes.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

// A 3x3 window whose centre is checked.
std::vector<int> Centre(int v) { return {X, X, X, X, v, X, X, X, X}; }

const std::vector<BYTE> kSinglePixel5x5 = {
    0, 0, 0,   0, 0,
    0, 0, 0,   0, 0,
    0, 0, 255, 0, 0,
    0, 0, 0,   0, 0,
    0, 0, 0,   0, 0,
};
const std::vector<int> kBlack5x5(25, 0);

const std::vector<BYTE> kRingAndDot = {
    9, 9, 9, 0, 0,
    9, 0, 9, 0, 0,
    9, 9, 9, 0, 0,
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 1,
};
const std::vector<BYTE> kCentredRing = {
    0, 0,   0,   0,   0,
    0, 255, 255, 255, 0,
    0, 255, 0,   255, 0,
    0, 255, 255, 255, 0,
    0, 0,   0,   0,   0,
};
const std::vector<int> kDotOnly = {
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 0,
    0, 0, 0, 0, 255,
};

std::vector<int> Unchanged(const std::vector<BYTE>& pixels) {
    return {pixels.begin(), pixels.end()};
}

const OpCase kOpCases[] = {
    // Filters at the default multipliers: the sum of nine 0.11111111111111 is just below 1.
    {"LowPassMeanOfTensGives49", {"low-pass-mean"}, 3, 3,
     {10, 20, 30, 40, 50, 60, 70, 80, 90}, Centre(49)},
    {"LowPassMeanUniformLosesOne", {"low-pass-mean"}, 4, 3, std::vector<BYTE>(12, 100),
     std::vector<int>(12, 99)},
    {"HighPassLaplaceCorner", {"high-pass-laplace"}, 2, 2, {100, 30, 40, 0}, {130, 0, 0, 0}},
    {"EdgeNorthTopRow", {"edge-north"}, 3, 3, {50, 50, 50, 0, 0, 0, 0, 0, 0}, Centre(16)},
    {"EdgeNorthEastLeftColumn", {"edge-north-east"}, 3, 3,
     {200, 0, 0, 200, 0, 0, 200, 0, 0}, Centre(22)},
    {"EdgeEastLeftColumn", {"edge-east"}, 3, 3, {200, 0, 0, 200, 0, 0, 200, 0, 0}, Centre(66)},
    {"EdgeEastRightColumns", {"edge-east"}, 3, 3,
     {0, 200, 200, 0, 200, 200, 0, 200, 200}, Centre(66)},
    {"EdgeSouthEastTopRow", {"edge-south-east"}, 3, 3, {50, 50, 50, 0, 0, 0, 0, 0, 0},
     Centre(5)},
    {"SobelVerticalLeftColumn", {"sobel-vertical"}, 3, 3,
     {100, 0, 0, 100, 0, 0, 100, 0, 0}, Centre(44)},
    {"SobelHorizontalIgnoresMiddleRow", {"sobel-horizontal"}, 3, 3,
     {200, 200, 200, 77, 77, 77, 100, 100, 100}, Centre(44)},
    {"VerticalEdgesDownward", {"vertical-edges"}, 3, 3, {0, 0, 0, 0, 200, 0, 0, 50, 0},
     Centre(150)},
    {"VerticalEdgesUpward", {"vertical-edges"}, 3, 3, {0, 0, 0, 0, 50, 0, 0, 200, 0},
     Centre(150)},
    {"HorizontalEdgesRightward", {"horizontal-edges"}, 3, 3, {0, 0, 0, 0, 50, 200, 0, 0, 0},
     Centre(150)},

    // The multiplier, including the values that select the kernel's own and the infinite ones.
    {"FactorHalfLowPass", {"factor=0.5", "low-pass-mean"}, 2, 2, {10, 10, 10, 10},
     {45, 45, 45, 45}},
    {"FactorTwoSaturates", {"factor=2", "vertical-edges"}, 3, 3, {0, 0, 0, 0, 200, 0, 0, 50, 0},
     Centre(255)},
    {"FactorZeroRestoresDefault", {"factor=2", "factor=0", "vertical-edges"}, 3, 3,
     {0, 0, 0, 0, 200, 0, 0, 50, 0}, Centre(150)},
    {"FactorNegativeMeansDefault", {"factor=-1", "vertical-edges"}, 3, 3,
     {0, 0, 0, 0, 200, 0, 0, 50, 0}, Centre(150)},
    {"FactorNanMeansDefault", {"factor=nan", "vertical-edges"}, 3, 3,
     {0, 0, 0, 0, 200, 0, 0, 50, 0}, Centre(150)},
    {"FactorInfSaturates", {"factor=inf", "low-pass-mean"}, 2, 1, {100, 100}, {255, 255}},
    {"FactorBeyondRangeIsInf", {"factor=1e999", "low-pass-mean"}, 2, 1, {100, 100}, {255, 255}},

    // Morphology on a single white pixel, and an isolated square that opening keeps.
    {"DilateSinglePixel", {"dilate"}, 5, 5, kSinglePixel5x5,
     {0, 0,   0,   0,   0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 0,   0,   0,   0}},
    {"ErodeSinglePixel", {"erode"}, 5, 5, kSinglePixel5x5, kBlack5x5},
    {"OpeningSinglePixel", {"opening"}, 5, 5, kSinglePixel5x5, kBlack5x5},
    {"ClosingSinglePixel", {"closing"}, 5, 5, kSinglePixel5x5,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"OpeningKeepsSquare", {"opening"}, 5, 5,
     {0, 0,   0,   0,   0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 0,   0,   0,   0},
     {0, 0,   0,   0,   0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 255, 255, 255, 0,
      0, 0,   0,   0,   0}},

    // Point operations.
    {"BinarizeDefault127", {"binarize"}, 4, 1, {126, 127, 0, 255}, {0, 255, 0, 255}},
    {"BinarizeZeroWhitens", {"binarize=0"}, 3, 1, {0, 1, 255}, {255, 255, 255}},
    {"Binarize255KeepsWhite", {"binarize=255"}, 2, 1, {254, 255}, {0, 255}},
    {"Invert", {"invert"}, 4, 1, {0, 255, 100, 155}, {255, 0, 155, 100}},
    {"StretchGray", {"stretch-gray"}, 5, 1, {0, 10, 15, 20, 255}, {0, 0, 127, 255, 255}},
    {"StretchGrayFallsShort", {"stretch-gray"}, 2, 1, {10, 35}, {0, 254}},
    {"GainOffsetTwoMinusTen", {"gain-offset=2,-10"}, 2, 1, {3, 100}, {0, 190}},
    {"GainOffsetNegativeGain", {"gain-offset=-127,128"}, 3, 1, {0, 1, 2}, {128, 1, 0}},
    // An infinite gain saturates; 0 * inf is no gain at all.
    {"GainOffsetInfiniteGain", {"gain-offset=inf,-5"}, 3, 1, {0, 1, 2}, {0, 255, 255}},
    {"BrightnessContrastOpening", {"brightness-contrast=0,127"}, 3, 1, {255, 128, 1},
     {253, 127, 0}},
    {"BrightnessContrastBrighter", {"brightness-contrast=128,128"}, 2, 1, {100, 200},
     {228, 255}},
    {"BrightnessContrastNegativeGain", {"brightness-contrast=0,256"}, 3, 1, {0, 100, 255},
     {0, 0, 0}},
    // Contrast 255 has no finite gain: above 0 gives 255, 0 gives the brightness.
    {"BrightnessContrastInfiniteGain", {"brightness-contrast=20,255"}, 3, 1, {0, 1, 200},
     {20, 255, 255}},
    {"BrightnessContrastInfiniteGainDark", {"brightness-contrast=-5,255"}, 2, 1, {0, 1},
     {0, 255}},

    // Labelling: count on stdout, segments in grey levels by label.
    {"LabelTwoRectangles", {"label-components"}, 7, 5,
     {0, 0, 0, 0, 0, 0, 0,
      0, 9, 9, 0, 0, 0, 0,
      0, 9, 9, 0, 0, 5, 0,
      0, 0, 0, 0, 0, 5, 0,
      0, 0, 0, 0, 0, 0, 0},
     {0, 0,   0,   0, 0, 0,   0,
      0, 255, 255, 0, 0, 0,   0,
      0, 255, 255, 0, 0, 191, 0,
      0, 0,   0,   0, 0, 191, 0,
      0, 0,   0,   0, 0, 0,   0},
     "Es wurden insgesamt 2 Segmente entdeckt\n"},
    {"LabelUShapeMerges", {"label-components"}, 5, 5,
     {0, 0, 0, 0, 0,
      0, 1, 0, 1, 0,
      0, 1, 0, 1, 0,
      0, 1, 1, 1, 0,
      0, 0, 0, 0, 0},
     {0, 0,   0,   0,   0,
      0, 255, 0,   255, 0,
      0, 255, 0,   255, 0,
      0, 255, 255, 255, 0,
      0, 0,   0,   0,   0},
     "Es wurde insgesamt 1 Segment entdeckt\n"},
    // Joined only behind the scan and in the last row and column: still one segment.
    {"LabelLateJoinIsOneSegment", {"label-components"}, 10, 5,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
      0, 0, 0, 0, 0, 1, 1, 1, 0, 1,
      0, 1, 0, 0, 1, 1, 0, 1, 1, 1,
      0, 1, 1, 1, 1, 0, 0, 0, 0, 0},
     {0, 0,   0,   0,   0,   0,   0,   0,   0,   0,
      0, 0,   0,   0,   0,   0,   0,   0,   0,   255,
      0, 0,   0,   0,   0,   255, 255, 255, 0,   255,
      0, 255, 0,   0,   255, 255, 0,   255, 255, 255,
      0, 255, 255, 255, 255, 0,   0,   0,   0,   0},
     "Es wurde insgesamt 1 Segment entdeckt\n"},
    // Row 0 and column 0 end black, and do not keep the rest from being counted.
    {"LabelFrameIsBlack", {"label-components"}, 3, 3, std::vector<BYTE>(9, 200),
     {0, 0, 0, 0, 255, 255, 0, 255, 255}, "Es wurde insgesamt 1 Segment entdeckt\n"},
    {"LabelEmpty", {"label-components"}, 3, 2, std::vector<BYTE>(6, 0), std::vector<int>(6, 0),
     "Es wurden insgesamt 0 Segmente entdeckt\n"},
    {"LabelQuiet", {"label-components"}, 3, 3, std::vector<BYTE>(9, 200),
     {0, 0, 0, 0, 255, 255, 0, 255, 255}, "", true},

    // Shapes: a ring of grey 9 in the corner (any non-zero pixel is foreground) and a dot.
    {"HitOrMissIsolatedPoint", {"hit-or-miss=000010000"}, 5, 5, kRingAndDot, kDotOnly},
    {"HitOrMissTopLeftCorner", {"hit-or-miss=x0x011x1x"}, 5, 5, kRingAndDot,
     {255, 0, 0, 0, 0,
      0,   0, 0, 0, 0,
      0, 0,   0, 0, 0,
      0, 0,   0, 0, 0,
      0, 0,   0, 0, 0}},
    {"BoundaryOfAFullImage", {"boundary"}, 4, 3, std::vector<BYTE>(12, 3),
     {255, 255, 255, 255,
      255, 0,   0,   255,
      255, 255, 255, 255}},
    // A 2 x 2 square vanishes under thinning; the dot stays.
    {"SkeletonSquareVanishes", {"skeleton"}, 5, 5,
     {0, 0,   0,   0, 0,
      0, 200, 200, 0, 0,
      0, 200, 200, 0, 0,
      0, 0,   0,   0, 0,
      0, 0,   0,   0, 7},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
    {"ThickenFullImageStaysFull", {"thicken"}, 3, 2, std::vector<BYTE>(6, 1),
     std::vector<int>(6, 255)},

    // Measurements print and leave the pixels as they were. The ring lies on row 0 and column 0,
    // which count as background: open, as the labelling sees it, so no hole.
    {"EulerNumberOfRingAndDot", {"euler-number"}, 5, 5, kRingAndDot, Unchanged(kRingAndDot),
     "Die Eulerzahl ist 2 (2 Segmente, 0 Löcher)\n"},
    // A ring around the centre of a 5 x 5 image: 8 pixels, m10 = 3 * 1 + 2 * 2 + 3 * 3.
    {"MomentsOfRing", {"moments"}, 5, 5, kCentredRing, Unchanged(kCentredRing),
     "Fläche (Moment 0-ter Ordnung): m00 = 8 Pixel\n"
     "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = 16\n"
     "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = 16\n"
     "Objektschwerpunkt: Zeile 2, Spalte 2\n"},
    // The four items of the menu one by one, in another order.
    {"SingleMomentsOfRing", {"centroid", "column-moment", "area", "row-moment"}, 5, 5, kCentredRing,
     Unchanged(kCentredRing),
     "Objektschwerpunkt: Zeile 2, Spalte 2\n"
     "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = 16\n"
     "Fläche (Moment 0-ter Ordnung): m00 = 8 Pixel\n"
     "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = 16\n"},
    // mu_20 = 3 * 1 + 2 * 0 + 3 * 1, eta_20 = 6 / 8^2, and the corners of mu_11 cancel.
    {"CentralMomentsOfRing", {"central-moment=2,0", "normalized-central-moment=2,0", "central-moment=1,1"},
     5, 5, kCentredRing, Unchanged(kCentredRing),
     "Zentriertes Moment mu(2,0) = 6\n"
     "Normiertes zentriertes Moment eta(2,0) = 0.09375\n"
     "Zentriertes Moment mu(1,1) = 0\n"},
    {"MomentsOfNothing", {"moments", "central-moment=0,0"}, 3, 2, std::vector<BYTE>(6, 0),
     std::vector<int>(6, 0),
     "Fläche (Moment 0-ter Ordnung): m00 = 0 Pixel\n"
     "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = 0\n"
     "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = 0\n"
     "Kein Vordergrund (alle Pixel sind 0)\n"
     "Kein Vordergrund (alle Pixel sind 0)\n"},
    {"MeasurementsQuiet", {"euler-number", "moments", "central-moment=3,4"}, 5, 5, kRingAndDot,
     Unchanged(kRingAndDot), "", true},
};

class CliOperation : public ::testing::TestWithParam<OpCase> {};

TEST_P(CliOperation, GivesTheExpectedPixels) {
    const OpCase& c = GetParam();
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    const std::string out = dir / "out.bmp";
    WriteGrey(in, c.nWidth, c.nHeight, c.in);

    std::vector<std::string> args;
    if (c.bQuiet)
        args.push_back("--quiet");
    args.insert(args.end(), {in, out});
    args.insert(args.end(), c.ops.begin(), c.ops.end());
    const Outcome outcome = RunTool(args);
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_EQ(outcome.strOut, c.pszStdout);
    EXPECT_EQ(outcome.strErr, "");

    const Dib result = ReadDib(out);
    ASSERT_EQ(result.width, c.nWidth);
    ASSERT_EQ(result.height, c.nHeight);
    const std::vector<BYTE> have = Packed(result);
    std::ostringstream grid;
    bool bSame = true;
    for (int r = 0; r < c.nHeight; ++r) {
        for (int col = 0; col < c.nWidth; ++col) {
            const auto i = static_cast<std::size_t>(r * c.nWidth + col);
            const bool bOk = c.want[i] == X || c.want[i] == have[i];
            bSame = bSame && bOk;
            grid << (bOk ? " " : "*") << int(have[i]) << "/" << c.want[i];
        }
        grid << "\n";
    }
    EXPECT_TRUE(bSame) << "have/want, * marks a difference:\n" << grid.str();
}

INSTANTIATE_TEST_SUITE_P(Table, CliOperation, ::testing::ValuesIn(kOpCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- files in, files out --------------------------------------------------------------------

// With no operation OUTPUT holds INPUT's pixels and palette, as an uncompressed 8-bit bitmap with
// a 40-byte header, whatever variant INPUT was.
TEST(CliFiles, NoOperationKeepsPixelsAndPalette) {
    const char* const kSuiteFiles[] = {"pal8.bmp", "pal8rle.bmp", "pal8os2.bmp",
                                       "pal8topdown.bmp", "pal8w125.bmp", "pal8v5.bmp"};
    const TempDir dir;
    for (const char* name : kSuiteFiles) {
        SCOPED_TRACE(name);
        const std::string in = std::string(VORLIX_BMPSUITE_DIR) + "/g/" + name;
        const std::string out = dir / name;
        const Outcome outcome = RunTool({in, out});
        ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
        const Dib want = ReadDib(in);
        const Dib have = ReadDib(out);
        EXPECT_EQ(have.width, want.width);
        EXPECT_EQ(have.height, want.height);
        EXPECT_EQ(have.bitsPerPixel, 8);
        EXPECT_EQ(have.palette, want.palette);
        EXPECT_EQ(Packed(have), Packed(want));

        const std::string bytes = ReadBytes(out);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(static_cast<BYTE>(bytes[14]), 40);      // biSize
        EXPECT_EQ(static_cast<BYTE>(bytes[28]), 8);       // biBitCount
        EXPECT_EQ(bytes.substr(30, 4), std::string(4, '\0')); // biCompression BI_RGB
    }
}

TEST(CliFiles, FullWidthIsProcessed) {
    const TempDir dir;
    std::vector<BYTE> pixels(1200 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 7);
    WriteGrey(dir / "in.bmp", 1200, 2, pixels);
    const Outcome outcome = RunTool({dir / "in.bmp", dir / "out.bmp", "invert"});
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    const std::vector<BYTE> have = Packed(ReadDib(dir / "out.bmp"));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(have[i], 255 - pixels[i]) << i;
}

TEST(CliFiles, InputIsNeverWritten) {
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    WriteGrey(in, 5, 3, std::vector<BYTE>(15, 77));
    const std::string before = ReadBytes(in);
    struct stat st {};
    ASSERT_EQ(::stat(in.c_str(), &st), 0);
    ::chmod(in.c_str(), 0444); // a write would fail loudly
    const Outcome outcome = RunTool({in, dir / "out.bmp", "invert", "label-components"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    struct stat after {};
    ASSERT_EQ(::stat(in.c_str(), &after), 0);
    EXPECT_EQ(ReadBytes(in), before);
    EXPECT_EQ(after.st_ino, st.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, st.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

// OUTPUT given as a link: the file it names gets the result, and the link stays.
TEST(CliFiles, OutputThroughALinkReplacesItsTarget) {
    const TempDir dir;
    fs::create_directory(dir / "results");
    WriteGrey(dir / "in.bmp", 2, 1, {10, 20});
    WriteBytes(dir / "results/out.bmp", "old");
    fs::create_symlink("results/out.bmp", dir / "out.bmp");
    const Outcome outcome = RunTool({dir / "in.bmp", dir / "out.bmp", "invert"});
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::is_symlink(dir / "out.bmp"));
    EXPECT_EQ(Packed(ReadDib(dir / "results/out.bmp")), (std::vector<BYTE>{245, 235}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "results"), fs::directory_iterator()), 1);
}

// A link whose chain ends in a regular file is written through, as /dev/stdout is when stdout
// is a file: here a link of the test's own to /proc/self/fd/1. The file gets the result and the
// links stay. A link to anything else is refused like that thing itself, which stays as it was.
TEST(CliFiles, OutputLinksAreFollowedToWhatTheyName) {
    const TempDir dir;
    WriteGrey(dir / "in.bmp", 2, 1, {10, 20});
    fs::create_symlink("/proc/self/fd/1", dir / "stdout.bmp");
    const Outcome outcome = RunTool({dir / "in.bmp", dir / "stdout.bmp", "invert"}, dir / "stdout.txt");
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::is_symlink(dir / "stdout.bmp"));
    EXPECT_EQ(fs::read_symlink(dir / "stdout.bmp"), "/proc/self/fd/1");
    EXPECT_EQ(Packed(ReadDib(dir / "stdout.txt")), (std::vector<BYTE>{245, 235}));

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("fifo", dir / "to-fifo.bmp");
    fs::create_symlink("folder", dir / "to-folder.bmp");
    for (const auto& [name, reason] : {std::pair{"to-fifo.bmp", "not a regular file"},
                                       std::pair{"to-folder.bmp", "is a folder"}}) {
        const Outcome refused = RunTool({dir / "in.bmp", dir / name, "invert"});
        EXPECT_EQ(refused.nExit, 1) << name;
        EXPECT_EQ(refused.strErr, "vorlix-cli: " + dir / name + ": " + reason + "\n");
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 7);
}

// The temporary's name does not grow with OUTPUT's: every name up to the longest, 255 bytes, is
// written (one byte more is the write-error table's).
TEST(CliFiles, LongestNamesAreWritten) {
    const TempDir dir;
    WriteGrey(dir / "in.bmp", 2, 1, {10, 20});
    for (std::size_t nLength = 245; nLength <= 255; ++nLength) {
        const std::string out = dir / (std::string(nLength - 4, 'n') + ".bmp");
        const Outcome outcome = RunTool({dir / "in.bmp", out, "invert"});
        EXPECT_EQ(outcome.nExit, 0) << nLength << ": " << outcome.strErr;
        EXPECT_EQ(Packed(ReadDib(out)), (std::vector<BYTE>{245, 235})) << nLength;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 12);
}

// ---- failures -------------------------------------------------------------------------------

// A bitmap of width x height with a one-entry palette, RLE8, holding just an end-of-bitmap code:
// a few dozen bytes that describe a huge image.
std::string TinyRle8(std::int32_t nWidth, std::int32_t nHeight) {
    std::string b;
    const auto put16 = [&](unsigned v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    const auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    const std::uint32_t nOffBits = 14 + 40 + 4;
    b += "BM";
    put32(nOffBits + 2); // bfSize
    put32(0);            // reserved
    put32(nOffBits);     // bfOffBits
    put32(40);           // biSize
    put32(static_cast<std::uint32_t>(nWidth));
    put32(static_cast<std::uint32_t>(nHeight));
    put16(1);            // planes
    put16(8);            // bits per pixel
    put32(1);            // BI_RLE8
    put32(2);            // biSizeImage
    put32(0);
    put32(0);
    put32(1);            // biClrUsed
    put32(0);
    put32(0x00FFFFFF);   // the one palette entry
    put16(0x0100);       // 00 01: end of bitmap
    return b;
}

struct FailureCase {
    const char* name;
    int nExit;
    const char* pszReason; // part of the stderr line
};

TEST(CliFailures, UnreadableInputExitsOneWithOneLine) {
    const TempDir dir;
    const std::string valid = dir / "valid.bmp";
    WriteGrey(valid, 4, 4, std::vector<BYTE>(16, 1));
    WriteBytes(dir / "text.bmp", "this is not a bitmap\n");
    fs::create_directory(dir / "folder.bmp");
    WriteBytes(dir / "truncated.bmp", ReadBytes(valid).substr(0, 70));
    WriteBytes(dir / "tall.bmp", TinyRle8(1, 223697));
    WriteBytes(dir / "notes.png", "this is no picture either\n");

    const FailureCase kCases[] = {
        {"missing.bmp", 1, "no such file"},
        {"folder.bmp", 1, "is a folder"},
        {"text.bmp", 1, "not a picture file"},
        {"notes.png", 1, "not a picture file"},
        {"truncated.bmp", 1, "truncated"},
        // 60 bytes that describe 805 MB of working image: the workbench's limits hold here too.
        {"tall.bmp", 1, "too large"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir / c.name;
        const std::string out = dir / (std::string("out-") + c.name);
        const Outcome outcome = RunTool({in, out, "invert"});
        EXPECT_EQ(outcome.nExit, c.nExit);
        EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: " + in + ": ", 0), 0u) << outcome.strErr;
        EXPECT_NE(outcome.strErr.find(c.pszReason), std::string::npos) << outcome.strErr;
        EXPECT_EQ(LineCount(outcome.strErr), 1) << outcome.strErr;
        EXPECT_EQ(outcome.strOut, "");
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(CliFailures, UnwritableOutputExitsOneAndLeavesNothing) {
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    WriteGrey(in, 3, 3, std::vector<BYTE>(9, 1));
    fs::create_directory(dir / "subdir");
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    std::vector<std::string> outputs = {dir / "no-such-dir/out.bmp", dir / "subdir",
                                        dir / "fifo"};
    if (::geteuid() != 0) // root writes into a read-only folder anyway
        outputs.push_back(dir / "locked/out.bmp");
    for (const auto& out : outputs) {
        SCOPED_TRACE(out);
        const Outcome outcome = RunTool({in, out, "invert"});
        EXPECT_EQ(outcome.nExit, 1);
        if (out == outputs.front()) {
            EXPECT_NE(outcome.strErr.find("No such file or directory"), std::string::npos);
        }
        EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: " + out + ": ", 0), 0u) << outcome.strErr;
        EXPECT_EQ(LineCount(outcome.strErr), 1) << outcome.strErr;
    }
    EXPECT_TRUE(fs::is_empty(dir / "subdir"));
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo")); // not replaced by a file
}

// A write that fails says why, with the failing call's own reason, and leaves nothing behind.
struct WriteErrorCase {
    const char* name;
    std::string strOutput;                       // OUTPUT, inside the test's folder
    std::function<bool(const std::string&)> setUp; // given that folder, in the child
    const char* pszReason;
};

void PrintTo(const WriteErrorCase& c, std::ostream* os) { *os << c.name; }

const WriteErrorCase kWriteErrors[] = {
    {"FileSizeLimit", "out.bmp",
     [](const std::string&) {
         ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the run
         const rlimit limit{1024, 1024};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     "File too large"},
    {"NameOneByteTooLong", std::string(252, 'n') + ".bmp", {}, "File name too long"},
    // Tiny file systems of the child's own: 4 KiB for a bitmap of 5174 bytes, and one inode,
    // the root folder's.
    {"FileSystemFull", "tiny/out.bmp",
     [](const std::string& dir) { return vorlix::test::MountTinyFileSystem(dir + "/tiny", "size=4k"); },
     "No space left on device"},
    {"NoFreeInodes", "tiny/out.bmp",
     [](const std::string& dir) { return vorlix::test::MountTinyFileSystem(dir + "/tiny", "nr_inodes=1"); },
     "No space left on device"},
    // As for someone else's file in a sticky folder.
    {"RenameNotPermitted", "out.bmp",
     [](const std::string&) {
         using namespace vorlix::test;
         return InstallSyscallRules(RenameRules(FailWith(EPERM))) == 0;
     },
     "Operation not permitted"},
};

class CliWriteError : public ::testing::TestWithParam<WriteErrorCase> {};

TEST_P(CliWriteError, SaysWhyAndLeavesNothing) {
    const WriteErrorCase& c = GetParam();
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    WriteGrey(in, 64, 64, std::vector<BYTE>(64 * 64, 7));
    fs::create_directory(dir / "tiny");
    const std::string out = dir / c.strOutput;
    const std::string strDir = dir.path().string();
    const Outcome outcome =
        RunTool({in, out, "invert"}, {}, c.setUp ? [&] { return c.setUp(strDir); } : std::function<bool()>());
    if (outcome.nExit == vorlix::test::g_nSetupUnavailable)
        GTEST_SKIP() << "the kernel or the container does not allow this set-up";
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_EQ(outcome.strErr, "vorlix-cli: " + out + ": " + c.pszReason + "\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.bmp", "tiny"}));
    EXPECT_TRUE(fs::is_empty(dir / "tiny"));
}

INSTANTIATE_TEST_SUITE_P(Table, CliWriteError, ::testing::ValuesIn(kWriteErrors),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CliFailures, UsageErrorsExitTwo) {
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    const std::string out = dir / "out.bmp";
    WriteGrey(in, 3, 3, std::vector<BYTE>(9, 1));
    const std::vector<std::vector<std::string>> kCases = {
        {},
        {in},
        {in, out, "sharpen"},
        {in, out, "factor=abc"},
        {in, out, "binarize=1.5"},
        {in, out, "brightness-contrast=0,257"},
        {in, out, "hit-or-miss=11"},
        {in, out, "central-moment=-1,99"},
        {in, out, "normalized-central-moment=0,10"},
        {"--verbose", in, out},
    };
    for (const auto& args : kCases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome outcome = RunTool(args);
        EXPECT_EQ(outcome.nExit, 2);
        EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: ", 0), 0u) << outcome.strErr;
        EXPECT_EQ(outcome.strOut, "");
        EXPECT_FALSE(fs::exists(out));
    }
}

// A run that fails, whether on the command line, on INPUT or while writing, keeps an existing
// OUTPUT as it was.
TEST(CliFailures, ExistingOutputSurvivesAFailedRun) {
    const TempDir dir;
    const std::string in = dir / "in.bmp";
    const std::string out = dir / "out.bmp";
    WriteGrey(in, 3, 3, std::vector<BYTE>(9, 1));
    WriteBytes(dir / "broken.bmp", "BM broken");
    WriteBytes(out, "precious");

    EXPECT_EQ(RunTool({dir / "broken.bmp", out, "invert"}).nExit, 1);
    EXPECT_EQ(RunTool({in, out, "invert", "bogus"}).nExit, 2);
    EXPECT_EQ(ReadBytes(out), "precious");
    std::size_t nFiles = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 3u); // no temporary file left behind
}

// Where the file system has no unnamed files (O_TMPFILE, refused here by a seccomp filter), the
// temporary is a named file from the start; the result is the same and nothing is left over.
TEST(CliFiles, WritesWithoutUnnamedFiles) {
    using namespace vorlix::test;
    const TempDir dir;
    WriteGrey(dir / "in.bmp", 2, 1, {10, 20});
    WriteBytes(dir / "out.bmp", "old");
    const Outcome outcome = RunTool({dir / "in.bmp", dir / "out.bmp", "invert"}, {}, [] {
        return InstallSyscallRules(UnnamedFileRules(FailWith(EOPNOTSUPP))) == 0;
    });
    if (outcome.nExit == g_nSetupUnavailable)
        GTEST_SKIP() << "seccomp is not available";
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_EQ(Packed(ReadDib(dir / "out.bmp")), (std::vector<BYTE>{245, 235}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A run ended by a signal while OUTPUT's temporary exists leaves nothing behind and OUTPUT as it
// was, and still ends by that signal. A seccomp filter stops the tool at a chosen call until the
// signal is sent: at the fsync of the written temporary, named from the start (no unnamed files)
// or still unnamed, and at the rename, when even an unnamed temporary has its name. SIGKILL
// cannot be caught: only an unnamed temporary escapes it. A signal the caller ignores (nohup)
// stays ignored, and the run goes on.
struct SignalCase {
    const char* name;
    int nSignal;
    bool bUnnamedFiles; // whether the tool may use O_TMPFILE
    bool bAtRename;     // stopped at the rename instead of the fsync
    bool bIgnored = false;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

const SignalCase kSignals[] = {
    {"IntWhileNamedFileIsWritten", SIGINT, false, false},
    {"TermWhileNamedFileIsWritten", SIGTERM, false, false},
    {"HupWhileNamedFileIsWritten", SIGHUP, false, false},
    {"IntWhileUnnamedFileIsWritten", SIGINT, true, false},
    {"TermWhileUnnamedFileIsWritten", SIGTERM, true, false},
    {"HupWhileUnnamedFileIsWritten", SIGHUP, true, false},
    {"KillWhileUnnamedFileIsWritten", SIGKILL, true, false},
    {"IntBetweenNamingAndRename", SIGINT, true, true},
    {"TermBetweenNamingAndRename", SIGTERM, true, true},
    {"HupBetweenNamingAndRename", SIGHUP, true, true},
    {"HupIgnoredAsUnderNohup", SIGHUP, false, false, true},
};

class CliSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CliSignal, LeavesNothingBehind) {
    using namespace vorlix::test;
    const SignalCase& c = GetParam();
    const TempDir dir;
    if (c.bUnnamedFiles) {
        const int fd = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd < 0)
            GTEST_SKIP() << "the file system has no unnamed files";
        ::close(fd);
    }
    WriteGrey(dir / "in.bmp", 3, 3, std::vector<BYTE>(9, 1));
    WriteBytes(dir / "out.bmp", "old");

    std::vector<SyscallRule> rules =
        c.bAtRename ? RenameRules(SECCOMP_RET_USER_NOTIF) : std::vector<SyscallRule>{{SYS_fsync, SECCOMP_RET_USER_NOTIF}};
    if (!c.bUnnamedFiles) {
        const auto refuse = UnnamedFileRules(FailWith(EOPNOTSUPP));
        rules.insert(rules.end(), refuse.begin(), refuse.end());
    }
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    bool bSignalled = false;
    const Outcome outcome = RunTool(
        {dir / "in.bmp", dir / "out.bmp", "invert"}, {},
        [&] {
            if (c.bIgnored)
                ::signal(c.nSignal, SIG_IGN);
            const int nListener = InstallSyscallRules(rules);
            return nListener > 0 && SendDescriptor(sockets[1], nListener) && ::close(nListener) == 0;
        },
        [&](pid_t pid) {
            ::close(sockets[1]);
            const int nListener = ReceiveDescriptor(sockets[0]);
            if (nListener >= 0) {
                bSignalled = SignalAtFirstStop(nListener, pid, c.nSignal);
                ::close(nListener);
            }
        });
    ::close(sockets[0]);
    if (outcome.nExit == g_nSetupUnavailable)
        GTEST_SKIP() << "seccomp user notification is not available";
    ASSERT_TRUE(bSignalled) << "exit " << outcome.nExit << ": " << outcome.strErr;
    if (c.bIgnored) {
        EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
        EXPECT_EQ(Packed(ReadDib(dir / "out.bmp")), std::vector<BYTE>(9, 254));
    } else {
        EXPECT_EQ(outcome.nExit, 128 + c.nSignal) << outcome.strErr;
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "a temporary is left beside OUTPUT";
}

INSTANTIATE_TEST_SUITE_P(Table, CliSignal, ::testing::ValuesIn(kSignals),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A valid picture whose working image does not fit into the memory the process may have is
// refused, not a crash: 4000 x 4000 pixels in a 16 MB file take some 100 MB, here 64 MiB of
// address space.
TEST(CliFailures, WorkingImageBeyondMemoryExitsOne) {
#if VORLIX_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
    const TempDir dir;
    WriteGrey(dir / "gross.bmp", 4000, 4000, std::vector<BYTE>(std::size_t{4000} * 4000, 7));
    const Outcome outcome = RunTool({dir / "gross.bmp", dir / "out.bmp", "invert"}, {},
                                    AddressSpaceOf(rlim_t{64} << 20));
    EXPECT_EQ(outcome.nExit, 1) << outcome.strErr;
    EXPECT_EQ(outcome.strErr, "vorlix-cli: " + dir / "gross.bmp" +
                                  ": not enough memory to process this image\n");
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

// A picture beyond the workbench's limits is refused from its headers: with far less memory than
// its pixels, the reason is the real one, not a lack of memory.
TEST(CliFailures, RefusedFromTheHeadersBeforeReading) {
#if VORLIX_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
    using vorlix::test::HostileRle;
    using vorlix::test::HostileUncompressed;
    const TempDir dir;
    const struct {
        vorlix::test::HostileBmp bmp; // run-length files of 60 bytes, sparse files of 256 MiB to 2 GiB
        const char* pszReason;
    } kCases[] = {
        {HostileUncompressed("rgb24.bmp", "", 16384, 16384, 24), "image is too large (it would take "},
        {HostileUncompressed("wide.bmp", "", 16384, 16384, 8), "image is too large (it would take "},
        {HostileUncompressed("rgb32.bmp", "", 16384, 16384, 32, std::uint64_t{2} << 30),
         "image is too large (it would take "},
        {HostileRle("rle8-column.bmp", "", 1, 1 << 28, 8), "image is too large (it would take "},
        {HostileRle("rle4-column.bmp", "", 1, 1 << 28, 4), "image is too large (it would take "},
        {HostileRle("rle8-square.bmp", "", 16384, 16384, 8), "image is too large (it would take "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bmp.name);
        const std::string in = vorlix::test::WriteHostileBmp(dir.path().string(), c.bmp);
        ASSERT_FALSE(in.empty());
        const Outcome outcome = RunTool({in, dir / "out.bmp"}, {}, AddressSpaceOf(rlim_t{128} << 20));
        EXPECT_EQ(outcome.nExit, 1);
        EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: " + in + ": " + c.pszReason, 0), 0u) << outcome.strErr;
        EXPECT_EQ(LineCount(outcome.strErr), 1) << outcome.strErr;
        EXPECT_FALSE(fs::exists(dir / "out.bmp"));
    }
}

// A JPEG whose data ends before its last row is refused with the rows it holds, not turned into a
// picture that is grey below them; so is one with no row at all.
TEST(CliFailures, CutOffJpegExitsOneWithTheRowsItHolds) {
    const TempDir dir;
    const std::vector<BYTE> whole =
        vorlix::test::MakeJpeg(vorlix::test::PhotoRgb(160, 720, 3), 160, 720, TJPF_RGB, TJSAMP_420);
    ASSERT_GT(whole.size(), 20000u);
    WriteBytes(dir / "ganz.jpg", std::string(whole.begin(), whole.end()));
    WriteBytes(dir / "abgeschnitten.jpg", std::string(whole.begin(), whole.begin() + 2000));
    const std::vector<BYTE> empty = vorlix::test::JpegWithoutScanData(3000, 3000);
    WriteBytes(dir / "leer.jpg", std::string(empty.begin(), empty.end()));

    EXPECT_EQ(RunTool({dir / "ganz.jpg", dir / "ganz.png"}).nExit, 0);
    for (const char* name : {"abgeschnitten.jpg", "leer.jpg"}) {
        SCOPED_TRACE(name);
        const std::string in = dir / name;
        const Outcome outcome = RunTool({in, dir / "out.png", "invert"});
        EXPECT_EQ(outcome.nExit, 1);
        EXPECT_EQ(LineCount(outcome.strErr), 1) << outcome.strErr;
        EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: " + in + ": JPEG file is truncated after row ", 0), 0u) << outcome.strErr;
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
    // The rows are those of the decoder's block rows of 16 that the 2000 bytes hold.
    const Outcome cut = RunTool({dir / "abgeschnitten.jpg", dir / "out.png"});
    const std::size_t nAt = cut.strErr.find("after row ");
    ASSERT_NE(nAt, std::string::npos);
    const int nRows = std::stoi(cut.strErr.substr(nAt + 10));
    EXPECT_GT(nRows, 0);
    EXPECT_EQ(nRows % 16, 0);
    EXPECT_NE(cut.strErr.find(" of 720\n"), std::string::npos) << cut.strErr;
    EXPECT_NE(RunTool({dir / "leer.jpg", dir / "out.png"}).strErr.find("truncated after row 0 of 3000\n"), std::string::npos);
}

// A segment count that cannot be printed is a failure, found before OUTPUT is written.
TEST(CliFailures, FullStdoutExitsOneAndLeavesNothing) {
    const TempDir dir;
    WriteGrey(dir / "in.bmp", 3, 3, std::vector<BYTE>(9, 200));
    const Outcome outcome = RunTool({dir / "in.bmp", dir / "out.bmp", "label-components"},
                                    "/dev/full");
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_EQ(outcome.strErr.rfind("vorlix-cli: stdout: ", 0), 0u) << outcome.strErr;
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

TEST(CliFailures, OutputNamingTheInputExitsTwo) {
    const TempDir dir;
    fs::create_directory(dir / "sub");
    const std::string in = dir / "in.bmp";
    WriteGrey(in, 3, 3, std::vector<BYTE>(9, 1));
    const std::string before = ReadBytes(in);
    fs::create_symlink(in, dir / "link.bmp");
    fs::create_hard_link(in, dir / "hard.bmp");
    fs::create_directory_symlink(dir.path(), dir / "again");

    const std::vector<std::string> kSameNames = {
        in,
        dir / "sub/../in.bmp",
        dir / "link.bmp",
        dir / "hard.bmp",
        dir / "again/in.bmp",
    };
    for (const auto& out : kSameNames) {
        SCOPED_TRACE(out);
        const Outcome outcome = RunTool({in, out, "invert"});
        EXPECT_EQ(outcome.nExit, 2);
        EXPECT_NE(outcome.strErr.find("same file"), std::string::npos) << outcome.strErr;
        EXPECT_EQ(ReadBytes(in), before);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.bmp"));

    // Relative names, "./" included, from inside the folder.
    const std::string strCliDir = fs::current_path().string();
    fs::current_path(dir.path());
    const Outcome relative = RunTool({"in.bmp", "./in.bmp", "invert"});
    const Outcome missing = RunTool({"gone.bmp", "./gone.bmp"});
    fs::current_path(strCliDir);
    EXPECT_EQ(relative.nExit, 2);
    EXPECT_EQ(missing.nExit, 2);
    EXPECT_EQ(ReadBytes(in), before);
}

// ---- the rest of the command line -----------------------------------------------------------

TEST(CliHelp, ListsEveryOperationOnItsOwnLine) {
    const Outcome outcome = RunTool({"--help"});
    ASSERT_EQ(outcome.nExit, 0);
    EXPECT_EQ(outcome.strErr, "");
    const char* const kWords[] = {
        "factor=X", "low-pass-mean", "high-pass-laplace", "edge-north", "edge-north-east",
        "edge-east", "edge-south-east", "sobel-vertical", "sobel-horizontal", "vertical-edges",
        "horizontal-edges", "erode", "dilate", "opening", "closing", "binarize[=T]", "invert",
        "stretch-gray", "gain-offset=G,O", "brightness-contrast=B,C", "label-components",
        "euler-number", "hit-or-miss=E", "skeleton", "thicken", "boundary", "moments",
        "area", "row-moment", "column-moment", "centroid", "central-moment=P,Q", "normalized-central-moment=P,Q",
    };
    for (const char* word : kWords)
        EXPECT_NE(outcome.strOut.find("\n  " + std::string(word) + " "), std::string::npos)
            << word;
}

TEST(CliHelp, Version) {
    const Outcome outcome = RunTool({"--version"});
    EXPECT_EQ(outcome.nExit, 0);
    EXPECT_EQ(outcome.strOut, "vorlix-cli 1.0\n");
}

// ---- the tool against the engine -------------------------------------------------------------

struct Chain {
    const char* name;
    std::vector<std::string> words;
    void (*run)(CFilterClass&);
};

void PrintTo(const Chain& c, std::ostream* os) { *os << c.name; }

const Chain kChains[] = {
    {"FiltersAndPointOps",
     {"invert", "factor=1.7", "sobel-horizontal", "stretch-gray", "gain-offset=1.3,-7",
      "brightness-contrast=10,140", "factor=0", "high-pass-laplace", "edge-north-east",
      "factor=0.37", "low-pass-mean", "edge-south-east", "edge-east"},
     [](CFilterClass& f) {
         f.Invert();
         f.m_dFactor = 1.7;
         f.SobelHorizontal();
         f.StretchGray();
         f.ApplyGainOffset(1.3, -7);
         f.ApplyBrightnessContrast(10, 140);
         f.m_dFactor = 0.0;
         f.HighPassLaplace();
         f.EdgeNorthEast();
         f.m_dFactor = 0.37;
         f.LowPassMean();
         f.EdgeSouthEast();
         f.EdgeEast();
     }},
    {"MorphologyAndLabels",
     {"edge-north", "sobel-vertical", "vertical-edges", "horizontal-edges", "binarize=60",
      "closing", "opening", "erode", "dilate", "label-components"},
     [](CFilterClass& f) {
         f.EdgeNorth();
         f.SobelVertical();
         f.VerticalEdges();
         f.HorizontalEdges();
         f.Binarize(60);
         f.Dilate();
         f.Erode();
         f.Erode();
         f.Dilate();
         f.Erode();
         f.Dilate();
         f.LabelComponents();
     }},
    {"ShapesAndMeasurements",
     {"binarize=100", "euler-number", "moments", "central-moment=3,1", "normalized-central-moment=2,2",
      "skeleton", "euler-number", "hit-or-miss=x1x101x1x", "invert", "thicken", "boundary",
      "normalized-central-moment=0,5", "hit-or-miss=000010000", "moments"},
     [](CFilterClass& f) {
         f.Binarize(100);
         f.ShowEulerNumber();
         f.ShowArea();
         f.ShowRowMoment();
         f.ShowColumnMoment();
         f.ShowCentroid();
         f.ShowCentralMoment(3, 1);
         f.ShowNormalizedCentralMoment(2, 2);
         f.Skeletonize();
         f.ShowEulerNumber();
         f.HitOrMiss(*ParseHitMissElement("x1x101x1x"));
         f.Invert();
         f.Thicken();
         f.InnerBoundary();
         f.ShowNormalizedCentralMoment(0, 5);
         f.HitOrMiss(g_hmeIsolatedPoint);
         f.ShowArea();
         f.ShowRowMoment();
         f.ShowColumnMoment();
         f.ShowCentroid();
     }},
    {"GrainyLabels",
     {"binarize=128", "label-components", "invert", "label-components"},
     [](CFilterClass& f) {
         f.Binarize(128);
         f.LabelComponents();
         f.Invert();
         f.LabelComponents();
     }},
};

class CliChain : public ::testing::TestWithParam<Chain> {};

// A random image of odd width (padded scan lines) through the tool and through the engine
// directly: same pixels, same messages.
TEST_P(CliChain, MatchesTheEngine) {
    const Chain& chain = GetParam();
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    std::mt19937 rng(12345);
    std::vector<BYTE> pixels(kWidth * kHeight);
    for (auto& p : pixels)
        p = static_cast<BYTE>(rng() & 0xFF);

    const TempDir dir;
    WriteGrey(dir / "in.bmp", kWidth, kHeight, pixels);
    std::vector<std::string> args = {dir / "in.bmp", dir / "out.bmp"};
    args.insert(args.end(), chain.words.begin(), chain.words.end());
    const Outcome outcome = RunTool(args);
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;

    std::string strMessages;
    const auto previous = AfxSetMessageBoxHandler([&](const std::string& text, UINT) {
        strMessages += text + "\n";
        return IDOK;
    });
    BITMAP bm{};
    bm.bmWidth = kWidth;
    bm.bmHeight = kHeight;
    bm.bmWidthBytes = 40;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    CFilterClass filter(kHeight, kWidth, pixels.data(), &bm);
    chain.run(filter);
    std::vector<BYTE> want(pixels.size());
    filter.CopyOut(want.data());
    AfxSetMessageBoxHandler(previous);

    EXPECT_EQ(Packed(ReadDib(dir / "out.bmp")), want);
    EXPECT_EQ(outcome.strOut, strMessages);
}

INSTANTIATE_TEST_SUITE_P(Random, CliChain, ::testing::ValuesIn(kChains),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace

namespace {

// OUTPUT's format comes from its name: BMP, PNG (8-bit grey) or PGM; another name is a usage
// error found before anything is read or written.
TEST(CliFormats, OutputIsWrittenInTheFormatItsNameSays) {
    const TempDir dir;
    std::vector<BYTE> pixels(7 * 5);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 7);
    WriteGrey(dir / "in.bmp", 7, 5, pixels);
    std::vector<BYTE> inverted = pixels;
    for (BYTE& p : inverted)
        p = static_cast<BYTE>(255 - p);
    for (const char* name : {"out.png", "OUT.PGM", "out.bmp"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = RunTool({dir / "in.bmp", dir / name, "invert"});
        ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
        vorlix::Dib written;
        ASSERT_EQ(vorlix::image::ReadGrey(dir / name, written).error, vorlix::image::ReadError::None);
        EXPECT_EQ(Packed(written), inverted);
    }
    for (const char* name : {"out.jpg", "out", "out.png.txt"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = RunTool({dir / "missing-input.bmp", dir / name, "invert"});
        EXPECT_EQ(outcome.nExit, 2) << outcome.strErr;
        EXPECT_NE(outcome.strErr.find("unknown file extension"), std::string::npos) << outcome.strErr;
        EXPECT_FALSE(fs::exists(dir / name));
    }
}

// Any picture file in, turned into the grey levels the workbench's loader gives.
TEST(CliFormats, InputOfEveryKindGivesTheWorkbenchsGreyLevels) {
    const TempDir dir;
    const std::string bmpSuite = std::string(VORLIX_BMPSUITE_DIR) + "/g/";
    for (const char* name : {"rgb24.bmp", "rgb16.bmp", "pal4.bmp", "pal1.bmp", "rgb32bf.bmp"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = RunTool({bmpSuite + name, dir / "out.pgm"});
        ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
        vorlix::Dib loaded;
        ASSERT_EQ(vorlix::LoadPicture(bmpSuite + name, loaded).error, vorlix::image::ReadError::None);
        vorlix::Dib written;
        ASSERT_EQ(vorlix::image::ReadGrey(dir / "out.pgm", written).error, vorlix::image::ReadError::None);
        EXPECT_EQ(Packed(written), Packed(loaded));
    }
}

} // namespace
