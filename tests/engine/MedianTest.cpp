// The median filters: their networks on every input of 0s and 1s (which, for networks of minima
// and maxima, settles every input), worked pictures, and the operation against sorting the
// window, with every choice of the engine's row loops.

#include "EngineTestSupport.h"
#include "engine/MedianNetwork.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace enginetest;

namespace {

// Runs a network on bytes.
void RunNetwork(const MedianNetwork& network, BYTE* v) {
    for (int s = 0; s < network.nSteps; ++s) {
        const MedianStep& step = network.steps[static_cast<std::size_t>(s)];
        const BYTE a = v[step.nLow], b = v[step.nHigh];
        if (step.bMin)
            v[step.nLow] = std::min(a, b);
        if (step.bMax)
            v[step.nHigh] = std::max(a, b);
    }
}

// Sorting the window, outside positions holding the centre.
Image ReferenceMedian(const Image& image, int nSize) {
    const int R = nSize / 2;
    Image out = image;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c) {
            std::vector<BYTE> window;
            for (int rr = r - R; rr <= r + R; ++rr)
                for (int cc = c - R; cc <= c + R; ++cc) {
                    const bool bInside = rr >= 0 && rr < image.nRows && cc >= 0 && cc < image.nCols;
                    window.push_back(bInside ? image.At(rr, cc) : image.At(r, c));
                }
            std::sort(window.begin(), window.end());
            out.At(r, c) = window[window.size() / 2];
        }
    return out;
}

Image Applied(const Image& image, int nSize) {
    auto filter = Build(image);
    filter->Median(nSize);
    EXPECT_TRUE(ResultIsCurrent(*filter));
    EXPECT_TRUE(PlaneIsZero(*filter, filter->m_pMark));
    return Current(*filter);
}

template <int N>
void ExpectNetworksSelect() {
    const MedianNetwork& column = MedianNetworks<N>::kColumn;
    // The column sort: every rank, for all 2^N inputs.
    for (int bits = 0; bits < 1 << N; ++bits) {
        std::array<BYTE, N> v{};
        for (int i = 0; i < N; ++i)
            v[static_cast<std::size_t>(i)] = static_cast<BYTE>(bits >> i & 1);
        std::array<BYTE, N> want = v;
        std::sort(want.begin(), want.end());
        RunNetwork(column, v.data());
        for (int k = 0; k < N; ++k)
            ASSERT_EQ(v[static_cast<std::size_t>(column.order[static_cast<std::size_t>(k)])],
                      want[static_cast<std::size_t>(k)])
                << "rank " << k << " of " << bits;
    }
    // The window's median from sorted columns: a sorted column of 0s and 1s is its number of
    // 1s, so (N + 1)^N inputs are all there are.
    const MedianNetwork& window = MedianNetworks<N>::kWindow;
    std::array<int, N> ones{};
    for (int nCase = 0;; ++nCase) {
        std::array<BYTE, N * N> v{};
        int nOnes = 0;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                v[static_cast<std::size_t>(j * N + i)] = i >= N - ones[static_cast<std::size_t>(j)];
                nOnes += v[static_cast<std::size_t>(j * N + i)];
            }
        RunNetwork(window, v.data());
        // The middle of N * N values is 1 when more than half are.
        ASSERT_EQ(v[static_cast<std::size_t>(window.nMedian)], nOnes > N * N / 2 ? 1 : 0) << "case " << nCase;
        int j = 0;
        while (j < N && ++ones[static_cast<std::size_t>(j)] > N)
            ones[static_cast<std::size_t>(j++)] = 0;
        if (j == N)
            break;
    }
}

struct MedianCase {
    const char* name;
    int nSize;
    Image input;
    Image want;
};

void PrintTo(const MedianCase& c, std::ostream* os) { *os << c.name; }

