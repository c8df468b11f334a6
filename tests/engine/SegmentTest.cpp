// Segment numbers after the labelling: the segments a flood fill finds, numbered in raster order
// of their first pixel, kept while the picture stays and dropped by every operation that writes
// it.

#include "EngineTestSupport.h"
#include "engine/KernelPresets.h"
#include "platform/core/BmpCodec.h"

#include <deque>
#include <functional>
#include <string>

using namespace enginetest;

namespace {

std::unique_ptr<CFilterClass> Labelled(const Image& image) {
    MessageRecorder messages;
    auto filter = Build(image);
    filter->LabelComponents();
    return filter;
}

testing::AssertionResult SameNumbers(const CFilterClass& filter, const Image& image) {
    int nCount = 0;
    const std::vector<int> want = FloodNumbers(image, nCount);
    if (!filter.HasSegments())
        return testing::AssertionFailure() << "no segments";
    if (filter.SegmentCount() != nCount)
        return testing::AssertionFailure() << "count " << filter.SegmentCount() << ", want " << nCount;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c)
            if (filter.SegmentAt(r, c) != want[static_cast<std::size_t>(r * image.nCols + c)])
                return testing::AssertionFailure()
                       << "at row " << r << ", column " << c << ": " << filter.SegmentAt(r, c) << ", want "
                       << want[static_cast<std::size_t>(r * image.nCols + c)];
    // The runs of each row: maximal stretches of one number, the rest 0.
    std::vector<SegmentRun> runs;
    for (int r = 0; r < image.nRows; ++r) {
        std::vector<SegmentRun> wantRuns;
        for (int c = 0; c < image.nCols; ++c) {
            const int n = want[static_cast<std::size_t>(r * image.nCols + c)];
            if (n == 0)
                continue;
            if (!wantRuns.empty() && wantRuns.back().nEnd == c)
                ++wantRuns.back().nEnd;
            else
                wantRuns.push_back({c, c + 1, n});
        }
        filter.GetSegmentRuns(r, runs);
        if (runs != wantRuns)
            return testing::AssertionFailure() << "the runs of row " << r;
    }
    return testing::AssertionSuccess();
}

struct Operation {
    const char* name;
    std::function<void(CFilterClass&)> run;
};

// Everything that writes the current plane.
const Operation kWriters[] = {
    {"Commit", [](CFilterClass& f) { f.Commit(); }},
    {"Binarize", [](CFilterClass& f) { f.Binarize(127); }},
    {"Invert", [](CFilterClass& f) { f.Invert(); }},
    {"StretchGray", [](CFilterClass& f) { f.StretchGray(); }},
    {"ApplyGainOffset", [](CFilterClass& f) { f.ApplyGainOffset(1.0, 0); }},
    {"ApplyBrightnessContrast", [](CFilterClass& f) { f.ApplyBrightnessContrast(0, 127); }},
    {"EqualizeHistogram", [](CFilterClass& f) { f.EqualizeHistogram(); }},
    {"BinarizeOtsu", [](CFilterClass& f) { f.BinarizeOtsu(); }},
    {"LowPassMean", [](CFilterClass& f) { f.LowPassMean(); }},
    {"HorizontalEdges", [](CFilterClass& f) { f.HorizontalEdges(); }},
    {"ApplyKernel", [](CFilterClass& f) { f.ApplyKernel(KernelPresets()[10].kernel); }},
    {"Median", [](CFilterClass& f) { f.Median(3); }},
    {"Dilate", [](CFilterClass& f) { f.Dilate(); }},
    {"Erode", [](CFilterClass& f) { f.Erode(); }},
    {"HitOrMiss", [](CFilterClass& f) { f.HitOrMiss(g_hmeIsolatedPoint); }},
    {"Skeletonize", [](CFilterClass& f) { f.Skeletonize(); }},
    {"Thicken", [](CFilterClass& f) { f.Thicken(); }},
    {"InnerBoundary", [](CFilterClass& f) { f.InnerBoundary(); }},
};

// Everything that leaves the current plane as it is.
const Operation kReaders[] = {
    {"PrepareResult", [](CFilterClass& f) { f.PrepareResult(); }},
    {"ReplaceLabel", [](CFilterClass& f) { f.ReplaceLabel(255, 7); }},
    {"LabelsToGray", [](CFilterClass& f) { f.LabelsToGray(); }},
    {"Measurements",
     [](CFilterClass& f) {
         MessageRecorder messages;
         f.ShowEulerNumber();
         f.ShowArea();
         f.ShowCentroid();
         f.ShowCentralMoment(2, 1);
         f.ShowNormalizedCentralMoment(1, 1);
         static_cast<void>(f.OtsuThreshold());
         static_cast<void>(f.GrayHistogram());
         std::vector<BYTE> out(static_cast<std::size_t>(f.m_nWidth * f.m_nHeight));
         f.CopyOut(out.data());
     }},
};

