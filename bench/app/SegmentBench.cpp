// The picture of "Segmente farbig" made from a labelled 4032 x 3024 picture: the neighbours of
// every segment, its colour, every pixel's index. It is made once per labelling, when the colours
// are switched on: on the development machine about 3 ms for large blobs (a few thousand
// segments), a quarter of the labelling itself (RunLabel/...), and 0.16 s, three times the
// labelling, for noise at 20 % (one and a half million specks, each with several neighbours).
//
//   build/bench/app/segment_bench

#include "app/SegmentColours.h"
#include "engine/FilterClass.h"
#include "platform/core/MessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4032;
constexpr int kHeight = 3024;

std::unique_ptr<CFilterClass> Picture(int nForegroundPercent, int nBlob) {
    std::mt19937 rng(5);
    std::vector<BYTE> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const bool bBlob = nBlob > 0 && (r / nBlob + c / nBlob) % 2 == 0 && r % nBlob != 0 && c % nBlob != 0;
            const bool bSpeck = static_cast<int>(rng() % 100) < nForegroundPercent;
            pixels[static_cast<std::size_t>(r) * kWidth + static_cast<std::size_t>(c)] = bBlob || bSpeck ? 200 : 0;
        }
    BITMAP bm{};
    bm.bmWidth = kWidth;
    bm.bmHeight = kHeight;
    bm.bmWidthBytes = kWidth;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    return std::make_unique<CFilterClass>(kHeight, kWidth, pixels.data(), &bm);
}

void Label(CFilterClass& image) {
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });
    image.LabelComponents();
    AfxSetMessageBoxHandler(previous);
}

std::unique_ptr<CFilterClass> Labelled(int nForegroundPercent, int nBlob) {
    auto image = Picture(nForegroundPercent, nBlob);
    Label(*image);
    return image;
}

// The labelling of the same picture, for comparison: the picture copied back in before each.
void RunLabel(benchmark::State& state, int nForegroundPercent, int nBlob) {
    const auto image = Picture(nForegroundPercent, nBlob);
    const std::vector<BYTE> before(image->m_pCurrent, image->m_pCurrent + image->RowOffset(kHeight));
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(before.begin(), before.end(), image->m_pCurrent);
        image->DropSegments();
        state.ResumeTiming();
        Label(*image);
    }
}

void Run(benchmark::State& state, const CFilterClass& image) {
    for (auto _ : state) {
        vorlix::Dib dib = SegmentPicture(image);
        benchmark::DoNotOptimize(dib.bits.data());
    }
    state.counters["segments"] = image.SegmentCount();
}

void Blobs(benchmark::State& state) {
    static const auto image = Labelled(0, 50);
    Run(state, *image);
}

void Specks(benchmark::State& state) {
    static const auto image = Labelled(20, 0);
    Run(state, *image);
}

BENCHMARK(Blobs)->Unit(benchmark::kMillisecond);
BENCHMARK(Specks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunLabel, Blobs, 0, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunLabel, Specks, 20, 0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
