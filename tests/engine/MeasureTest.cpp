// The Euler number and the moments: drawn fixtures, closed forms, the messages, and random
// images against plain implementations of the definitions (to the last bit for the doubles).

#include "EngineTestSupport.h"
#include "engine/BitRows.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>

using namespace enginetest;

namespace {

// ---- plain definitions ----------------------------------------------------------------------

// Flood fills on the picture as the labelling sees it (row 0 and column 0 are background):
// segments are its 4-connected non-zero pixels, holes its 8-connected background that reaches no
// edge.
EulerCount EulerReference(const Image& in) {
    // Counts by breadth-first flood fills with one shared seen flag per pixel, so every pixel
    // lands in exactly one region: a foreground segment or a background region.
    const int h = in.nRows, w = in.nCols;
    EulerCount count;
    std::vector<char> seen(static_cast<std::size_t>(h * w), 0);
    const auto foreground = [&](int r, int c) { return r >= 1 && c >= 1 && in.At(r, c) != 0; };
    // Marks the whole region of the kind given that contains (r0, c0). Returns whether any of its
    // pixels lies in row 0, column 0, the last row or the last column. For background this decides
    // hole or not; the result is thrown away for segments.
    auto fill = [&](int r0, int c0, bool bForeground) {
        bool bEdge = false;
        std::deque<std::pair<int, int>> todo{{r0, c0}};
        seen[static_cast<std::size_t>(r0 * w + c0)] = 1;
        while (!todo.empty()) {
            auto [r, c] = todo.front();
            todo.pop_front();
            // Once a region has touched an edge it stays open. In the Ring case the inner
            // background of three pixels touches no edge and becomes the one hole.
            bEdge = bEdge || r == 0 || c == 0 || r == h - 1 || c == w - 1;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    // Segments grow only through the 4 direct neighbours; background also passes
                    // diagonally. That is why RingOpenAtACorner has no hole while its foreground
                    // still forms a single segment.
                    if (bForeground && dr != 0 && dc != 0)
                        continue;
                    const int rr = r + dr, cc = c + dc;
                    // A neighbour joins only if it is of the same kind as the region. foreground()
                    // reports row 0 and column 0 as background, so foreground pixels there join
                    // the background. This lets a frame built on them leak to the edge.
                    if (rr < 0 || rr >= h || cc < 0 || cc >= w || foreground(rr, cc) != bForeground)
                        continue;
                    char& bSeen = seen[static_cast<std::size_t>(rr * w + cc)];
                    if (!bSeen) {
                        bSeen = 1;
                        todo.push_back({rr, cc});
                    }
                }
        }
        return bEdge;
    };
    // In raster order, each pixel not yet seen starts a new region. Every foreground start adds a
    // segment; a background start adds a hole only if its fill never reached an edge.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (seen[static_cast<std::size_t>(r * w + c)])
                continue;
            if (!foreground(r, c))
                count.nHoles += fill(r, c, false) ? 0 : 1;
            else
                count.nSegments += (fill(r, c, true), 1);
        }
    return count;
}

// Multiplies n times in a fixed order, rounding after each step. n = 0 gives 1.0 even for x = 0.
double Power(double x, int n) {
    double v = 1.0;
    for (int i = 0; i < n; ++i)
        v *= x;
    return v;
}

// m00, m10 and m01 are exact integer sums. mu and eta are indexed [p][q], p as the row order and q
// as the column order, up to 9.
struct MomentsReference {
    std::int64_t m00 = 0, m10 = 0, m01 = 0;
    double dRow = 0, dCol = 0;
    double mu[10][10] = {};
    double eta[10][10] = {};
};

