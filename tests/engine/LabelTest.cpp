#include "EngineTestSupport.h"

#include <deque>

using namespace enginetest;

namespace {

BYTE Gray(int p) { return p == 0 ? 0 : static_cast<BYTE>(static_cast<int>(127.0 / p + 128.0)); }

struct Outcome {
    Image image;
    int nCount = 0;
    int nProvisional = 0;
};

// The labelling exactly as described, pixel by pixel, with a byte plane of labels: the first
// raster pass (neighbours in row 0 or column 0 count as background), then merge passes over
// l = 1..N that rewrite one label value into another over the whole plane, repeated until a
// pass merges nothing. Slow on purpose; only meaningful with at most 255 provisional labels.
Outcome LiteralLabelling(const Image& in) {
    const int h = in.nRows, w = in.nCols;
    Image labels = Uniform(h, w, 0);
    auto fg = [&](int r, int c) { return r >= 1 && c >= 1 && in.At(r, c) != 0; };
    int nCounter = 0;
    for (int i = 1; i < h; ++i)
        for (int k = 1; k < w; ++k) {
            if (in.At(i, k) == 0)
                continue;
            const bool bUp = fg(i - 1, k), bLeft = fg(i, k - 1);
            if (bLeft)
                labels.At(i, k) = labels.At(i, k - 1);
            else if (bUp)
                labels.At(i, k) = labels.At(i - 1, k);
            else
                labels.At(i, k) = static_cast<BYTE>(++nCounter & 0xFF);
        }
    const int N = nCounter;
    auto replace = [&](BYTE v, BYTE l) {
        for (BYTE& p : labels.pixels)
            if (p == v)
                p = l;
    };
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (int l = 1; l <= N; ++l)
            for (int m = 1; m < h; ++m)
                for (int n = 1; n < w; ++n) {
                    if (labels.At(m, n) != l)
                        continue;
                    const int nb[4][2] = {{m, n - 1}, {m, n + 1}, {m - 1, n}, {m + 1, n}};
                    for (const auto& q : nb) {
                        if (q[0] < 0 || q[0] >= h || q[1] < 0 || q[1] >= w)
                            continue;
                        const BYTE v = labels.At(q[0], q[1]);
                        if (v != 0 && v != l) {
                            replace(v, static_cast<BYTE>(l));
                            --nCounter;
                            bMerged = true;
                        }
                    }
                }
    }
    for (BYTE& p : labels.pixels)
        p = Gray(p);
    return {labels, nCounter, N};
}

// Independent count: a flood fill of the 4-connected non-zero pixels in rows >= 1 and columns
// >= 1, segments numbered in raster order of their first pixel, shown as Gray(number).
Outcome FloodFill(const Image& in) {
    Outcome out{Uniform(in.nRows, in.nCols, 0), 0, 0};
    const std::vector<int> number = FloodNumbers(in, out.nCount);
    for (std::size_t i = 0; i < number.size(); ++i)
        if (number[i] != 0)
            out.image.pixels[i] = Gray(number[i]);
    return out;
}

std::string Report(int n) {
    return n == 1 ? "Es wurde insgesamt 1 Segment entdeckt"
                  : "Es wurden insgesamt " + std::to_string(n) + " Segmente entdeckt";
}

// Runs LabelComponents and returns the picture and the reported count.
Outcome Label(const Image& image) {
    MessageRecorder messages;
    auto filter = Build(image);
    filter->LabelComponents();
    EXPECT_EQ(messages.texts.size(), 1u);
    Outcome out{Current(*filter), -1, 0};
    if (!messages.texts.empty()) {
        // "Es wurden insgesamt N Segmente entdeckt", or "Es wurde ... 1 Segment ...".
        const std::size_t nAt = messages.texts[0].find("insgesamt ");
        if (nAt != std::string::npos)
            std::sscanf(messages.texts[0].c_str() + nAt, "insgesamt %d", &out.nCount);
        EXPECT_EQ(messages.texts[0], Report(out.nCount));
    }
    return out;
}

