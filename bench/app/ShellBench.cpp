// Responsiveness of the workbench on a 1200 x 1200 picture: from an image command to the
// repainted window, and from a slider change to the reloaded, repainted picture, each beside
// what the engine and the file read cost alone. Runs the real shell on Qt's offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen build/bench/app/shell_bench
//
// Compare Shell/<op> with Engine/<op> + File/Read, and Shell/SliderReload with File/Read +
// Engine/Build. WithWindows/<op>/0 and /1 run the command and then the event loop once, with
// none and with every teaching window open (Rechenweg on the grey-level stretch, which reads the
// whole image, histogram, Protokoll): /1 must stay within 1.2 times /0.

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/Vorlix.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"
#include "app/ArithmeticDlg.h"
#include "app/CommandLogDlg.h"
#include "app/HistogramWnd.h"
#include "app/res/Resources.h"
#include "engine/FilterClass.h"
#include "platform/core/BmpCodec.h"
#include "platform/internal/FrameImpl.h"

#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// As the program's main() does.
void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

constexpr int kSize = 1200;

std::string g_strPath;
CVorlixApp* g_pApp = nullptr;

CMainFrame* Frame() { return static_cast<CMainFrame*>(g_pApp->m_pMainWnd); }

std::vector<BYTE> MakePixels() {
    std::mt19937 rng(7);
    std::vector<BYTE> pixels(static_cast<std::size_t>(kSize) * kSize);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Blobs with noise: a picture with edges and flat areas.
        const int r = static_cast<int>(i / kSize), c = static_cast<int>(i % kSize);
        const bool bBlob = ((r / 150) + (c / 150)) % 2 == 0;
        pixels[i] = static_cast<BYTE>((bBlob ? 180 : 60) + static_cast<int>(rng() % 40));
    }
    return pixels;
}

void WriteFile(const std::string& path, const std::vector<BYTE>& pixels) {
    vorlix::Dib dib;
    dib.width = kSize;
    dib.height = kSize;
    dib.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    dib.bits = pixels;
    vorlix::bmp::WriteFileAtomic(path, dib);
}

// The working image's pixels as they were after the load, put back before each timed command.
std::vector<BYTE> g_original;

void RestoreWorkingImage() {
    for (int r = 0; r < kSize; ++r)
        std::memcpy(g_pFilter->m_pCurrent + r * g_nRowStride, &g_original[static_cast<std::size_t>(r) * kSize], kSize);
}

void ShellCommand(benchmark::State& state, UINT nID) {
    for (auto _ : state) {
        state.PauseTiming();
        RestoreWorkingImage();
        state.ResumeTiming();
        Frame()->SendMessage(WM_COMMAND, nID, 0);
    }
}

void EngineOperation(benchmark::State& state, void (CFilterClass::*pfn)()) {
    BITMAP bm;
    bm.bmWidth = kSize;
    bm.bmHeight = kSize;
    bm.bmWidthBytes = kSize;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    CFilterClass filter(kSize, kSize, g_original.data(), &bm);
    filter.m_dFactor = 0.11;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < kSize; ++r)
            std::memcpy(filter.m_pCurrent + r * g_nRowStride, &g_original[static_cast<std::size_t>(r) * kSize], kSize);
        state.ResumeTiming();
        (filter.*pfn)();
        benchmark::DoNotOptimize(filter.m_pCurrent[0]);
    }
}

void BM_ShellLowPass(benchmark::State& state) { ShellCommand(state, ID_LOWPASS); }
void BM_EngineLowPass(benchmark::State& state) { EngineOperation(state, &CFilterClass::LowPassMean); }
void BM_ShellSobel(benchmark::State& state) { ShellCommand(state, ID_SOBEL_HORIZONTAL); }
void BM_EngineSobel(benchmark::State& state) { EngineOperation(state, &CFilterClass::SobelHorizontal); }
void BM_ShellDilate(benchmark::State& state) { ShellCommand(state, ID_DILATE); }
void BM_EngineDilate(benchmark::State& state) { EngineOperation(state, &CFilterClass::Dilate); }
void BM_ShellInvert(benchmark::State& state) { ShellCommand(state, ID_INVERT); }
void BM_EngineInvert(benchmark::State& state) { EngineOperation(state, &CFilterClass::Invert); }

