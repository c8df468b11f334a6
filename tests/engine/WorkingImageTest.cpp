#include "EngineTestSupport.h"

#include <cstring>

using namespace enginetest;

TEST(WorkingImage, TwoByThreeLandsAtStrideAndCopiesOutExactly) {
    const Image image = FromRows({{1, 2, 3}, {4, 5, 6}});
    auto filter = Build(image);
    EXPECT_EQ(filter->m_nHeight, 2);
    EXPECT_EQ(filter->m_nWidth, 3);
    EXPECT_EQ(filter->m_dFactor, 0.0);
    const BYTE* p = filter->m_pCurrent;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[1200], p[1201], p[1202]}), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));

    // Guard bytes on both sides show that CopyOut writes exactly rows * columns bytes.
    std::vector<BYTE> out(10, 0xAA);
    filter->CopyOut(out.data() + 2);
    EXPECT_EQ(out, (std::vector<BYTE>{0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 0xAA, 0xAA}));
}

TEST(WorkingImage, FullWidthRowHoldsItsLastPixel) {
    std::mt19937 rng(7);
    const Image image = Random(3, g_nMaxWidth, rng);
    auto filter = Build(image);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(filter->m_pCurrent[r * 1200 + 1199], image.At(r, 1199));
    std::vector<BYTE> out(image.pixels.size());
    filter->CopyOut(out.data());
    EXPECT_EQ(out, image.pixels);
}

// Rows of pictures up to 1200 pixels take 1200 bytes in each plane, wider ones their width
// rounded up to whole 64 bytes; each row holds its pixels at its start and copies out exactly.
TEST(WorkingImage, RowStrideFollowsTheWidth) {
    const std::pair<int, int> kStrides[] = {{1, 1200},    {64, 1200},   {1200, 1200},
                                            {1201, 1216}, {1216, 1216}, {1263, 1280},
                                            {1281, 1344}, {4032, 4032}, {4500, 4544}};
    std::mt19937 rng(1201);
    for (auto [nCols, nStride] : kStrides) {
        const Image image = Random(3, nCols, rng);
        auto filter = Build(image);
        EXPECT_EQ(filter->m_nRowStride, nStride) << nCols;
        EXPECT_EQ(filter->RowOffset(2), static_cast<std::size_t>(2 * nStride));
        for (int r = 0; r < 3; ++r)
            for (int c : {0, nCols - 1})
                EXPECT_EQ(filter->m_pCurrent[static_cast<std::size_t>(r * nStride + c)],
                          image.At(r, c))
                    << nCols;
        std::vector<BYTE> out(image.pixels.size() + 2, 0xAA);
        filter->CopyOut(out.data() + 1);
        EXPECT_EQ(std::vector<BYTE>(out.begin() + 1, out.end() - 1), image.pixels) << nCols;
        EXPECT_EQ(out.front(), 0xAA);
        EXPECT_EQ(out.back(), 0xAA);
    }
}

TEST(WorkingImage, WideCommitTakesResultAndClearsMarks) {
    std::mt19937 rng(4500);
    const Image image = Random(4, 4500, rng);
    auto filter = Build(image);
    filter->PrepareResult();
    for (int r = 0; r < 4; ++r)
        std::memset(filter->m_pMark + filter->RowOffset(r), 7, 4500);
    filter->m_pResult[filter->RowOffset(3) + 4499] = static_cast<BYTE>(image.At(3, 4499) ^ 1);
    filter->Commit();
    Image want = image;
    want.At(3, 4499) = static_cast<BYTE>(image.At(3, 4499) ^ 1);
    EXPECT_TRUE(SameImage(Current(*filter), want));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
}

TEST(WorkingImage, CommitTakesResultAndClearsMarks) {
    auto filter = Build(FromRows({{10, 20}, {30, 40}}));
    filter->PrepareResult();
    std::memset(filter->m_pMark, 7, 2);
    std::memset(filter->m_pMark + 1200, 9, 2);
    filter->Commit();
    EXPECT_TRUE(SameImage(Current(*filter), FromRows({{10, 20}, {30, 40}})));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));

    filter->m_pResult[1201] = 99;
    filter->Commit();
    EXPECT_EQ(filter->m_pCurrent[1201], 99);
}

TEST(WorkingImage, OtherDepthTakesNoPixelsAndCopiesNothingOut) {
    const Image image = FromRows({{1, 2, 3}, {4, 5, 6}});
    auto filter = Build(image, 24);
    EXPECT_EQ(filter->m_nBitsPixel, 24);
    EXPECT_EQ(filter->m_nWidthBytes, 12);
    EXPECT_EQ(filter->m_nHeight, 2);
    EXPECT_EQ(filter->m_nWidth, 3);
    filter->Invert();
    filter->LowPassMean();
    std::vector<BYTE> out(6, 0x5A);
    filter->CopyOut(out.data());
    EXPECT_EQ(out, std::vector<BYTE>(6, 0x5A));
}

TEST(WorkingImage, EmptyImagesRunEveryOperation) {
    MessageRecorder messages;
    for (auto [nRows, nCols] : {std::pair{0, 0}, {0, 5}, {4, 0}}) {
        const BITMAP bm = Description(nCols);
        CFilterClass filter(nRows, nCols, nullptr, &bm);
        filter.Invert();
        filter.StretchGray();
        filter.ApplyBrightnessContrast(10, 200);
        filter.Binarize(5);
        filter.HighPassLaplace();
        filter.Dilate();
        filter.Erode();
        filter.LabelComponents();
        filter.CopyOut(nullptr);
    }
    EXPECT_EQ(messages.texts, std::vector<std::string>(3, "Es wurden insgesamt 0 Segmente entdeckt"));
}

// The switch caps the set of row loops; the processor's own widest set is the limit above it.
TEST(RowLoopSets, SwitchChoosesAmongTheProcessorsSets) {
    struct Restore {
        ~Restore() { g_widestRowLoops = RowLoopSet::Avx512; }
    } restore;
    EXPECT_TRUE(ProcessorHas(RowLoopSet::Baseline));
    for (int n = 0; n < g_nRowLoopSetCount; ++n) {
        const auto set = static_cast<RowLoopSet>(n);
        g_widestRowLoops = set;
        RowLoopSet want = set;
        while (!ProcessorHas(want))
            want = static_cast<RowLoopSet>(static_cast<int>(want) - 1);
        EXPECT_EQ(ActiveRowLoops(), want) << RowLoopSetName(set);
    }
    const std::string names[] = {RowLoopSetName(RowLoopSet::Baseline), RowLoopSetName(RowLoopSet::X86_64_v2),
                                 RowLoopSetName(RowLoopSet::Avx2), RowLoopSetName(RowLoopSet::Avx512)};
    EXPECT_EQ(std::vector<std::string>(std::begin(names), std::end(names)),
              (std::vector<std::string>{"x86-64", "x86-64-v2", "avx2", "avx512"}));
}