struct LabelCase {
    const char* name;
    Image input;
    Image want;
    int nCount;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// Grey levels as art: '.' 0, 'A' 255 (label 1), 'B' 191 (label 2).
Image Grays(std::initializer_list<const char*> rows) {
    Image image;
    image.nRows = static_cast<int>(rows.size());
    for (const char* row : rows) {
        image.nCols = static_cast<int>(std::string(row).size());
        for (const char* p = row; *p; ++p)
            image.pixels.push_back(*p == '.' ? BYTE{0} : Gray(*p - 'A' + 1));
    }
    return image;
}

const LabelCase kLabelCases[] = {
    {"NoForeground", Uniform(4, 5, 0), Uniform(4, 5, 0), 0},
    {"TwoRectangles",
     FromArt({"........", ".##.....", ".##..###", ".....###", "........"}),
     Grays({"........", ".AA.....", ".AA..BBB", ".....BBB", "........"}), 2},
    {"UShapeMergesOnce",
     FromArt({".......", ".#...#.", ".#...#.", ".#####.", "......."}),
     Grays({".......", ".A...A.", ".A...A.", ".AAAAA.", "......."}), 1},
    {"OneRow", FromArt({".##.#"}), Uniform(1, 5, 0), 0},
    {"OneColumn", FromArt({"#", "#", "#"}), Uniform(3, 1, 0), 0},
    {"FrameIsBlackShapesTouchingItCount",
     FromArt({"#####", "#.#..", "###..", "#...#"}),
     Grays({".....", "..A..", ".AA..", "....C"}), 2},
    {"JoinedOnlyInLastColumn",
     FromArt({"....", "...#", "...#", ".###", "...."}),
     Grays({"....", "...A", "...A", ".AAA", "...."}), 1},
    {"JoinedOnlyInLastRow",
     FromArt({".....", ".#.#.", ".#.#.", ".###."}),
     Grays({".....", ".A.A.", ".A.A.", ".AAA."}), 1},
    // One pass merges only 2 into 1 and 4 into 3; the contact between 1 and 3 lies behind the
    // scan both times, so only a second pass finds it.
    {"NeedsASecondMergePass",
     FromArt({"..........", ".........#", ".....###.#", ".#..##.###", ".####....."}),
     Grays({"..........", ".........A", ".....AAA.A", ".A..AA.AAA", ".AAAA....."}), 1},
    {"AnyNonZeroIsForeground",
     FromRows({{9, 9, 9, 9}, {9, 1, 0, 7}, {9, 0, 0, 200}}),
     Grays({"....", ".A.B", "...B"}), 2},
};

class Labelling : public testing::TestWithParam<LabelCase> {};

} // namespace

