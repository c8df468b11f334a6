// Every engine operation on 1200-pixel-wide images of 1200 and 4800 rows, next to OpenCV's
// nearest operation (single-threaded) where OpenCV is installed, and next to a plain memcpy of
// the plane, which no operation that reads a plane and writes one can beat.
//
// Names: Engine/<operation>/<input>/<kernels>/<rows>, OpenCV/<operation>/<input>/<rows> and
// Limit/Memcpy/<input>/<rows>. <kernels> is "avx512" (everything the processor has), "avx2"
// (the AVX-512 kernels switched off) or "x86-64" (no AVX2 either). bench/engine/ratios.py turns
// the JSON output of a run into the table of engine / OpenCV medians.
//
// Every timed call gets its input back first, outside the timing, on both sides: an operation
// never runs on its own output (one dilation turns binarised noise almost white, and a second
// one on that says nothing about the first).

#include "engine/ConvolveDispatch.h"
#include "engine/FilterClass.h"
#include "platform/core/MessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef VORLIX_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 1200;
constexpr int kRowCounts[] = {1200, 4800};

enum class Input { Noise, Binary, Blobs, Shapes };

const char* InputName(Input input) {
    switch (input) {
    case Input::Noise:
        return "noise";
    case Input::Binary:
        return "binary";
    case Input::Blobs:
        return "blobs";
    case Input::Shapes:
        return "shapes";
    }
    return "?";
}

// The inputs of the point, filter and morphology rows: grey noise, the same noise binarised
// (about half the pixels 255) and discs on black.
constexpr Input kPictureInputs[] = {Input::Noise, Input::Binary, Input::Blobs};

// Packed rows: uniform grey noise, binarised noise, overlapping discs of 255 covering about a
// third of the image, or a grid of shapes for the labelling (between 150 and 255 provisional
// labels; a round blob would hand out a label per row of its upper left edge).
std::vector<BYTE> MakePixels(int nRows, Input input) {
    std::mt19937 rng(42);
    std::vector<BYTE> pixels(static_cast<std::size_t>(nRows) * kWidth);
    if (input == Input::Blobs) {
        // Radius 8 to 60, as many per band of rows whatever the height.
        std::uniform_int_distribution<int> row(0, nRows - 1), col(0, kWidth - 1), radius(8, 60);
        for (int n = 0; n < nRows / 10; ++n) {
            const int r0 = row(rng), c0 = col(rng), nRadius = radius(rng);
            for (int r = std::max(0, r0 - nRadius); r <= std::min(nRows - 1, r0 + nRadius); ++r)
                for (int c = std::max(0, c0 - nRadius); c <= std::min(kWidth - 1, c0 + nRadius); ++c)
                    if ((r - r0) * (r - r0) + (c - c0) * (c - c0) <= nRadius * nRadius)
                        pixels[static_cast<std::size_t>(r) * kWidth + static_cast<std::size_t>(c)] = 255;
        }
        return pixels;
    }
    if (input != Input::Shapes) {
        std::uniform_int_distribution<int> value(0, 255);
        for (BYTE& p : pixels) {
            const int v = value(rng);
            p = input == Input::Noise ? static_cast<BYTE>(v) : (v < 128 ? BYTE{0} : BYTE{255});
        }
        return pixels;
    }
    // A 12 x 12 grid of cells, each with one shape: a bar (1 provisional label), a U (2 labels,
    // one merge), a comb of three teeth pointing up (3 labels, two merges) or pointing down (1).
    const int nCellRows = nRows / 12, nCellCols = kWidth / 12;
    auto fill = [&](int r0, int r1, int c0, int c1) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                pixels[static_cast<std::size_t>(r) * kWidth + static_cast<std::size_t>(c)] = 255;
    };
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const int top = i * nCellRows + 4, bottom = (i + 1) * nCellRows - 4;
            const int left = j * nCellCols + 4, right = (j + 1) * nCellCols - 4;
            const int nTooth = (right - left) / 5, nBar = (bottom - top) / 4;
            switch ((i * 12 + j) % 5) {
            case 1: // U
                fill(top, bottom, left, left + nTooth);
                fill(top, bottom, right - nTooth, right);
                fill(bottom - nBar, bottom, left, right);
                break;
            case 2: // teeth up
                for (int t = 0; t < 3; ++t)
                    fill(top, bottom, left + 2 * t * nTooth, left + (2 * t + 1) * nTooth);
                fill(bottom - nBar, bottom, left, right);
                break;
            case 3: // teeth down
                for (int t = 0; t < 3; ++t)
                    fill(top, bottom, left + 2 * t * nTooth, left + (2 * t + 1) * nTooth);
                fill(top, top + nBar, left, right);
                break;
            default:
                fill(top, bottom, left, right);
            }
        }
    return pixels;
}