// Central moments up to order nMaxOrder in p and in q (the rest stay 0).
MomentsReference Reference(const Image& in, int nMaxOrder = 9) {
    // Every non-zero pixel has weight 1 whatever its grey, and row 0 and column 0 count here,
    // unlike in EulerReference. kThree gives m00 = 3, m10 = 1 + 1 + 2 = 4 and m01 = 1 + 2 + 3 = 6.
    MomentsReference m;
    for (int r = 0; r < in.nRows; ++r)
        for (int c = 0; c < in.nCols; ++c)
            if (in.At(r, c) != 0) {
                m.m00 += 1;
                m.m10 += r;
                m.m01 += c;
            }
    // Without foreground the centroid, mu and eta stay 0. Callers skip those values when m00 is 0.
    if (m.m00 == 0)
        return m;
    const double dArea = static_cast<double>(m.m00);
    m.dRow = static_cast<double>(m.m10) / dArea;
    m.dCol = static_cast<double>(m.m01) / dArea;
    // Each (p, q) pair costs a full pass over the image, so order 9 means 100 passes; callers on
    // large images ask for a lower order.
    for (int p = 0; p <= nMaxOrder; ++p)
        for (int q = 0; q <= nMaxOrder; ++q) {
            double dSum = 0.0;
            for (int r = 0; r < in.nRows; ++r)
                for (int c = 0; c < in.nCols; ++c)
                    if (in.At(r, c) != 0)
                        dSum += Power(r - m.dRow, p) * Power(c - m.dCol, q);
            m.mu[p][q] = dSum;
            // The integer division drops the half of an odd p + q, and the square root puts it
            // back. For p + q = 3 the scale is area^2 * sqrt(area) = area^2.5; for p + q = 2 it is
            // area^2, so eta_02 of kThree is 2/9.
            double dScale = Power(dArea, 1 + (p + q) / 2);
            if ((p + q) % 2 == 1)
                dScale *= std::sqrt(dArea);
            m.eta[p][q] = dSum / dScale;
        }
    return m;
}

// Equal to the bit; a difference prints both values in full.
testing::AssertionResult SameBits(double have, double want) {
    // Compares the bit patterns, so +0 and -0 differ and a NaN equals only a NaN with the same
    // bits.
    if (std::bit_cast<std::uint64_t>(have) == std::bit_cast<std::uint64_t>(want))
        return testing::AssertionSuccess();
    char text[96];
    // 17 significant digits are enough to tell any two doubles apart, so a failure shows the
    // actual difference.
    std::snprintf(text, sizeof text, "have %.17g, want %.17g", have, want);
    return testing::AssertionFailure() << text;
}

// "%.15g" as the C library writes it in the C locale.
std::string Printed(double d) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

// Runs show on a fresh filter and checks that the picture is unchanged and that every message box
// is typed as information. Returns the texts in the order they were shown.
std::vector<std::string> Messages(const Image& image, const std::function<void(const CFilterClass&)>& show) {
    MessageRecorder messages;
    auto filter = Build(image);
    show(*filter);
    EXPECT_EQ(Current(*filter), image) << "a measurement changed the picture";
    for (UINT nType : messages.types)
        EXPECT_EQ(nType, MB_OK | MB_ICONINFORMATION) << "a result, not a warning";
    return messages.texts;
}

// Singular for one, as German has it: "1 Segment", "1 Loch".
std::string EulerText(const EulerCount& count) {
    // The message states the count first and then both parts. For the ladder, 1 segment and 3
    // holes give -2, with the singular "Segment" and the plural "Löcher".
    return "Die Eulerzahl ist " + std::to_string(count.Euler()) + " (" + std::to_string(count.nSegments) +
           (count.nSegments == 1 ? " Segment, " : " Segmente, ") + std::to_string(count.nHoles) +
           (count.nHoles == 1 ? " Loch)" : " Löcher)");
}

// ---- Euler number ---------------------------------------------------------------------------

struct EulerCase {
    const char* name;
    Image input;
    int nSegments;
    int nHoles;
};

// Lets gtest print a failing case by its name instead of dumping its images.
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