const MedianCase kMedianCases[] = {
    {"SpeckVanishes", 3, FromRows({{10, 10, 10, 10}, {10, 255, 10, 10}, {10, 10, 10, 10}}), Uniform(3, 4, 10)},
    // At a corner five of the nine positions lie outside and hold the centre's 0, so it stays 0;
    // repeating the border (another common rule) would give 255 there.
    {"CornerTakesTheCentre", 3, FromRows({{0, 255}, {255, 255}}), FromRows({{0, 255}, {255, 255}})},
    {"OnePixel", 5, FromRows({{77}}), FromRows({{77}})},
    {"EdgeOfAStep", 3, FromRows({{0, 0, 200, 200}, {0, 0, 200, 200}, {0, 0, 200, 200}}),
     FromRows({{0, 0, 200, 200}, {0, 0, 200, 200}, {0, 0, 200, 200}})},
    // 5 x 5 on a thin line: inside, five of twenty-five are 90 and the median is the background.
    // At the line's ends the ten positions left (right) of the image hold the centre's 90 too:
    // thirteen of 90, so the ends stay.
    {"ThinLineKeepsItsEnds", 5,
     FromRows({{5, 5, 5, 5, 5}, {5, 5, 5, 5, 5}, {90, 90, 90, 90, 90}, {5, 5, 5, 5, 5}, {5, 5, 5, 5, 5}}),
     FromRows({{5, 5, 5, 5, 5}, {5, 5, 5, 5, 5}, {90, 5, 5, 5, 90}, {5, 5, 5, 5, 5}, {5, 5, 5, 5, 5}})},
};

class MedianPicture : public testing::TestWithParam<MedianCase> {};

} // namespace

TEST(MedianNetwork, ThreeSelectsOnEveryInput) { ExpectNetworksSelect<3>(); }
TEST(MedianNetwork, FiveSelectsOnEveryInput) { ExpectNetworksSelect<5>(); }

TEST_P(MedianPicture, Result) {
    const MedianCase& c = GetParam();
    EXPECT_TRUE(SameImage(Applied(c.input, c.nSize), c.want));
    EXPECT_TRUE(SameImage(ReferenceMedian(c.input, c.nSize), c.want));
}

INSTANTIATE_TEST_SUITE_P(Cases, MedianPicture, testing::ValuesIn(kMedianCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The ramp 0..24 row by row. Its centre has the whole ramp as window: 12. At corner (0, 0)
// sixteen positions lie outside and hold the centre's 0, so 0; at (0, 4) they hold 4, which with
// 2 and 3 below it is the 13th value.
TEST(Median, RampCorners) {
    const Image ramp = FromRows({{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19},
                                 {20, 21, 22, 23, 24}});
    const Image have = Applied(ramp, 5);
    EXPECT_EQ(have.At(2, 2), 12);
    EXPECT_EQ(have.At(0, 0), 0);
    EXPECT_EQ(have.At(0, 4), 4);
    EXPECT_TRUE(SameImage(have, ReferenceMedian(ramp, 5)));
}

// Random pictures of every shape against sorting the window: noise, few levels (ties), black and
// white, and rows long enough for every step width and its overlapping last step.
TEST(Median, MatchesSortingTheWindow) {
    std::mt19937 rng(606);
    std::vector<Image> images;
    for (auto [nRows, nCols] : {std::pair{1, 1}, {2, 5}, {5, 2}, {1, 9}, {9, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 7},
                                {7, 36}, {8, 37}, {11, 70}, {13, 133}})
        images.push_back(Random(nRows, nCols, rng, 0.8));
    Image levels = Random(15, 50, rng);
    for (BYTE& p : levels.pixels)
        p = static_cast<BYTE>(p % 3 * 100);
    images.push_back(levels);
    images.push_back(Random(6, g_nMaxWidth, rng, 0.5));
    images.push_back(Random(6, g_nMaxWidth + 77, rng, 0.5));
    ForEachRowLoopSet([&](const char* rowLoops) {
        for (int nSize : {3, 5})
            for (const Image& image : images)
                ASSERT_TRUE(SameImage(Applied(image, nSize), ReferenceMedian(image, nSize)))
                    << nSize << "x" << nSize << " on " << image.nRows << "x" << image.nCols << ", " << rowLoops;
    });
}
