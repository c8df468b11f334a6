// Repainting a 4032 x 3024 picture (a made one, 8 bits) in a 1280 x 900 window at 100 %, at the
// level that fits it and at 6400 %: a scroll step with the repaint of what it exposes, and for
// comparison a repaint of the whole view. Each must stay under 16 ms (one frame at 60 Hz). At the
// fitting level nothing can scroll; its step is the whole repaint, and FitAfterCommand adds the
// reduction by averaging that the first repaint after a change makes. Runs the real shell on
// Qt's offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen build/bench/app/view_bench

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/Vorlix.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"
#include "app/Zoom.h"
#include "app/res/Resources.h"
#include "platform/core/BmpCodec.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4032;
constexpr int kHeight = 3024;

CVorlixApp* g_pApp = nullptr;

CMainFrame* Frame() { return static_cast<CMainFrame*>(g_pApp->m_pMainWnd); }

// A photo's worth of structure: smooth areas, edges and noise.
vorlix::Dib MakePicture() {
    vorlix::Dib dib;
    dib.width = kWidth;
    dib.height = kHeight;
    dib.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    dib.bits.resize(dib.Stride() * kHeight);
    std::mt19937 rng(11);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)] =
                static_cast<BYTE>((r / 3 + c / 5) % 200 + ((r / 400 + c / 400) % 2) * 40 + static_cast<int>(rng() % 16));
    return dib;
}

void Paint() { QCoreApplication::processEvents(); }

// A wheel's notch down, then up again the next time, each repainted.
constexpr int kScrollStep = 120;

void ScrollStep(benchmark::State& state, int nLevel) {
    g_pView->SetZoomLevel(nLevel, CPoint(0, 0));
    g_pView->ScrollToPosition(CPoint(g_pView->GetTotalSize().cx / 3, g_pView->GetTotalSize().cy / 3));
    Paint();
    const int nStep = kScrollStep;
    const bool bScrolls = g_pView->GetTotalSize().cy > 900;
    int nDirection = 1;
    for (auto _ : state) {
        if (bScrolls) {
            const CPoint at = g_pView->GetScrollPosition();
            g_pView->ScrollToPosition(CPoint(at.x, at.y + nDirection * nStep));
            nDirection = -nDirection;
        } else {
            g_pView->Invalidate(FALSE);
        }
        Paint();
    }
    state.SetLabel(ZoomText(nLevel));
}

void FullRepaint(benchmark::State& state, int nLevel) {
    g_pView->SetZoomLevel(nLevel, CPoint(0, 0));
    Paint();
    for (auto _ : state) {
        g_pView->Invalidate(FALSE);
        Paint();
    }
    state.SetLabel(ZoomText(nLevel));
}

void BM_ScrollActualSize(benchmark::State& state) { ScrollStep(state, g_nZoomActualSize); }
void BM_ScrollFit(benchmark::State& state) { ScrollStep(state, g_pView->FitZoomLevel()); }
void BM_ScrollMost(benchmark::State& state) { ScrollStep(state, g_nZoomLevels - 1); }
void BM_RepaintActualSize(benchmark::State& state) { FullRepaint(state, g_nZoomActualSize); }
void BM_RepaintFit(benchmark::State& state) { FullRepaint(state, g_pView->FitZoomLevel()); }
void BM_RepaintMost(benchmark::State& state) { FullRepaint(state, g_nZoomLevels - 1); }

// The first repaint at the fitting level after the picture changed: the mean of every block of
// 12 million pixels, then the repaint.
void BM_FitAfterCommand(benchmark::State& state) {
    g_pView->SetZoomLevel(g_pView->FitZoomLevel(), CPoint(0, 0));
    Paint();
    for (auto _ : state) {
        g_pView->OnUpdate(nullptr, CVorlixDoc::g_nHintPixels, nullptr);
        Paint();
    }
    state.SetLabel(ZoomText(g_pView->GetZoomLevel()));
}

BENCHMARK(BM_ScrollActualSize)->Name("View/ScrollStep/ActualSize")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFit)->Name("View/ScrollStep/Fit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollMost)->Name("View/ScrollStep/6400")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintActualSize)->Name("View/FullRepaint/ActualSize")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFit)->Name("View/FullRepaint/Fit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintMost)->Name("View/FullRepaint/6400")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitAfterCommand)->Name("View/FitAfterCommand")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RegisterVorlixResources();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vorlix::internal::PrepareApplication();
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // The picture is wider than a working image takes: its message is answered.
    AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });

    std::string path = QDir(dir.path()).filePath("foto.bmp").toStdString();
    if (vorlix::bmp::WriteFileAtomic(path, MakePicture()) != vorlix::bmp::BmpError::None)
        return 1;

    CVorlixApp vorlix;
    g_pApp = &vorlix;
    std::string program = "vorlix";
    char* args[] = {program.data(), path.data(), nullptr};
    vorlix.m_argc = 2;
    vorlix.m_argv = args;
    vorlix.InitAppName();
    if (!vorlix.InitInstance())
        return 1;
    Frame()->KillTimer(ID_TIMER_FACTOR);
    QWidget* pWindow = vorlix::internal::WidgetOf(Frame());
    pWindow->resize(1280, 900);
    pWindow->show();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vorlix.CloseAllDocuments();
    return 0;
}
