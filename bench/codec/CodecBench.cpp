// The BMP codec on a 1200 x 1200 8-bit image, against Qt's QImage on the same file in the same
// run; and opening a 12-megapixel photo (4032 x 3024, as a phone takes it) as JPEG and as PNG into
// the grey picture, against OpenCV's cv::imread(path, cv::IMREAD_GRAYSCALE) on the same files. The
// photos are made here with the libraries' own writers (TurboJPEG at quality 90, 4:2:0; libspng,
// RGB, its default compression): smooth gradients, edges and sensor-like noise.
#include "platform/core/Bitmap.h"
#include "platform/core/BmpCodec.h"

#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#ifdef VORLIX_BENCH_WITH_QT
#include <QImage>
#include <QString>
#endif
#ifdef VORLIX_BENCH_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

constexpr int g_nSide = 1200;

// Folder is built once, on its first call; the process id in its name keeps two runs at the same
// time from sharing files, and main removes the whole folder at the end.
const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vorlix-codec-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// MakeImage builds a grey palette that maps index i to (i, i, i) and fills every byte with (i * 7)
// ^ (i >> 9). For example, byte 1000 gives 7000 ^ 1 = 7001, which is stored as 89, so the pixels
// are the same in every run.
vorlix::Dib MakeImage() {
    vorlix::Dib dib;
    dib.width = g_nSide;
    dib.height = g_nSide;
    dib.bitsPerPixel = 8;
    dib.palette.resize(256);
    for (int i = 0; i < 256; ++i)
        dib.palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // The buffer is sized by Stride() rather than the width, so the pattern also covers any
    // padding at the end of each row.
    dib.bits.resize(dib.Stride() * g_nSide);
    for (std::size_t i = 0; i < dib.bits.size(); ++i)
        dib.bits[i] = static_cast<BYTE>((i * 7) ^ (i >> 9));
    return dib;
}

// The input BMP is written once, on first use, through the atomic writer. A failed write aborts
// the run instead of leaving the read benchmarks to time a missing file.
const std::string& InputPath() {
    static const std::string path = [] {
        const std::string p = (Folder() / "in.bmp").string();
        if (vorlix::bmp::WriteFileAtomic(p, MakeImage()) != vorlix::bmp::BmpError::None)
            std::abort();
        return p;
    }();
    return path;
}

void BM_VorlixRead(benchmark::State& state) {
    const std::string& path = InputPath();
    for (auto _ : state) {
        // A fresh Dib in each iteration keeps its allocation inside the timed read.
        vorlix::Dib dib;
        if (vorlix::bmp::ReadFile(path, dib) != vorlix::bmp::BmpError::None)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(dib.bits.data());
    }
}
BENCHMARK(BM_VorlixRead)->Unit(benchmark::kMicrosecond);