// Made once per input and size: random interleaving runs every benchmark's setup once per
// repetition.
const std::vector<BYTE>& Pixels(int nRows, Input input) {
    static std::map<std::pair<int, Input>, std::vector<BYTE>> made;
    auto [it, bNew] = made.try_emplace({nRows, input});
    if (bNew)
        it->second = MakePixels(nRows, input);
    return it->second;
}

// Provisional labels of the labelling's first pass: foreground pixels whose up and left
// neighbours (outside row 0 and column 0) are background.
int ProvisionalLabels(const std::vector<BYTE>& pixels, int nRows) {
    int n = 0;
    auto fg = [&](int r, int c) {
        return r >= 1 && c >= 1 && pixels[static_cast<std::size_t>(r) * kWidth + static_cast<std::size_t>(c)] != 0;
    };
    for (int r = 1; r < nRows; ++r)
        for (int c = 1; c < kWidth; ++c)
            n += fg(r, c) && !fg(r - 1, c) && !fg(r, c - 1);
    return n;
}

// Which kernels the engine may use for one benchmark; the switches go back when it ends.
enum class Kernels { Widest, Avx2, Baseline };

const char* KernelsName(Kernels kernels) {
    return kernels == Kernels::Widest ? "avx512" : (kernels == Kernels::Avx2 ? "avx2" : "x86-64");
}

class KernelChoice {
public:
    explicit KernelChoice(Kernels kernels) {
        g_bConvolveAvx512 = kernels == Kernels::Widest;
        g_bEngineAvx2 = kernels != Kernels::Baseline;
    }
    ~KernelChoice() {
        g_bConvolveAvx512 = true;
        g_bEngineAvx2 = true;
    }
    KernelChoice(const KernelChoice&) = delete;
    KernelChoice& operator=(const KernelChoice&) = delete;
};

void SetBytes(benchmark::State& state, int nRows) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * nRows * kWidth);
}

using EngineOperation = std::function<void(CFilterClass&)>;

void RunEngine(benchmark::State& state, int nRows, Input input, Kernels kernels, const EngineOperation& operation) {
    const std::vector<BYTE>& pixels = Pixels(nRows, input);
    BITMAP bm;
    bm.bmWidth = kWidth;
    bm.bmHeight = nRows;
    bm.bmWidthBytes = kWidth;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    CFilterClass filter(nRows, kWidth, pixels.data(), &bm);
    const KernelChoice choice(kernels);
    MessageBoxHandler previous = AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });
    for (auto _ : state) {
        state.PauseTiming();
        // The width is the row stride, so the packed rows are the plane.
        std::memcpy(filter.m_pCurrent, pixels.data(), pixels.size());
        state.ResumeTiming();
        operation(filter);
        benchmark::DoNotOptimize(filter.m_pCurrent[0]);
        benchmark::ClobberMemory();
    }
    AfxSetMessageBoxHandler(previous);
    SetBytes(state, nRows);
}

struct EngineRow {
    const char* name;
    EngineOperation operation;
};

// Kernels of one's own, dense and with arbitrary weights: the multiplier is no power of two and
// no weight a multiple of another by one, so every term takes its two products.
CustomKernel ArbitraryKernel(int nSize) {
    CustomKernel kernel;
    kernel.nSize = nSize;
    for (int i = 0; i < nSize * nSize; ++i)
        kernel.weights[static_cast<std::size_t>(i)] = 0.0123 * (i - nSize * nSize / 2) + 0.001;
    kernel.dFactor = 0.731;
    return kernel;
}

const CustomKernel g_kernel3 = ArbitraryKernel(3);
const CustomKernel g_kernel5 = ArbitraryKernel(5);

const CustomKernel& Gauss5() {
    for (const KernelPreset& preset : KernelPresets())
        if (preset.kernel.nSize == 5)
            return preset.kernel;
    std::abort();
}