// Hand counts; TEST_P checks each row against EulerReference as well as against the engine.
const EulerCase kEulerCases[] = {
    {"Ring", FromArt({".......", ".#####.", ".#...#.", ".#####.", "......."}), 1, 1},
    {"TwoDiscsAndARing",
     FromArt({"..............", ".##....###....", "####..#####...", ".##...##.##...", "......#####...",
              "..##...###....", ".####.........", "..##.........."}),
     3, 1},
    // The background escapes through the corner: 8-connected, so no hole, while the ring of
    // foreground still hangs together the other way round.
    {"RingOpenAtACorner", FromArt({"......", ".####.", ".#..#.", ".#..#.", ".###..", "......"}), 1, 0},
    {"DiagonalPixelsAreTwoSegments", FromArt({"....", ".#..", "..#.", "...."}), 2, 0},
    {"ThreeHolesInALadder", FromArt({"........", ".#######", ".#.#.#.#", ".#######"}), 1, 3},
    {"RingInARing",
     FromArt({".........", ".#######.", ".#.....#.", ".#.###.#.", ".#.#.#.#.", ".#.###.#.", ".#.....#.",
              ".#######.", "........."}),
     2, 2},
    // The image edge is no wall: a hole that reaches it is none.
    {"OpenToTheBottomEdge", FromArt({".....", ".###.", ".#.#.", ".#.#."}), 1, 0},
    // Row 0 and column 0 are background for both counts: a frame that needs them to close is
    // open, one segment and no hole, as the labelled picture shows it.
    {"FrameOnEveryEdgeIsOpen", FromArt({"#####", "#...#", "#...#", "#####"}), 1, 0},
    {"FrameUsingRowZeroIsOpen", FromArt({"#####", "#...#", "#####"}), 1, 0},
    {"RingWithItsTopInRowZero", FromArt({".###.", ".#.#.", ".###.", "....."}), 1, 0},
    {"RingOneRowLowerHasItsHole", FromArt({".....", ".###.", ".#.#.", ".###."}), 1, 1},
    {"OnlyRowZeroAndColumnZero", FromArt({"####", "#...", "#..."}), 0, 0},
    {"Empty", Uniform(4, 6, 0), 0, 0},
    {"Full", Uniform(4, 6, 17), 1, 0},
    {"OneRow", FromArt({"##.##.#"}), 0, 0},
    {"OneColumn", FromArt({"#", ".", "#", "#"}), 0, 0},
    {"OneByOne", Uniform(1, 1, 255), 0, 0},
    {"AnyNonZeroIsForeground", FromRows({{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 4, 0, 5}, {0, 6, 7, 8}, {0, 0, 0, 0}}), 1,
     1},
};

class Euler : public testing::TestWithParam<EulerCase> {};

} // namespace

// Three checks per case: the reference against the table, the engine's EulerNumber against the
// table, and the single message text.
TEST_P(Euler, CountsAndMessage) {
    const EulerCase& c = GetParam();
    const EulerCount want{c.nSegments, c.nHoles};
    EXPECT_EQ(EulerReference(c.input), want) << "the flood fill disagrees with the table";
    EXPECT_EQ(Build(c.input)->EulerNumber(), want);
    EXPECT_EQ(Messages(c.input, &CFilterClass::ShowEulerNumber), std::vector<std::string>{EulerText(want)});
}

// Test names are taken from the case names, so those must stay unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, Euler, testing::ValuesIn(kEulerCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A hard-coded text, so the minus sign and the plural are checked without going through EulerText.
TEST(Euler, MessageWithNegativeNumber) {
    EXPECT_EQ(Messages(FromArt({"........", ".#######", ".#.#.#.#", ".#######"}), &CFilterClass::ShowEulerNumber),
              std::vector<std::string>{"Die Eulerzahl ist -2 (1 Segment, 3 Löcher)"});
}