// Encode and a plain write, no fsync: the same work a QImage save does.
void BM_VorlixWrite(benchmark::State& state) {
    const vorlix::Dib dib = MakeImage();
    const std::string path = (Folder() / "out-vorlix.bmp").string();
    // The encode buffer is declared outside the loop, so every iteration after the first hands
    // Encode the same vector.
    std::vector<BYTE> data;
    for (auto _ : state) {
        vorlix::bmp::Encode(dib, data);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A write shorter than the whole buffer counts as a failure, and the descriptor is closed
        // only when open succeeded.
        const bool bOk = fd >= 0 && ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
        if (fd >= 0)
            ::close(fd);
        if (!bOk)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_VorlixWrite)->Unit(benchmark::kMicrosecond);

// The real save path: temporary file, fsync, rename. Bound by the disk, shown for reference.
void BM_VorlixWriteAtomic(benchmark::State& state) {
    const vorlix::Dib dib = MakeImage();
    const std::string path = (Folder() / "out-atomic.bmp").string();
    // Each iteration replaces the same file, so the timing includes the temporary file, the fsync
    // and the rename every time.
    for (auto _ : state)
        if (vorlix::bmp::WriteFileAtomic(path, dib) != vorlix::bmp::BmpError::None)
            state.SkipWithError("write failed");
}
BENCHMARK(BM_VorlixWriteAtomic)->Unit(benchmark::kMicrosecond);

#ifdef VORLIX_BENCH_WITH_QT
void BM_QtRead(benchmark::State& state) {
    const QString path = QString::fromStdString(InputPath());
    for (auto _ : state) {
        QImage image(path, "BMP");
        // The format check requires Qt to return the image as 8-bit indexed, the same shape the
        // codec reads, so the two reads are comparable.
        if (image.isNull() || image.format() != QImage::Format_Indexed8)
            state.SkipWithError("Qt read failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtRead)->Unit(benchmark::kMicrosecond);

void BM_QtWrite(benchmark::State& state) {
    // The image is decoded once outside the loop, so only the save is timed.
    const QImage image(QString::fromStdString(InputPath()), "BMP");
    const QString path = QString::fromStdString((Folder() / "out-qt.bmp").string());
    for (auto _ : state)
        if (!image.save(path, "BMP"))
            state.SkipWithError("Qt write failed");
}
BENCHMARK(BM_QtWrite)->Unit(benchmark::kMicrosecond);
#endif


// Photos ----------------------------------------------------------------------------------------

constexpr int g_nPhotoWidth = 4032;
constexpr int g_nPhotoHeight = 3024;

std::vector<BYTE> PhotoRgb() {
    // The fixed seed makes both the JPEG and the PNG hold the same pixels in every run; the noise
    // has a standard deviation of 6 per channel and is clamped to 0..255.
    std::mt19937 rng(2024);
    std::normal_distribution<double> noise(0.0, 6.0);
    std::vector<BYTE> rgb(static_cast<std::size_t>(g_nPhotoWidth) * g_nPhotoHeight * 3);
    for (int r = 0; r < g_nPhotoHeight; ++r)
        for (int c = 0; c < g_nPhotoWidth; ++c) {
            // A sky gradient, a darker ground, a bright disc and a few vertical posts.
            const bool bGround = r > g_nPhotoHeight * 3 / 5 + (c % 997) / 20;
            const int dx = c - 2900, dy = r - 800;
            const bool bDisc = dx * dx + dy * dy < 300 * 300;
            // The posts are 40-column bands where (c / 40) % 17 == 3, so columns 120..159,
            // 800..839 and so on every 680 columns, and only below row 1500.
            const bool bPost = (c / 40) % 17 == 3 && r > 1500;
            // The sky darkens towards blue going down: row 0 gives (90, 130, 220) and row 1500
            // gives (140, 167, 190). The later tests overwrite it in order: ground, then disc,
            // then posts.
            int base[3] = {90 + r / 30, 130 + r / 40, 220 - r / 50};
            if (bGround)
                base[0] = 70 + c / 80, base[1] = 110 + (r - 1800) / 30, base[2] = 40;
            if (bDisc)
                base[0] = 250, base[1] = 230, base[2] = 180;
            if (bPost)
                base[0] = base[1] = base[2] = 35;
            BYTE* p = &rgb[(static_cast<std::size_t>(r) * g_nPhotoWidth + static_cast<std::size_t>(c)) * 3];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<BYTE>(std::clamp(base[k] + static_cast<int>(noise(rng)), 0, 255));
        }
    return rgb;
}

// Any failure to open or fully write the file aborts, because the photo benchmarks cannot run
// without their input.
void WriteBytes(const std::string& path, const void* pData, std::size_t nSize) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, pData, nSize) != static_cast<ssize_t>(nSize))
        std::abort();
    ::close(fd);
}

const std::string& JpegPath() {
    static const std::string path = [] {
        const std::vector<BYTE> rgb = PhotoRgb();
        tjhandle h = tjInitCompress();
        unsigned char* pJpeg = nullptr;
        unsigned long nSize = 0;
        // A pitch of 0 tells TurboJPEG the rows are packed at width times 3 bytes. The output
        // buffer is allocated by TurboJPEG and is released with tjFree once it is on disk.
        if (tjCompress2(h, rgb.data(), g_nPhotoWidth, 0, g_nPhotoHeight, TJPF_RGB, &pJpeg, &nSize, TJSAMP_420, 90,
                        TJFLAG_ACCURATEDCT) != 0)
            std::abort();
        const std::string p = (Folder() / "photo.jpg").string();
        WriteBytes(p, pJpeg, nSize);
        tjFree(pJpeg);
        tjDestroy(h);
        return p;
    }();
    return path;
}

const std::string& PngPath() {
    static const std::string path = [] {
        std::vector<BYTE> rgb = PhotoRgb();
        // The encoder writes into its own buffer; SPNG_ENCODE_FINALIZE completes the file, so the
        // buffer read back below is a whole PNG.
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
        spng_ihdr ihdr{};
        ihdr.width = g_nPhotoWidth;
        ihdr.height = g_nPhotoHeight;
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        spng_set_ihdr(ctx, &ihdr);
        if (spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
            std::abort();
        std::size_t nSize = 0;
        int nError = 0;
        void* pPng = spng_get_png_buffer(ctx, &nSize, &nError);
        if (pPng == nullptr)
            std::abort();
        const std::string p = (Folder() / "photo.png").string();
        WriteBytes(p, pPng, nSize);
        std::free(pPng);
        spng_ctx_free(ctx);
        return p;
    }();
    return path;
}

// The whole way a file becomes the workbench's picture: limits, decoding, the grey rule.
void ReadWithVorlix(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        vorlix::Dib dib;
        // LoadPicture is timed as a whole, so the label's limits, decoding and grey conversion all
        // count; any error skips the benchmark with the library's English text.
        const vorlix::image::ReadResult result = vorlix::LoadPicture(path, dib);
        if (result.error != vorlix::image::ReadError::None)
            state.SkipWithError(vorlix::image::EnglishText(result).c_str());
        benchmark::DoNotOptimize(dib.bits.data());
    }
    // The label is set after the loop, outside the timing. The shift by 10 turns bytes into KiB,
    // so 1,572,864 bytes shows as "1536 KiB".
    state.SetLabel(std::to_string(std::filesystem::file_size(path) >> 10) + " KiB");
}

void BM_PhotoJpegVorlix(benchmark::State& state) { ReadWithVorlix(state, JpegPath()); }
BENCHMARK(BM_PhotoJpegVorlix)->Unit(benchmark::kMillisecond);
void BM_PhotoPngVorlix(benchmark::State& state) { ReadWithVorlix(state, PngPath()); }
BENCHMARK(BM_PhotoPngVorlix)->Unit(benchmark::kMillisecond);

#ifdef VORLIX_BENCH_OPENCV
void ReadWithOpenCv(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        // IMREAD_GRAYSCALE asks OpenCV for the same one-channel result, and an empty Mat is its
        // only failure signal.
        const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
        if (grey.empty())
            state.SkipWithError("OpenCV read failed");
        benchmark::DoNotOptimize(grey.data);
    }
}

void BM_PhotoJpegOpenCv(benchmark::State& state) { ReadWithOpenCv(state, JpegPath()); }
BENCHMARK(BM_PhotoJpegOpenCv)->Unit(benchmark::kMillisecond);
void BM_PhotoPngOpenCv(benchmark::State& state) { ReadWithOpenCv(state, PngPath()); }
BENCHMARK(BM_PhotoPngOpenCv)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Folder() is called here after Shutdown; if no benchmark ran, this call creates the folder
    // only to remove it.
    std::filesystem::remove_all(Folder());
    return 0;
}
