/*
 * Shows the working image's grey-level histogram in a frame window of its own that listens to the
 * document. A picture change only marks the cached counts stale and repaints. The next paint,
 * through Counts, recounts once from the engine's 8-bit image and keeps the counts and the stretch
 * range until the next change. OnPaint draws 256 bars scaled to the tallest, the threshold mark,
 * the axes, the level labels and two lines of figures. OnDestroy takes the window off the
 * document's listeners before the frame goes.
 */
#include "app/HistogramWnd.h"

#include "engine/FilterClass.h"

#include <algorithm>

namespace {

// Bars of 2 pixels per grey level, under a margin for the numbers.
constexpr int g_nHistLeft = 40;
constexpr int g_nHistTop = 16;
constexpr int g_nHistBarWidth = 2;
// The plot's base line lies at 16 + 200 = 216; the level labels sit 4 pixels below it and the
// lines of figures start at 242.
constexpr int g_nHistPlotHeight = 200;
constexpr COLORREF g_clrBar = RGB(40, 70, 150);
constexpr COLORREF g_clrAxis = RGB(0, 0, 0);
constexpr COLORREF g_clrThreshold = RGB(200, 30, 30);

} // namespace

BEGIN_MESSAGE_MAP(CHistogramWnd, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CHistogramWnd::CHistogramWnd(CVorlixDoc& doc) : m_doc(doc) {}

CHistogramWnd* CHistogramWnd::Make(CVorlixDoc& doc, CWnd* pOwner) {
    auto* pWnd = new CHistogramWnd(doc);
    // The window deletes itself when it is destroyed, also when Create fails.
    if (!pWnd->Create(nullptr, "Histogramm", WS_OVERLAPPEDWINDOW, CRect(80, 80, 680, 440), pOwner))
        return nullptr;
    // The window is added as a listener only once Create has succeeded, so a failed window never
    // sits in the document's list.
    doc.AddListener(pWnd);
    return pWnd;
}

void CHistogramWnd::OnClose() {
    // Kept for the next time it is asked for, as the other windows of "Extras" are.
    ShowWindow(SW_HIDE);
}

void CHistogramWnd::OnDestroy() {
    m_doc.RemoveListener(this);
    CFrameWnd::OnDestroy();
}

void CHistogramWnd::OnPictureChanged(CVorlixDoc&) {
    // Counting waits until a paint or a Counts call needs it, so several changes in a row cost one
    // count.
    m_bStale = true;
    Invalidate();
}

bool CHistogramWnd::Counts(std::array<std::uint64_t, 256>& counts) {
    if (m_bStale)
        Recount();
    counts = m_counts;
    return m_bHasImage;
}

void CHistogramWnd::Recount() {
    m_bStale = false;
    m_counts.fill(0);
    const CFilterClass* pFilter = m_doc.WorkingImage();
    // Any other depth, or no working image, leaves the counts all zero, and Counts returns false.
    m_bHasImage = pFilter && pFilter->m_nBitsPixel == 8;
    if (!m_bHasImage)
        return;
    const GrayCounts counts = pFilter->GrayHistogram();
    std::transform(counts.begin(), counts.end(), m_counts.begin(),
                   [](std::int64_t n) { return static_cast<std::uint64_t>(n); });
    pFilter->FindGrayRange(m_dStretchMin, m_dStretchMax);
}

void CHistogramWnd::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    std::array<std::uint64_t, 256> counts{};
    if (!Counts(counts)) {
        dc.TextOut(g_nHistLeft, g_nHistTop,
                   m_doc.WorkingImage() ? "Das Bild hat nicht 8 Bit je Pixel: kein Histogramm."
                                        : "Kein Arbeitsbild geladen.");
        return;
    }
    std::uint64_t nTotal = 0;
    std::uint64_t nMax = 0;
    double dSum = 0.0;
    for (int v = 0; v < 256; ++v) {
        const std::uint64_t n = counts[static_cast<std::size_t>(v)];
        nTotal += n;
        nMax = std::max(nMax, n);
        dSum += static_cast<double>(v) * static_cast<double>(n);
    }
    const int nBase = g_nHistTop + g_nHistPlotHeight;
    for (int v = 0; v < 256; ++v) {
        const std::uint64_t n = counts[static_cast<std::size_t>(v)];
        // The height is rounded up, so every level with a pixel gets at least one row and the
        // tallest gets all 200. For example, with nMax 1000 and n 1: (200 + 999) / 1000 = 1. An
        // nMax of 0 would divide by zero, and it draws nothing instead.
        const int nHeight =
            nMax == 0 ? 0 : static_cast<int>((n * g_nHistPlotHeight + nMax - 1) / nMax);
        dc.FillSolidRect(g_nHistLeft + v * g_nHistBarWidth, nBase - nHeight, g_nHistBarWidth,
                         nHeight, g_clrBar);
    }
    // The threshold of the last binarisation: below it class 0, from it on class 1.
    if (const int t = MarkedThreshold(); t >= 0 && t <= 255)
        dc.FillSolidRect(g_nHistLeft + t * g_nHistBarWidth, g_nHistTop, 1, g_nHistPlotHeight, g_clrThreshold);
    // The axes start one pixel left of the first bar and run 2 pixels past the 512 bar pixels.
    dc.FillSolidRect(g_nHistLeft - 1, nBase, 256 * g_nHistBarWidth + 2, 1, g_clrAxis);
    dc.FillSolidRect(g_nHistLeft - 1, g_nHistTop, 1, g_nHistPlotHeight + 1, g_clrAxis);
    for (int v : {0, 64, 128, 192, 255}) {
        CString label;
        label.Format("%d", v);
        // Each label is centred on its bar's left edge by half its text width, so 255 sits at x =
        // 40 + 510.
        dc.TextOut(g_nHistLeft + v * g_nHistBarWidth - dc.GetTextExtent(label).cx / 2, nBase + 4,
                   label);
    }
    CString line;
    int y = nBase + 26;
    const int nStep = dc.GetTextExtent("0").cy + 4;
    // The mean is the sum of level times count over the total. For example, the pixels 0, 0 and
    // 255 give 255 / 3 = 85.00. A total of 0 shows 0.
    line.Format("Pixel: %llu   Mittelwert: %.2f   höchster Balken: %llu Pixel",
                static_cast<unsigned long long>(nTotal),
                nTotal ? dSum / static_cast<double>(nTotal) : 0.0,
                static_cast<unsigned long long>(nMax));
    dc.TextOut(g_nHistLeft, y, line);
    y += nStep;
    // A minimum above the maximum means the engine found no grey value from 1 to 254.
    if (m_dStretchMin > m_dStretchMax)
        line = "Kein Grauwert von 1 bis 254: das Dehnen kehrt das Bild um.";
    else
        line.Format("Kleinster und größter Grauwert von 1 bis 254 (für das Dehnen): %d und %d",
                    static_cast<int>(m_dStretchMin), static_cast<int>(m_dStretchMax));
    dc.TextOut(g_nHistLeft, y, line);
}
