// The codec on the largest image the engine takes (1200 x 1200, 8 bits), against Qt's QImage on
// the same file in the same run.
#include "platform/core/BmpCodec.h"

#include <benchmark/benchmark.h>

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

namespace {

constexpr int g_nSide = 1200;

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vorlix-codec-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

vorlix::Dib MakeImage() {
    vorlix::Dib dib;
    dib.width = g_nSide;
    dib.height = g_nSide;
    dib.bitsPerPixel = 8;
    dib.palette.resize(256);
    for (int i = 0; i < 256; ++i)
        dib.palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    dib.bits.resize(dib.Stride() * g_nSide);
    for (std::size_t i = 0; i < dib.bits.size(); ++i)
        dib.bits[i] = static_cast<BYTE>((i * 7) ^ (i >> 9));
    return dib;
}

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
    std::vector<BYTE> data;
    for (auto _ : state) {
        vorlix::bmp::Encode(dib, data);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
        if (image.isNull() || image.format() != QImage::Format_Indexed8)
            state.SkipWithError("Qt read failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtRead)->Unit(benchmark::kMicrosecond);

void BM_QtWrite(benchmark::State& state) {
    const QImage image(QString::fromStdString(InputPath()), "BMP");
    const QString path = QString::fromStdString((Folder() / "out-qt.bmp").string());
    for (auto _ : state)
        if (!image.save(path, "BMP"))
            state.SkipWithError("Qt write failed");
}
BENCHMARK(BM_QtWrite)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