// The segments are exactly the ones labelling counts, and the holes those of the flood fill.
TEST(Euler, MatchesFloodFillAndLabellingOnRandomImages) {
    // A fixed seed keeps the random images the same from run to run.
    std::mt19937 rng(31337);
    // A single row, a single column, and widths on either side of 64 and of 1200.
    const std::pair<int, int> kSizes[] = {{1, 9},    {9, 1},    {2, 2},    {5, 63},
                                          {12, 64},  {20, 65},  {31, 130}, {7, 1200},
                                          {6, 1201}, {5, 1263}, {3, 4500}};
    for (auto [nRows, nCols] : kSizes)
        for (double dForeground : {0.2, 0.45, 0.6, 0.8}) {
            const Image image = Random(nRows, nCols, rng, dForeground);
            SCOPED_TRACE(testing::Message() << nRows << "x" << nCols << " at " << dForeground);
            // The engine's count must match the flood fills exactly before the labelling message
            // is compared.
            const EulerCount have = Build(image)->EulerNumber();
            ASSERT_EQ(have, EulerReference(image));
            MessageRecorder messages;
            // A second, fresh filter, since LabelComponents rewrites the picture. Its reported
            // segment count must equal the Euler count's segments.
            Build(image)->LabelComponents();
            EXPECT_EQ(messages.texts.at(0), have.nSegments == 1 ? std::string("Es wurde insgesamt 1 Segment entdeckt")
                                                                : "Es wurden insgesamt " + std::to_string(have.nSegments) +
                                                                      " Segmente entdeckt");
        }
}

// ---- moments --------------------------------------------------------------------------------

// Three pixels: (1, 1), (1, 2) and (2, 3).
const Image kThree = FromRows({{0, 0, 0, 0}, {0, 5, 255, 0}, {0, 0, 0, 1}});

// Centroid = (4/3, 6/3) = (4/3, 2). mu_02 = 1 + 0 + 1 = 2 and mu_00 = 3 are exact, so they use
// EXPECT_EQ; the thirds get a tolerance.
TEST(Moments, ThreePixelsByHand) {
    auto filter = Build(kThree);
    EXPECT_EQ(filter->Moments(), (RawMoments{3, 4, 6}));
    const std::optional<CentroidPos> centroid = filter->Centroid();
    ASSERT_TRUE(centroid.has_value());
    EXPECT_EQ(centroid->dRow, 4.0 / 3.0);
    EXPECT_EQ(centroid->dCol, 2.0);
    // mu_20 = 2 * (1/3)^2 + (2/3)^2 = 2/3, mu_02 = 1 + 0 + 1, mu_11 = (-1/3)(-1) + 0 + (2/3)(1).
    EXPECT_NEAR(filter->CentralMoment(2, 0).value(), 2.0 / 3.0, 1e-15);
    EXPECT_EQ(filter->CentralMoment(0, 2).value(), 2.0);
    EXPECT_NEAR(filter->CentralMoment(1, 1).value(), 1.0, 1e-15);
    EXPECT_EQ(filter->CentralMoment(0, 0).value(), 3.0);
    // eta_00 = m00 / m00; eta_02 = 2 / 3^2; eta_21 = mu_21 / 3^2.5.
    EXPECT_EQ(filter->NormalizedCentralMoment(0, 0).value(), 1.0);
    EXPECT_EQ(filter->NormalizedCentralMoment(0, 2).value(), 2.0 / 9.0);
    EXPECT_NEAR(filter->NormalizedCentralMoment(2, 1).value(), filter->CentralMoment(2, 1).value() / std::pow(3.0, 2.5),
                1e-15);
}

TEST(Moments, Messages) {
    // The expected numbers come from the plain definition, formatted as the engine formats them
    // with %.15g.
    const MomentsReference want = Reference(kThree);
    const std::vector<std::string> texts = Messages(kThree, [](const CFilterClass& f) {
        f.ShowArea();
        f.ShowRowMoment();
        f.ShowColumnMoment();
        f.ShowCentroid();
        f.ShowCentralMoment(2, 0);
        f.ShowNormalizedCentralMoment(9, 8);
    });
    const std::vector<std::string> kWant = {
        "Fläche (Moment 0-ter Ordnung): m00 = 3 Pixel",
        "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = 4",
        "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = 6",
        "Objektschwerpunkt: Zeile 1.33333333333333, Spalte 2",
        "Zentriertes Moment mu(2,0) = " + Printed(want.mu[2][0]),
        "Normiertes zentriertes Moment eta(9,8) = " + Printed(want.eta[9][8]),
    };
    EXPECT_EQ(texts, kWant);
    // Pins the format itself: 2/3 with 15 significant digits.
    EXPECT_EQ(kWant[4], "Zentriertes Moment mu(2,0) = 0.666666666666667");
}