// The operations that have an OpenCV counterpart below, on every picture input and with each
// choice of kernels.
const EngineRow kPictureRows[] = {
    {"Kernel3x3", [](CFilterClass& f) { f.ApplyKernel(g_kernel3); }},
    {"Kernel5x5", [](CFilterClass& f) { f.ApplyKernel(g_kernel5); }},
    {"Gauss5x5", [](CFilterClass& f) { f.ApplyKernel(Gauss5()); }},
    {"Median3x3", [](CFilterClass& f) { f.Median(3); }},
    {"Median5x5", [](CFilterClass& f) { f.Median(5); }},
    {"LowPassMean", &CFilterClass::LowPassMean},
    {"HighPassLaplace", &CFilterClass::HighPassLaplace},
    {"EdgeNorth", &CFilterClass::EdgeNorth},
    {"EdgeNorthEast", &CFilterClass::EdgeNorthEast},
    {"EdgeEast", &CFilterClass::EdgeEast},
    {"EdgeSouthEast", &CFilterClass::EdgeSouthEast},
    {"SobelVertical", &CFilterClass::SobelVertical},
    {"SobelHorizontal", &CFilterClass::SobelHorizontal},
    {"VerticalEdges", &CFilterClass::VerticalEdges},
    {"HorizontalEdges", &CFilterClass::HorizontalEdges},
    {"Dilate", &CFilterClass::Dilate},
    {"Erode", &CFilterClass::Erode},
    {"Binarize", [](CFilterClass& f) { f.Binarize(127); }},
    {"Invert", &CFilterClass::Invert},
    {"StretchGray", &CFilterClass::StretchGray},
    {"ApplyGainOffset", [](CFilterClass& f) { f.ApplyGainOffset(0.9921875, 3); }},
    {"BrightnessContrast200", [](CFilterClass& f) { f.ApplyBrightnessContrast(-20, 200); }},
};

// Labelling, shapes and measurements: the engine alone (OpenCV's labelling and moments where it
// has them), with the kernels the processor has.
struct OtherRow {
    const char* name;
    Input input;
    EngineOperation operation;
};

const OtherRow kOtherRows[] = {
    {"LabelComponents", Input::Shapes, &CFilterClass::LabelComponents},
    {"LabelComponents", Input::Binary, &CFilterClass::LabelComponents},
    {"LabelComponents", Input::Blobs, &CFilterClass::LabelComponents},
    {"HitOrMiss", Input::Binary, [](CFilterClass& f) { f.HitOrMiss(g_hmeIsolatedPoint); }},
    {"HitOrMiss", Input::Blobs, [](CFilterClass& f) { f.HitOrMiss(g_hmeIsolatedPoint); }},
    {"InnerBoundary", Input::Binary, &CFilterClass::InnerBoundary},
    {"InnerBoundary", Input::Blobs, &CFilterClass::InnerBoundary},
    {"EulerNumber", Input::Binary, [](CFilterClass& f) { benchmark::DoNotOptimize(f.EulerNumber()); }},
    {"EulerNumber", Input::Blobs, [](CFilterClass& f) { benchmark::DoNotOptimize(f.EulerNumber()); }},
    {"Moments", Input::Binary, [](CFilterClass& f) { benchmark::DoNotOptimize(f.Moments()); }},
    {"Moments", Input::Blobs, [](CFilterClass& f) { benchmark::DoNotOptimize(f.Moments()); }},
    {"CentralMoment", Input::Binary, [](CFilterClass& f) { benchmark::DoNotOptimize(f.CentralMoment(2, 3)); }},
    {"CentralMoment", Input::Blobs, [](CFilterClass& f) { benchmark::DoNotOptimize(f.CentralMoment(2, 3)); }},
    {"NormalizedCentralMoment", Input::Binary,
     [](CFilterClass& f) { benchmark::DoNotOptimize(f.NormalizedCentralMoment(2, 3)); }},
};

// Thinning runs until a pass deletes nothing: "passes" per run, and "per_pass" the time of one.
struct ThinningRow {
    const char* name;
    Input input;
    bool bThicken;
};

const ThinningRow kThinningRows[] = {
    {"Skeletonize", Input::Binary, false},
    {"Skeletonize", Input::Blobs, false},
    {"Thicken", Input::Binary, true},
    {"Thicken", Input::Blobs, true},
};

// The physical limit: one plane copied into another, its source restored like an operation's.
void RunMemcpy(benchmark::State& state, int nRows, Input input) {
    const std::vector<BYTE>& pixels = Pixels(nRows, input);
    std::vector<BYTE> source(pixels.size()), target(pixels.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(source.data(), pixels.data(), pixels.size());
        state.ResumeTiming();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, nRows);
}