void BM_FileRead(benchmark::State& state) {
    for (auto _ : state) {
        HANDLE h = LoadImage(nullptr, g_strPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        benchmark::DoNotOptimize(h);
        delete static_cast<HBITMAP>(h);
    }
}

// What the reload builds besides reading: the working image from the pixel rows.
void BM_EngineBuild(benchmark::State& state) {
    BITMAP bm;
    bm.bmWidth = kSize;
    bm.bmHeight = kSize;
    bm.bmWidthBytes = kSize;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    for (auto _ : state) {
        CFilterClass filter(kSize, kSize, g_original.data(), &bm);
        benchmark::DoNotOptimize(filter.m_pCurrent[0]);
    }
}

// One tick after the slider moved: the file read again, a new working image, the repaint.
void BM_ShellSliderReload(benchmark::State& state) {
    auto* pSlider = static_cast<CSliderCtrl*>(Frame()->GetDlgItem(IDC_FACTOR_SLIDER));
    int nPos = 11;
    for (auto _ : state) {
        state.PauseTiming();
        nPos = nPos == 11 ? 12 : 11;
        pSlider->SetPos(nPos);
        state.ResumeTiming();
        Frame()->SendMessage(WM_TIMER, ID_TIMER_FACTOR, 0);
    }
}

// Where a command's time goes besides the engine: the repaints and the layout.
void BM_FrameRepaint(benchmark::State& state) {
    for (auto _ : state)
        Frame()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void BM_ViewRepaint(benchmark::State& state) {
    for (auto _ : state)
        g_pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Opens or closes the Rechenweg, the histogram and the Protokoll.
void SetTeachingWindows(bool bOpen) {
    if (bOpen) {
        Frame()->SendMessage(WM_COMMAND, ID_EXTRAS_ARITHMETIC, 0);
        auto* pCombo = static_cast<CComboBox*>(Frame()->m_pArithmeticDlg->GetDlgItem(IDC_ARITH_OPERATION));
        // The list offers the explained rows of the operation table in its order.
        int nIndex = 0;
        for (const OpRow& row : OperationTable()) {
            if (row.kind == OpKind::StretchGray)
                break;
            nIndex += row.pfnExplain ? 1 : 0;
        }
        pCombo->SetCurSel(nIndex);
        Frame()->m_pArithmeticDlg->SetPixel(600, 600);
        Frame()->SendMessage(WM_COMMAND, ID_EXTRAS_HISTOGRAM, 0);
        Frame()->SendMessage(WM_COMMAND, ID_EXTRAS_COMMAND_LOG, 0);
    } else {
        if (Frame()->m_pArithmeticDlg)
            Frame()->m_pArithmeticDlg->ShowWindow(SW_HIDE);
        if (Frame()->m_pCommandLogDlg)
            Frame()->m_pCommandLogDlg->ShowWindow(SW_HIDE);
        if (Frame()->m_pHistogramWnd)
            Frame()->m_pHistogramWnd->ShowWindow(SW_HIDE);
    }
    QCoreApplication::processEvents();
}

// The command and what it leaves for the event loop (the windows catching up, their repaints).
// Each run starts from a fresh load, so the Protokoll holds only the run's own commands.
void ShellCommandWithWindows(benchmark::State& state, UINT nID) {
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    SetTeachingWindows(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        RestoreWorkingImage();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Frame()->SendMessage(WM_COMMAND, nID, 0);
        QCoreApplication::processEvents();
    }
    SetTeachingWindows(false);
}

// What the histogram adds to a command: counting the 1.44 million pixels again.
void BM_HistogramCount(benchmark::State& state) {
    Frame()->SendMessage(WM_COMMAND, ID_EXTRAS_HISTOGRAM, 0);
    CHistogramWnd* pWnd = Frame()->m_pHistogramWnd;
    CVorlixDoc& doc = *Frame()->Document();
    std::array<std::uint64_t, 256> counts{};
    for (auto _ : state) {
        pWnd->OnPictureChanged(doc);
        pWnd->Counts(counts);
        benchmark::DoNotOptimize(counts[0]);
    }
    pWnd->ShowWindow(SW_HIDE);
    QCoreApplication::processEvents();
}

// What the open windows do after a command, alone: catching up and repainting.
void BM_WindowsCatchUp(benchmark::State& state) {
    SetTeachingWindows(true);
    for (auto _ : state) {
        CVorlixDoc& doc = *Frame()->Document();
        Frame()->m_pArithmeticDlg->OnPictureChanged(doc);
        Frame()->m_pHistogramWnd->OnPictureChanged(doc);
        Frame()->m_pCommandLogDlg->OnPictureChanged(doc);
        QCoreApplication::processEvents();
    }
    SetTeachingWindows(false);
}

void BM_WindowsLowPass(benchmark::State& state) { ShellCommandWithWindows(state, ID_LOWPASS); }
void BM_WindowsDilate(benchmark::State& state) { ShellCommandWithWindows(state, ID_DILATE); }
void BM_WindowsInvert(benchmark::State& state) { ShellCommandWithWindows(state, ID_INVERT); }

BENCHMARK(BM_ShellLowPass)->Name("Shell/LowPass")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineLowPass)->Name("Engine/LowPass")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellSobel)->Name("Shell/SobelHorizontal")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSobel)->Name("Engine/SobelHorizontal")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellDilate)->Name("Shell/Dilate")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDilate)->Name("Engine/Dilate")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellInvert)->Name("Shell/Invert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineInvert)->Name("Engine/Invert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileRead)->Name("File/Read")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineBuild)->Name("Engine/Build")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellSliderReload)->Name("Shell/SliderReload")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRepaint)->Name("Part/FrameRepaint")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaint)->Name("Part/ViewRepaint")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramCount)->Name("Part/HistogramCount")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsCatchUp)->Name("Part/WindowsCatchUp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsLowPass)->Name("WithWindows/LowPass")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsDilate)->Name("WithWindows/Dilate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsInvert)->Name("WithWindows/Invert")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RegisterVorlixResources();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vorlix::internal::PrepareApplication();
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });

    g_original = MakePixels();
    g_strPath = QDir(dir.path()).filePath("bench.bmp").toStdString();
    WriteFile(g_strPath, g_original);

    CVorlixApp vorlix;
    g_pApp = &vorlix;
    std::string program = "vorlix";
    char* args[] = {program.data(), g_strPath.data(), nullptr};
    vorlix.m_argc = 2;
    vorlix.m_argv = args;
    vorlix.InitAppName();
    if (!vorlix.InitInstance())
        return 1;
    Frame()->KillTimer(ID_TIMER_FACTOR);
    Frame()->SendMessage(WM_TIMER, ID_TIMER_FACTOR, 0);  // the first tick: multiplier 0.11
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vorlix.CloseAllDocuments();
    return 0;
}