// Area and first-order sums are still reported as 0. Centroid, mu and eta have no value, so each
// of their three messages reports no foreground.
TEST(Moments, NoForeground) {
    const std::vector<std::string> texts = Messages(Uniform(3, 5, 0), [](const CFilterClass& f) {
        f.ShowArea();
        f.ShowRowMoment();
        f.ShowColumnMoment();
        f.ShowCentroid();
        f.ShowCentralMoment(0, 0);
        f.ShowNormalizedCentralMoment(2, 3);
    });
    const std::string kNone = "Kein Vordergrund (alle Pixel sind 0)";
    EXPECT_EQ(texts, (std::vector<std::string>{"Fläche (Moment 0-ter Ordnung): m00 = 0 Pixel",
                                               "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = 0",
                                               "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = 0", kNone, kNone, kNone}));
    auto filter = Build(Uniform(2, 2, 0));
    EXPECT_FALSE(filter->Centroid().has_value());
    EXPECT_FALSE(filter->CentralMoment(1, 1).has_value());
    EXPECT_FALSE(filter->NormalizedCentralMoment(1, 1).has_value());
}

// The largest sums: m10 and m01 of a full 4800 x 1200 image pass 2^31 (and m10 of the tallest
// image the tool takes would pass 2^44).
TEST(Moments, FullTallImageInClosedForm) {
    // m10 = 1200 * (4800 * 4799 / 2) = 13,821,120,000, beyond 2^31 = 2,147,483,648, so the sums
    // need 64 bits. The centroid row is 4799 / 2 = 2399.5.
    auto filter = Build(Uniform(4800, 1200, 255));
    const std::int64_t nRows = 4800, nCols = 1200;
    EXPECT_EQ(filter->Moments(), (RawMoments{nRows * nCols, nCols * (nRows * (nRows - 1) / 2),
                                             nRows * (nCols * (nCols - 1) / 2)}));
    const CentroidPos centroid = filter->Centroid().value();
    EXPECT_EQ(centroid.dRow, 2399.5);
    EXPECT_EQ(centroid.dCol, 599.5);
    // mu_20 = nCols * (sum over rows of (r - 2399.5)^2) = nCols * nRows * (nRows^2 - 1) / 12.
    const double dMu20 = static_cast<double>(nCols) * static_cast<double>(nRows) *
                         (static_cast<double>(nRows) * static_cast<double>(nRows) - 1.0) / 12.0;
    // Compared as a ratio with a relative tolerance, since the sum's rounding depends on how it is
    // accumulated.
    EXPECT_NEAR(filter->CentralMoment(2, 0).value() / dMu20, 1.0, 1e-12);
}

// A camera's picture, 4032 x 3024, all foreground: m01 passes 2^34.
TEST(Moments, FullWidePhotoInClosedForm) {
    // m01 = 3024 * (4032 * 4031 / 2) = 24,574,523,904, beyond 2^34 = 17,179,869,184.
    auto filter = Build(Uniform(3024, 4032, 1));
    const std::int64_t nRows = 3024, nCols = 4032;
    EXPECT_EQ(filter->Moments(), (RawMoments{nRows * nCols, nCols * (nRows * (nRows - 1) / 2),
                                             nRows * (nCols * (nCols - 1) / 2)}));
    const CentroidPos centroid = filter->Centroid().value();
    EXPECT_EQ(centroid.dRow, 1511.5);
    EXPECT_EQ(centroid.dCol, 2015.5);
}

