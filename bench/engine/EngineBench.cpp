// Every engine operation on pictures of 1200 x 1200 and 4032 x 3024 pixels (labelling also on
// 1200 x 4800), next to OpenCV's nearest operation (single-threaded) where OpenCV is installed,
// and next to a plain memcpy of the plane, which no operation that reads a plane and writes one
// can beat.
//
// One process measures one set of the engine's row loops, chosen with --row-loops=x86-64,
// x86-64-v2, avx2 or avx512 (default: the widest the processor has). OpenCV is restricted to
// the same instruction sets from outside, through OPENCV_CPU_DISABLE, which it reads when it
// starts: bench/engine/restricted.sh runs one process per set that way, and the run's context
// records the set and the instructions OpenCV reported ("opencv_cpu"), so a restriction that did
// not take shows. bench/engine/ratios.py turns the JSON outputs into one table.
//
// Names: Engine/<operation>/<input>/<row loops>/<size>, OpenCV/<operation>/<input>/<size> and
// Limit/Memcpy/<input>/<size>, <size> as <columns>x<rows>.
//
// Every timed call gets its input back first, outside the timing, on both sides: an operation
// never runs on its own output (one dilation turns binarised noise almost white, and a second
// one on that says nothing about the first).

#include "engine/FilterClass.h"
#include "engine/KernelPresets.h"
#include "engine/RowLoops.h"
#include "platform/core/MessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifdef VORLIX_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

struct Size {
    int nCols;
    int nRows;
    std::string Name() const { return std::to_string(nCols) + "x" + std::to_string(nRows); }
    std::size_t Pixels() const { return static_cast<std::size_t>(nCols) * static_cast<std::size_t>(nRows); }
    friend auto operator<=>(const Size&, const Size&) = default;
};

// The picture a student loads from the course's material, and a camera's picture.
constexpr Size kSizes[] = {{1200, 1200}, {4032, 3024}};
// The labelling also on the tall picture of an earlier measurement.
constexpr Size kTall = {1200, 4800};

enum class Input { Noise, Binary, Blobs, Shapes, Sparse };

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
    case Input::Sparse:
        return "sparse";
    }
    return "?";
}

// The inputs of the point, filter and morphology rows: grey noise, the same noise binarised
// (about half the pixels 255) and discs on black.
constexpr Input kPictureInputs[] = {Input::Noise, Input::Binary, Input::Blobs};

// Packed rows: uniform grey noise; binarised noise; overlapping discs of 255 covering about a
// third of the picture; a grid of shapes for the labelling (between 150 and 255 provisional
// labels; a round blob would hand out a label per row of its upper left edge); or noise
// binarised at 1 in 8 (many small segments, few of them touching).
std::vector<BYTE> MakePixels(Size size, Input input) {
    std::mt19937 rng(42);
    const int nCols = size.nCols, nRows = size.nRows;
    std::vector<BYTE> pixels(size.Pixels());
    auto at = [&](int r, int c) -> BYTE& {
        return pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(nCols) + static_cast<std::size_t>(c)];
    };
    if (input == Input::Blobs) {
        // Radius 8 to 60, as many per pixel whatever the size.
        std::uniform_int_distribution<int> row(0, nRows - 1), col(0, nCols - 1), radius(8, 60);
        for (std::size_t n = 0; n < size.Pixels() / 12000; ++n) {
            const int r0 = row(rng), c0 = col(rng), nRadius = radius(rng);
            for (int r = std::max(0, r0 - nRadius); r <= std::min(nRows - 1, r0 + nRadius); ++r)
                for (int c = std::max(0, c0 - nRadius); c <= std::min(nCols - 1, c0 + nRadius); ++c)
                    if ((r - r0) * (r - r0) + (c - c0) * (c - c0) <= nRadius * nRadius)
                        at(r, c) = 255;
        }
        return pixels;
    }
    if (input != Input::Shapes) {
        std::uniform_int_distribution<int> value(0, 255);
        for (BYTE& p : pixels) {
            const int v = value(rng);
            if (input == Input::Noise)
                p = static_cast<BYTE>(v);
            else if (input == Input::Binary)
                p = v < 128 ? BYTE{0} : BYTE{255};
            else
                p = v < 224 ? BYTE{0} : BYTE{255};
        }
        return pixels;
    }
    // A 12 x 12 grid of cells, each with one shape: a bar (1 provisional label), a U (2 labels,
    // one merge), a comb of three teeth pointing up (3 labels, two merges) or pointing down (1).
    const int nCellRows = nRows / 12, nCellCols = nCols / 12;
    auto fill = [&](int r0, int r1, int c0, int c1) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                at(r, c) = 255;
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
const std::vector<BYTE>& Pixels(Size size, Input input) {
    static std::map<std::pair<Size, Input>, std::vector<BYTE>> made;
    auto [it, bNew] = made.try_emplace({size, input});
    if (bNew)
        it->second = MakePixels(size, input);
    return it->second;
}