const Image kShapes = FromArt({"..........", ".##...#...", ".#..###..#", "....#....#", ".##......#", ".##.###..."});

} // namespace

TEST(Segments, NoneBeforeTheFirstLabelling) {
    auto filter = Build(kShapes);
    EXPECT_FALSE(filter->HasSegments());
    EXPECT_EQ(filter->SegmentCount(), 0);
    EXPECT_EQ(filter->SegmentAt(1, 1), 0);
}

TEST(Segments, NumberedInRasterOrderOfTheirFirstPixel) {
    auto filter = Labelled(kShapes);
    // Row 1 meets segments 1 (columns 1..2) and 2 (the cross); row 2 meets 3 (column 9); row 4
    // meets 4; row 5 meets 5. Row 0 and column 0 stay 0.
    const int kWant[6][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 2, 0, 0, 0}, {0, 1, 0, 0, 2, 2, 2, 0, 0, 3},
        {0, 0, 0, 0, 2, 0, 0, 0, 0, 3}, {0, 4, 4, 0, 0, 0, 0, 0, 0, 3}, {0, 4, 4, 0, 5, 5, 5, 0, 0, 0},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(filter->SegmentAt(r, c), kWant[r][c]) << r << ", " << c;
    EXPECT_EQ(filter->SegmentCount(), 5);
    EXPECT_TRUE(SameNumbers(*filter, kShapes));
}

// The shape that a single merge pass counts as two is one segment.
TEST(Segments, ShapeJoinedBehindTheScanIsOne) {
    const Image image = FromArt({"..........", ".........#", ".....###.#", ".#..##.###", ".####....."});
    auto filter = Labelled(image);
    EXPECT_EQ(filter->SegmentCount(), 1);
    EXPECT_TRUE(SameNumbers(*filter, image));
}

// Random pictures with few and with many provisional labels (more than 255 takes the labelling's
// other path), runs that end in the last column of a whole word of bits (128 columns), with each
// set of row loops (they pack the rows the runs are found in); and a sample picture.
TEST(Segments, MatchAFloodFill) {
    ForEachRowLoopSet([&](const char* rowLoops) {
        std::mt19937 rng(8080);
        for (auto [nRows, nCols, dForeground] :
             {std::tuple{1, 1, 1.0}, {2, 2, 1.0}, {1, 30, 0.5}, {30, 1, 0.5}, {12, 17, 0.3}, {12, 17, 0.6},
              {80, 90, 0.45}, {6, 128, 0.9}, {60, 300, 0.3}, {40, 1200, 0.55}, {20, 1700, 0.5}}) {
            const Image image = Random(nRows, nCols, rng, dForeground);
            auto filter = Labelled(image);
            EXPECT_TRUE(SameNumbers(*filter, image)) << nRows << "x" << nCols << " at " << dForeground << ", " << rowLoops;
        }
    });
    vorlix::Dib dib;
    ASSERT_EQ(vorlix::bmp::ReadFile(std::string(VORLIX_SAMPLES_DIR) + "/formen.bmp", dib), vorlix::bmp::BmpError::None);
    Image formen{dib.height, dib.width, {}};
    for (int r = 0; r < dib.height; ++r)
        for (int c = 0; c < dib.width; ++c)
            formen.pixels.push_back(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
    auto filter = Labelled(formen);
    EXPECT_EQ(filter->SegmentCount(), 53);
    EXPECT_TRUE(SameNumbers(*filter, formen));
}

TEST(Segments, DroppedByEveryOperationThatWritesThePicture) {
    for (const Operation& op : kWriters) {
        auto filter = Labelled(kShapes);
        ASSERT_TRUE(filter->HasSegments()) << op.name;
        op.run(*filter);
        EXPECT_FALSE(filter->HasSegments()) << op.name;
        EXPECT_EQ(filter->SegmentCount(), 0) << op.name;
        EXPECT_EQ(filter->SegmentAt(1, 1), 0) << op.name;
        std::vector<SegmentRun> runs{{1, 2, 3}};
        filter->GetSegmentRuns(1, runs);
        EXPECT_TRUE(runs.empty()) << op.name;
    }
}

TEST(Segments, KeptWhileThePictureStays) {
    for (const Operation& op : kReaders) {
        auto filter = Labelled(kShapes);
        op.run(*filter);
        EXPECT_TRUE(SameNumbers(*filter, kShapes)) << op.name;
    }
}

TEST(Segments, ALaterLabellingReplacesThem) {
    auto filter = Labelled(kShapes);
    // The labelled picture inverted: the background and every shape whose grey level was not
    // 255 become one segment; the first shape (255) turns into a hole in it.
    filter->Invert();
    const Image inverted = Current(*filter);
    MessageRecorder messages;
    filter->LabelComponents();
    EXPECT_EQ(filter->SegmentCount(), 1);
    EXPECT_EQ(filter->SegmentAt(1, 1), 0);
    EXPECT_EQ(filter->SegmentAt(1, 6), 1);
    EXPECT_TRUE(SameNumbers(*filter, inverted));
}