#ifdef VORLIX_BENCH_OPENCV

using OpenCVOperation = std::function<void(const cv::Mat&, cv::Mat&)>;

void RunOpenCV(benchmark::State& state, int nRows, Input input, const OpenCVOperation& operation) {
    cv::setNumThreads(1);
    const std::vector<BYTE>& pixels = Pixels(nRows, input);
    cv::Mat src(nRows, kWidth, CV_8U);
    cv::Mat dst;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(src.data, pixels.data(), pixels.size());
        state.ResumeTiming();
        operation(src, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    SetBytes(state, nRows);
}

OpenCVOperation Filter(std::initializer_list<float> weights, float fFactor) {
    cv::Mat k(3, 3, CV_32F);
    int i = 0;
    for (float w : weights) {
        k.at<float>(i / 3, i % 3) = w * fFactor;
        ++i;
    }
    return [k](const cv::Mat& src, cv::Mat& dst) {
        cv::filter2D(src, dst, CV_8U, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    };
}

cv::Mat InvertTable() {
    cv::Mat t(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        t.at<uchar>(i) = static_cast<uchar>(255 - i);
    return t;
}

constexpr float kNinth = 0.11111111111111f;

// The same kernel in single precision, w * f per weight.
OpenCVOperation OwnKernel(const CustomKernel& kernel) {
    cv::Mat k(kernel.nSize, kernel.nSize, CV_32F);
    for (int i = 0; i < kernel.Count(); ++i)
        k.at<float>(i / kernel.nSize, i % kernel.nSize) =
            static_cast<float>(kernel.weights[static_cast<std::size_t>(i)] * kernel.dFactor);
    return [k](const cv::Mat& src, cv::Mat& dst) {
        cv::filter2D(src, dst, CV_8U, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    };
}

// The counterparts of kPictureRows, by name.
const std::pair<const char*, OpenCVOperation> kOpenCVRows[] = {
    {"Kernel3x3", OwnKernel(g_kernel3)},
    {"Kernel5x5", OwnKernel(g_kernel5)},
    {"Gauss5x5", OwnKernel(Gauss5())},
    // OpenCV repeats the border pixels; inside the picture the medians are the same.
    {"Median3x3", [](const cv::Mat& src, cv::Mat& dst) { cv::medianBlur(src, dst, 3); }},
    {"Median5x5", [](const cv::Mat& src, cv::Mat& dst) { cv::medianBlur(src, dst, 5); }},
    {"LowPassMean", Filter({1, 1, 1, 1, 1, 1, 1, 1, 1}, kNinth)},
    {"HighPassLaplace", Filter({0, -1, 0, -1, 4, -1, 0, -1, 0}, 1.0f)},
    {"EdgeNorth", Filter({1, 1, 1, 1, -2, 1, -1, -1, -1}, kNinth)},
    {"EdgeNorthEast", Filter({1, 1, 1, -1, -2, 1, -1, -1, 1}, kNinth)},
    {"EdgeEast", Filter({-1, 1, 1, -1, -2, 1, -1, 1, 1}, kNinth)},
    {"EdgeSouthEast", Filter({-1, -1, 1, -1, -2, 1, 1, 1, 1}, kNinth)},
    {"SobelVertical", Filter({1, 0, -1, 2, 0, -2, 1, 0, -1}, kNinth)},
    {"SobelHorizontal", Filter({1, 2, 1, 0, 0, 0, -1, -2, -1}, kNinth)},
    {"VerticalEdges", Filter({0, 0, 0, 0, -1, 0, 0, 1, 0}, 1.0f)},
    {"HorizontalEdges", Filter({0, 0, 0, 0, -1, 1, 0, 0, 0}, 1.0f)},
    {"Dilate", [](const cv::Mat& src, cv::Mat& dst) { cv::dilate(src, dst, cv::Mat()); }},
    {"Erode", [](const cv::Mat& src, cv::Mat& dst) { cv::erode(src, dst, cv::Mat()); }},
    {"Binarize", [](const cv::Mat& src, cv::Mat& dst) { cv::threshold(src, dst, 126, 255, cv::THRESH_BINARY); }},
    {"Invert", [](const cv::Mat& src, cv::Mat& dst) { cv::bitwise_not(src, dst); }},
    {"StretchGray", [](const cv::Mat& src, cv::Mat& dst) { cv::normalize(src, dst, 0, 255, cv::NORM_MINMAX, CV_8U); }},
    {"ApplyGainOffset", [](const cv::Mat& src, cv::Mat& dst) { cv::convertScaleAbs(src, dst, 0.9921875, 3); }},
    {"BrightnessContrast200",
     [](const cv::Mat& src, cv::Mat& dst) { cv::convertScaleAbs(src, dst, 127.0 / 55.0, -20); }},
};

const std::pair<const char*, std::pair<Input, OpenCVOperation>> kOpenCVOtherRows[] = {
    {"LabelComponents", {Input::Shapes, [](const cv::Mat& s, cv::Mat& d) { cv::connectedComponents(s, d, 4, CV_32S); }}},
    {"LabelComponents", {Input::Binary, [](const cv::Mat& s, cv::Mat& d) { cv::connectedComponents(s, d, 4, CV_32S); }}},
    {"LabelComponents", {Input::Blobs, [](const cv::Mat& s, cv::Mat& d) { cv::connectedComponents(s, d, 4, CV_32S); }}},
    // Binary moments up to the third order in one call (m00, m10, m01 and the central ones).
    {"Moments", {Input::Binary, [](const cv::Mat& s, cv::Mat&) { benchmark::DoNotOptimize(cv::moments(s, true)); }}},
    {"Moments", {Input::Blobs, [](const cv::Mat& s, cv::Mat&) { benchmark::DoNotOptimize(cv::moments(s, true)); }}},
    {"InvertLUT", {Input::Noise, [](const cv::Mat& s, cv::Mat& d) {
                       static const cv::Mat table = InvertTable();
                       cv::LUT(s, table, d);
                   }}},
};

#endif

std::string Join(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts)
        name += (name.empty() ? "" : "/") + part;
    return name;
}

benchmark::internal::Benchmark* Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    return benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
        ->Unit(benchmark::kMicrosecond);
}

const bool g_bRegistered = [] {
    for (int nRows : kRowCounts) {
        const std::string rows = std::to_string(nRows);
        for (Input input : kPictureInputs) {
            Register(Join({"Limit", "Memcpy", InputName(input), rows}),
                     [=](benchmark::State& state) { RunMemcpy(state, nRows, input); });
            for (const EngineRow& row : kPictureRows)
                for (Kernels kernels : {Kernels::Widest, Kernels::Avx2, Kernels::Baseline})
                    Register(Join({"Engine", row.name, InputName(input), KernelsName(kernels), rows}),
                             [=](benchmark::State& state) { RunEngine(state, nRows, input, kernels, row.operation); });
#ifdef VORLIX_BENCH_OPENCV
            for (const auto& [name, operation] : kOpenCVRows)
                Register(Join({"OpenCV", name, InputName(input), rows}),
                         [=, op = operation](benchmark::State& state) { RunOpenCV(state, nRows, input, op); });
#endif
        }
        for (const OtherRow& row : kOtherRows)
            Register(Join({"Engine", row.name, InputName(row.input), KernelsName(Kernels::Widest), rows}),
                     [=](benchmark::State& state) {
                         RunEngine(state, nRows, row.input, Kernels::Widest, row.operation);
                         if (std::string(row.name) == "LabelComponents")
                             state.counters["provisional"] = ProvisionalLabels(Pixels(nRows, row.input), nRows);
                     });
        for (const ThinningRow& row : kThinningRows)
            Register(Join({"Engine", row.name, InputName(row.input), KernelsName(Kernels::Widest), rows}),
                     [=](benchmark::State& state) {
                         int nPasses = 0;
                         RunEngine(state, nRows, row.input, Kernels::Widest, [&](CFilterClass& f) {
                             nPasses = row.bThicken ? f.Thicken() : f.Skeletonize();
                         });
                         state.counters["passes"] = nPasses;
                         state.counters["per_pass"] =
                             benchmark::Counter(static_cast<double>(nPasses) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
                     });
#ifdef VORLIX_BENCH_OPENCV
        for (const auto& [name, what] : kOpenCVOtherRows)
            Register(Join({"OpenCV", name, InputName(what.first), rows}),
                     [=, input = what.first, op = what.second](benchmark::State& state) {
                         RunOpenCV(state, nRows, input, op);
                     });
#endif
    }
    return true;
}();

} // namespace