// Provisional labels of the labelling's first pass: foreground pixels whose up and left
// neighbours (outside row 0 and column 0) are background.
int ProvisionalLabels(const std::vector<BYTE>& pixels, Size size) {
    int n = 0;
    auto fg = [&](int r, int c) {
        return r >= 1 && c >= 1 &&
               pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(size.nCols) + static_cast<std::size_t>(c)] !=
                   0;
    };
    for (int r = 1; r < size.nRows; ++r)
        for (int c = 1; c < size.nCols; ++c)
            n += fg(r, c) && !fg(r - 1, c) && !fg(r, c - 1);
    return n;
}

// The set of row loops this process measures (--row-loops).
RowLoopSet g_rowLoops = RowLoopSet::Avx512;

void SetBytes(benchmark::State& state, Size size) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size.Pixels()));
}

using EngineOperation = std::function<void(CFilterClass&)>;

void RunEngine(benchmark::State& state, Size size, Input input, const EngineOperation& operation) {
    const std::vector<BYTE>& pixels = Pixels(size, input);
    BITMAP bm;
    bm.bmWidth = size.nCols;
    bm.bmHeight = size.nRows;
    bm.bmWidthBytes = (size.nCols + 3) / 4 * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    CFilterClass filter(size.nRows, size.nCols, pixels.data(), &bm);
    MessageBoxHandler previous = AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });
    const std::size_t nCols = static_cast<std::size_t>(size.nCols);
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < size.nRows; ++r)
            std::memcpy(filter.m_pCurrent + filter.RowOffset(r), pixels.data() + static_cast<std::size_t>(r) * nCols,
                        nCols);
        state.ResumeTiming();
        operation(filter);
        benchmark::DoNotOptimize(filter.m_pCurrent[0]);
        benchmark::ClobberMemory();
    }
    AfxSetMessageBoxHandler(previous);
    SetBytes(state, size);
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
// choice of row loops.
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
// has them).
struct OtherRow {
    const char* name;
    Input input;
    EngineOperation operation;
};

