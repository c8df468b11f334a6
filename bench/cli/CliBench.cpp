// What a vorlix-cli run costs around the engine: a 1200 x 1200 image and one filter, timed as
// the engine alone, as the tool's work in-process (read, build, filter, write), and as a whole
// process. The difference between the first and the last is the tool's own overhead.

#include "engine/FilterClass.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/MessageBox.h"
#include "tools/vorlix-cli/CliRun.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSide = 1200;

std::vector<BYTE> RandomPixels() {
    std::mt19937 rng(7);
    std::vector<BYTE> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (auto& p : pixels)
        p = static_cast<BYTE>(rng() & 0xFF);
    return pixels;
}

// The input file, written once per folder. The folder is VORLIX_BENCH_DIR when set (e.g.
// /dev/shm, to leave the disk's flush out), otherwise the system's temporary folder.
struct Files {
    std::string strDir;
    std::string strIn;
    std::string strOut;
    Files() {
        const char* pszDir = std::getenv("VORLIX_BENCH_DIR");
        strDir = (std::filesystem::path(pszDir ? pszDir : std::filesystem::temp_directory_path()) /
                  ("vorlix-cli-bench-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::create_directories(strDir);
        strIn = strDir + "/in.bmp";
        strOut = strDir + "/out.bmp";
        vorlix::Dib dib;
        dib.width = kSide;
        dib.height = kSide;
        dib.bitsPerPixel = 8;
        dib.palette.resize(256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<BYTE>(i);
            dib.palette[static_cast<std::size_t>(i)] = RGBQUAD{v, v, v, 0};
        }
        dib.bits = RandomPixels();
        if (vorlix::bmp::WriteFileAtomic(strIn, dib) != vorlix::bmp::BmpError::None)
            std::abort();
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(strDir, ec);
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

void BM_EngineLowPassMean(benchmark::State& state) {
    const auto pixels = RandomPixels();
    BITMAP bm{};
    bm.bmWidth = kSide;
    bm.bmHeight = kSide;
    bm.bmWidthBytes = kSide;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    CFilterClass filter(kSide, kSide, pixels.data(), &bm);
    for (auto _ : state) {
        filter.LowPassMean();
        benchmark::DoNotOptimize(filter.m_pCurrent[0]);
    }
}
BENCHMARK(BM_EngineLowPassMean)->Unit(benchmark::kMillisecond);

// The floor under every run: a fresh process has to fault in the memory it fills. A run touches
// about four image-sized blocks that it cannot take over from an earlier stage (file, bitmap,
// two of the three planes); this times just that on fresh pages.
void BM_FirstTouchOfFourImages(benchmark::State& state) {
    const std::size_t n = 4 * static_cast<std::size_t>(kSide) * kSide;
    for (auto _ : state) {
        void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        std::memset(p, 1, n);
        benchmark::ClobberMemory();
        ::munmap(p, n);
    }
}
BENCHMARK(BM_FirstTouchOfFourImages)->Unit(benchmark::kMillisecond);

void RunInProcess(benchmark::State& state, std::vector<vorlix::cli::Operation> ops) {
    const Files& files = TheFiles();
    vorlix::cli::Options options;
    options.strInput = files.strIn;
    options.strOutput = files.strOut;
    options.operations = std::move(ops);
    for (auto _ : state) {
        std::string strError;
        if (vorlix::cli::Run(options, strError) != 0)
            state.SkipWithError(strError.c_str());
    }
}

void BM_ToolInProcessNoOperation(benchmark::State& state) { RunInProcess(state, {}); }
BENCHMARK(BM_ToolInProcessNoOperation)->Unit(benchmark::kMillisecond);

void BM_ToolInProcessLowPassMean(benchmark::State& state) {
    vorlix::cli::Operation op;
    op.kind = vorlix::cli::OpKind::LowPassMean;
    RunInProcess(state, {op});
}
BENCHMARK(BM_ToolInProcessLowPassMean)->Unit(benchmark::kMillisecond);

void RunProcess(benchmark::State& state, std::vector<std::string> words) {
    const Files& files = TheFiles();
    std::vector<std::string> args = {VORLIX_CLI_PATH, files.strIn, files.strOut};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int nStatus = 0;
        if (posix_spawn(&pid, VORLIX_CLI_PATH, nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
            state.SkipWithError("vorlix-cli failed");
    }
}

void BM_ProcessNoOperation(benchmark::State& state) { RunProcess(state, {}); }
BENCHMARK(BM_ProcessNoOperation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessLowPassMean(benchmark::State& state) { RunProcess(state, {"low-pass-mean"}); }
BENCHMARK(BM_ProcessLowPassMean)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