// Noise on a camera's picture: the Euler number against the flood fills, the moments against
// their plain sums to the bit.
TEST(Measurements, FullSizePhotoMatchesPlainDefinitions) {
    std::mt19937 rng(3024);
    const Image image = Random(3024, 4032, rng, 0.4);
    auto filter = Build(image);
    EXPECT_EQ(filter->EulerNumber(), EulerReference(image));
    // Order 1 only: four passes over 12 million pixels instead of 100.
    const MomentsReference want = Reference(image, 1);
    ASSERT_EQ(filter->Moments(), (RawMoments{want.m00, want.m10, want.m01}));
    for (int p = 0; p <= 1; ++p)
        for (int q = 0; q <= 1; ++q) {
            EXPECT_TRUE(SameBits(filter->CentralMoment(p, q).value(), want.mu[p][q]))
                << p << "," << q;
            EXPECT_TRUE(SameBits(filter->NormalizedCentralMoment(p, q).value(), want.eta[p][q]))
                << p << "," << q;
        }
}

TEST(Moments, MatchPlainDefinitionToTheBitOnRandomImages) {
    std::mt19937 rng(4711);
    const std::pair<int, int> kSizes[] = {{1, 1},  {1, 40},   {40, 1},   {7, 63},   {13, 64},
                                          {9, 65}, {21, 130}, {3, 1200}, {4, 1263}, {2, 4500}};
    // The whole sweep runs once for each variant ForEachRowLoopSet supplies, and rowLoops names
    // the variant in the trace.
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (auto [nRows, nCols] : kSizes)
            for (double dForeground : {0.05, 0.5, 1.0}) {
                const Image image = Random(nRows, nCols, rng, dForeground);
                SCOPED_TRACE(testing::Message() << nRows << "x" << nCols << " at " << dForeground
                                                << ", " << rowLoops);
                const MomentsReference want = Reference(image);
                auto filter = Build(image);
                ASSERT_EQ(filter->Moments(), (RawMoments{want.m00, want.m10, want.m01}));
                // Without foreground there is no centroid or moment to compare.
                if (want.m00 == 0)
                    continue;
                const CentroidPos centroid = filter->Centroid().value();
                EXPECT_TRUE(SameBits(centroid.dRow, want.dRow));
                EXPECT_TRUE(SameBits(centroid.dCol, want.dCol));
                for (int p = 0; p <= 9; ++p)
                    for (int q = 0; q <= 9; ++q) {
                        // ASSERT stops the sweep at the first differing bit instead of reporting
                        // up to 200 failures per image.
                        ASSERT_TRUE(SameBits(filter->CentralMoment(p, q).value(), want.mu[p][q])) << p << "," << q;
                        ASSERT_TRUE(SameBits(filter->NormalizedCentralMoment(p, q).value(), want.eta[p][q]))
                            << p << "," << q;
                    }
            }
    });
}

// A German locale writes "1,5" for printf's %g; the messages keep the decimal point.
TEST(Moments, DecimalPointUnderAGermanLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string strBefore = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    char comma[8];
    // Proves the locale took effect; checked only after the locale has been restored.
    std::snprintf(comma, sizeof comma, "%.1f", 1.5);
    const std::vector<std::string> texts = Messages(FromArt({"##.", "#.."}), [](const CFilterClass& f) {
        f.ShowCentroid();
        f.ShowCentralMoment(1, 1);
        f.ShowNormalizedCentralMoment(2, 0);
    });
    // Restored before any ASSERT can return early, so the global locale does not leak into later
    // tests.
    std::setlocale(LC_ALL, strBefore.c_str());
    EXPECT_EQ(std::string(comma), "1,5") << "the locale did not take";
    // Pixels (0, 0), (0, 1), (1, 0): centroid (1/3, 1/3).
    ASSERT_EQ(texts.size(), 3u);
    // Pixels (0, 0), (0, 1) and (1, 0) give m10 = 1 and m01 = 1 over 3 pixels.
    EXPECT_EQ(texts[0], "Objektschwerpunkt: Zeile 0.333333333333333, Spalte 0.333333333333333");
    EXPECT_EQ(texts[1], "Zentriertes Moment mu(1,1) = " + Printed(Reference(FromArt({"##.", "#.."})).mu[1][1]));
    // After the '=' the number must use a point and no comma.
    for (const std::string& text : {texts[1], texts[2]}) {
        EXPECT_EQ(text.find(',', text.find('=')), std::string::npos) << text;
        EXPECT_NE(text.find('.', text.find('=')), std::string::npos) << text;
    }
}