const OtherRow kOtherRows[] = {
    {"LabelComponents", Input::Shapes, &CFilterClass::LabelComponents},
    {"LabelComponents", Input::Binary, &CFilterClass::LabelComponents},
    {"LabelComponents", Input::Blobs, &CFilterClass::LabelComponents},
    {"LabelComponents", Input::Sparse, &CFilterClass::LabelComponents},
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
void RunMemcpy(benchmark::State& state, Size size, Input input) {
    const std::vector<BYTE>& pixels = Pixels(size, input);
    std::vector<BYTE> source(pixels.size()), target(pixels.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(source.data(), pixels.data(), pixels.size());
        state.ResumeTiming();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, size);
}

#ifdef VORLIX_BENCH_OPENCV

using OpenCVOperation = std::function<void(const cv::Mat&, cv::Mat&)>;

void RunOpenCV(benchmark::State& state, Size size, Input input, const OpenCVOperation& operation) {
    cv::setNumThreads(1);
    const std::vector<BYTE>& pixels = Pixels(size, input);
    cv::Mat src(size.nRows, size.nCols, CV_8U);
    cv::Mat dst;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(src.data, pixels.data(), pixels.size());
        state.ResumeTiming();
        operation(src, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    SetBytes(state, size);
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

void Label4(const cv::Mat& s, cv::Mat& d) {
    cv::connectedComponents(s, d, 4, CV_32S);
}

const std::pair<const char*, std::pair<Input, OpenCVOperation>> kOpenCVOtherRows[] = {
    {"LabelComponents", {Input::Shapes, Label4}},
    {"LabelComponents", {Input::Binary, Label4}},
    {"LabelComponents", {Input::Blobs, Label4}},
    {"LabelComponents", {Input::Sparse, Label4}},
    // Binary moments up to the third order in one call (m00, m10, m01 and the central ones).
    {"Moments", {Input::Binary, [](const cv::Mat& s, cv::Mat&) { benchmark::DoNotOptimize(cv::moments(s, true)); }}},
    {"Moments", {Input::Blobs, [](const cv::Mat& s, cv::Mat&) { benchmark::DoNotOptimize(cv::moments(s, true)); }}},
    {"InvertLUT", {Input::Noise, [](const cv::Mat& s, cv::Mat& d) {
                       static const cv::Mat table = InvertTable();
                       cv::LUT(s, table, d);
                   }}},
};

// The instruction sets OpenCV reports after OPENCV_CPU_DISABLE, for the run's context.
std::string OpenCVFeatures() {
    const std::pair<int, const char*> kFeatures[] = {
        {CV_CPU_SSE4_1, "SSE4.1"}, {CV_CPU_SSE4_2, "SSE4.2"}, {CV_CPU_POPCNT, "POPCNT"},       {CV_CPU_AVX, "AVX"},
        {CV_CPU_AVX2, "AVX2"},     {CV_CPU_FMA3, "FMA3"},     {CV_CPU_AVX_512F, "AVX512F"}, {CV_CPU_AVX512_SKX, "AVX512-SKX"},
    };
    std::string text;
    for (const auto& [nFeature, name] : kFeatures)
        if (cv::checkHardwareSupport(nFeature))
            text += (text.empty() ? "" : " ") + std::string(name);
    return text;
}

#endif

std::string Join(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts)
        name += (name.empty() ? "" : "/") + part;
    return name;
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
        ->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
    const std::string rowLoops = RowLoopSetName(g_rowLoops);
    for (Size size : kSizes) {
        for (Input input : kPictureInputs) {
            Register(Join({"Limit", "Memcpy", InputName(input), size.Name()}),
                     [=](benchmark::State& state) { RunMemcpy(state, size, input); });
            for (const EngineRow& row : kPictureRows)
                Register(Join({"Engine", row.name, InputName(input), rowLoops, size.Name()}),
                         [=](benchmark::State& state) { RunEngine(state, size, input, row.operation); });
#ifdef VORLIX_BENCH_OPENCV
            for (const auto& [name, operation] : kOpenCVRows)
                Register(Join({"OpenCV", name, InputName(input), size.Name()}),
                         [=, op = operation](benchmark::State& state) { RunOpenCV(state, size, input, op); });
#endif
        }
    }
    std::vector<Size> otherSizes(std::begin(kSizes), std::end(kSizes));
    otherSizes.push_back(kTall);
    for (Size size : otherSizes) {
        const bool bTall = size == kTall;
        for (const OtherRow& row : kOtherRows) {
            const bool bLabel = std::string(row.name) == "LabelComponents";
            if (bTall && !bLabel)
                continue;
            Register(Join({"Engine", row.name, InputName(row.input), rowLoops, size.Name()}),
                     [=](benchmark::State& state) {
                         RunEngine(state, size, row.input, row.operation);
                         if (bLabel)
                             state.counters["provisional"] = ProvisionalLabels(Pixels(size, row.input), size);
                     });
        }
        if (!bTall)
            for (const ThinningRow& row : kThinningRows)
                Register(Join({"Engine", row.name, InputName(row.input), rowLoops, size.Name()}),
                         [=](benchmark::State& state) {
                             int nPasses = 0;
                             RunEngine(state, size, row.input, [&](CFilterClass& f) {
                                 nPasses = row.bThicken ? f.Thicken() : f.Skeletonize();
                             });
                             state.counters["passes"] = nPasses;
                             state.counters["per_pass"] = benchmark::Counter(
                                 static_cast<double>(nPasses) * static_cast<double>(state.iterations()),
                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
                         });
#ifdef VORLIX_BENCH_OPENCV
        for (const auto& [name, what] : kOpenCVOtherRows) {
            if (bTall && std::string(name) != "LabelComponents")
                continue;
            Register(Join({"OpenCV", name, InputName(what.first), size.Name()}),
                     [=, input = what.first, op = what.second](benchmark::State& state) {
                         RunOpenCV(state, size, input, op);
                     });
        }
#endif
    }
}

} // namespace

int main(int argc, char** argv) {
    // --row-loops=NAME, taken out before Google Benchmark reads the rest.
    g_rowLoops = RowLoopSet::Avx512;
    while (!ProcessorHas(g_rowLoops))
        g_rowLoops = static_cast<RowLoopSet>(static_cast<int>(g_rowLoops) - 1);
    const std::string strOption = "--row-loops=";
    int nKept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(strOption, 0) != 0) {
            argv[nKept++] = argv[i];
            continue;
        }
        bool bFound = false;
        for (int n = 0; n < g_nRowLoopSetCount; ++n)
            if (arg.substr(strOption.size()) == RowLoopSetName(static_cast<RowLoopSet>(n))) {
                g_rowLoops = static_cast<RowLoopSet>(n);
                bFound = true;
            }
        if (!bFound || !ProcessorHas(g_rowLoops)) {
            std::fprintf(stderr, "engine_bench: %s: no such set of row loops on this processor\n", arg.c_str());
            return 2;
        }
    }
    argc = nKept;
    g_widestRowLoops = g_rowLoops;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("row-loops", RowLoopSetName(g_rowLoops));
#ifdef VORLIX_BENCH_OPENCV
    benchmark::AddCustomContext("opencv_cpu", OpenCVFeatures());
#endif
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