TEST_P(Labelling, PictureAndCount) {
    const LabelCase& c = GetParam();
    const Outcome have = Label(c.input);
    EXPECT_TRUE(SameImage(have.image, c.want));
    EXPECT_EQ(have.nCount, c.nCount);
    // The references agree with the hand-made table as well.
    EXPECT_TRUE(SameImage(LiteralLabelling(c.input).image, c.want));
    EXPECT_EQ(FloodFill(c.input).nCount, c.nCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, Labelling, testing::ValuesIn(kLabelCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LabelComponents, ReportsBeforeCommitAndLeavesPlanesSettled) {
    const Image image = FromArt({".....", ".##..", ".....", "...#.", "....."});
    auto filter = Build(image);
    MessageRecorder messages;
    Image shownDuringBox;
    messages.onBox = [&] { shownDuringBox = Current(*filter); };
    filter->LabelComponents();
    ASSERT_EQ(messages.texts, std::vector<std::string>{Report(2)});
    EXPECT_EQ(messages.types[0], MB_OK | MB_ICONINFORMATION) << "a result, not a warning";
    EXPECT_TRUE(SameImage(shownDuringBox, image));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(filter->m_pResult[r * 1200 + c], filter->m_pCurrent[r * 1200 + c]);
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
    EXPECT_TRUE(SameImage(Current(*filter), Grays({".....", ".AA..", ".....", "...B.", "....."})));
}

// With at most 255 provisional labels the grey levels depend on the order of the merges; the
// run-based replay must give exactly the literal process.
TEST(LabelComponents, MatchesLiteralProcessOnRandomImages) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> size(2, 40);
    std::uniform_real_distribution<double> density(0.15, 0.8);
    int nCompared = 0, nWithMerges = 0;
    for (int n = 0; n < 600; ++n) {
        const Image image = Random(size(rng), size(rng), rng, density(rng));
        const Outcome want = LiteralLabelling(image);
        if (want.nProvisional > 255)
            continue;
        ++nCompared;
        nWithMerges += want.nCount != want.nProvisional;
        ASSERT_EQ(want.nCount, FloodFill(image).nCount) << "image " << n;
        ForEachRowLoopSet([&](const char* rowLoops) {
            const Outcome have = Label(image);
            EXPECT_TRUE(SameImage(have.image, want.image)) << "image " << n << ", " << rowLoops;
            EXPECT_EQ(have.nCount, want.nCount) << "image " << n << ", " << rowLoops;
        });
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(nCompared, 500);
    EXPECT_GT(nWithMerges, 300);
}

// Many labels, close to the 255 limit, on a wider image.
TEST(LabelComponents, MatchesLiteralProcessNearTheLimit) {
    std::mt19937 rng(77);
    int nCompared = 0;
    for (int n = 0; n < 40; ++n) {
        const Image image = Random(30, 50, rng, 0.45);
        const Outcome want = LiteralLabelling(image);
        if (want.nProvisional > 255 || want.nProvisional < 150)
            continue;
        ++nCompared;
        const Outcome have = Label(image);
        ASSERT_TRUE(SameImage(have.image, want.image)) << "image " << n;
        ASSERT_EQ(have.nCount, want.nCount);
    }
    EXPECT_GT(nCompared, 5);
}

// Dense images hand out more than 255 provisional labels: the count stays true and segments
// are numbered in raster order of their first pixel.
TEST(LabelComponents, ManyLabelsMatchFloodFill) {
    std::mt19937 rng(555);
    for (auto [nRows, nCols, dDensity] : {std::tuple{60, 80, 0.5},
                                          {100, 150, 0.6},
                                          {25, 1200, 0.55},
                                          {70, 70, 0.3},
                                          {9, 1201, 0.5},
                                          {7, 1263, 0.6},
                                          {12, 4500, 0.55}}) {
        const Image image = Random(nRows, nCols, rng, dDensity);
        ASSERT_GT(LiteralLabelling(image).nProvisional, 255);
        const Outcome want = FloodFill(image);
        ForEachRowLoopSet([&](const char* rowLoops) {
            const Outcome have = Label(image);
            EXPECT_EQ(have.nCount, want.nCount) << rowLoops;
            EXPECT_TRUE(SameImage(have.image, want.image)) << image.nRows << "x" << image.nCols << ", " << rowLoops;
        });
    }
}

// Wide rows with few enough labels for the byte labels: the merge replay against the literal
// process, around and beyond column 1200.
TEST(LabelComponents, WideRowsMatchLiteralProcess) {
    std::mt19937 rng(1300);
    int nCompared = 0;
    for (int nCols : {1201, 1263, 1300, 4500}) {
        for (int n = 0; n < 6; ++n) {
            // About 200 foreground pixels in rows 1..3: some touch, few enough stay below 256
            // labels.
            const Image image = Random(4, nCols, rng, 200.0 / (3.0 * nCols));
            const Outcome want = LiteralLabelling(image);
            if (want.nProvisional > 255)
                continue;
            ++nCompared;
            const Outcome have = Label(image);
            ASSERT_TRUE(SameImage(have.image, want.image)) << nCols << ", image " << n;
            ASSERT_EQ(have.nCount, want.nCount);
        }
    }
    EXPECT_GT(nCompared, 12);
}

// A camera's picture, 4032 x 3024, of noise (millions of labels), and a single row of pixels
// far wider than 65535 columns: the count and the numbering of the flood fill.
TEST(LabelComponents, FullSizePhotoAndVeryLongRowsMatchFloodFill) {
    std::mt19937 rng(4032);
    for (auto [nRows, nCols, dDensity] : {std::tuple{3024, 4032, 0.55}, {3, 70000, 0.7}}) {
        Image image = Random(nRows, nCols, rng, dDensity);
        // One segment across the whole of row 1, so that runs reach the last column.
        for (int c = 1; c < nCols; ++c)
            image.At(1, c) = 9;
        const Outcome want = FloodFill(image);
        const Outcome have = Label(image);
        EXPECT_EQ(have.nCount, want.nCount);
        EXPECT_TRUE(SameImage(have.image, want.image)) << nRows << "x" << nCols;
    }
}

// 256 isolated pixels: the 256th would be stored as label 0 and vanish; instead every one is
// kept, the first 127 numbered with their own grey and the rest at 128.
TEST(LabelComponents, TwoHundredFiftySixDotsAllSurvive) {
    Image image = Uniform(33, 33, 0);
    int nDots = 0;
    for (int r = 1; r < 33 && nDots < 256; r += 2)
        for (int c = 1; c < 33 && nDots < 256; c += 2, ++nDots)
            image.At(r, c) = 255;
    const Outcome have = Label(image);
    EXPECT_EQ(have.nCount, 256);
    EXPECT_TRUE(SameImage(have.image, FloodFill(image).image));
    EXPECT_EQ(have.image.At(1, 1), 255);
    EXPECT_EQ(have.image.At(31, 31), 128);
}

TEST(LabelComponents, GrayLevelsOfLabels) {
    const std::pair<int, int> kGrays[] = {{1, 255}, {2, 191}, {3, 170}, {4, 159}, {5, 153}, {10, 140}, {13, 137},
                                          {14, 137}, {43, 130}, {63, 130}, {64, 129}, {127, 129}, {128, 128}, {255, 128}};
    Image image = Uniform(1, 15, 0);
    for (std::size_t i = 0; i < std::size(kGrays); ++i)
        image.pixels[i] = static_cast<BYTE>(kGrays[i].first);
    auto filter = Build(Uniform(1, 15, 0));
    std::memcpy(filter->m_pResult, image.pixels.data(), 15);
    filter->LabelsToGray();
    for (std::size_t i = 0; i < std::size(kGrays); ++i)
        EXPECT_EQ(filter->m_pResult[i], kGrays[i].second) << kGrays[i].first;
    EXPECT_EQ(filter->m_pResult[14], 0);
}

TEST(LabelComponents, ReplaceLabelWritesLowByte) {
    auto filter = Build(Uniform(2, 3, 0));
    const BYTE labels[] = {5, 7, 5};
    std::memcpy(filter->m_pResult, labels, 3);
    std::memcpy(filter->m_pResult + 1200, labels, 3);
    filter->ReplaceLabel(5, 256 + 9);
    filter->ReplaceLabel(300, 1);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ((std::vector<int>{filter->m_pResult[r * 1200], filter->m_pResult[r * 1200 + 1],
                                    filter->m_pResult[r * 1200 + 2]}),
                  (std::vector<int>{9, 7, 9}));
}
