// The pixel matrix window: the grey levels of the top-left part of the working image as numbers,
// in a window of its own. Defined with the shell because it opens a window.

#include "MatrixWnd.h"

#include "engine/FilterClass.h"

#include "platform/Afx.h"

#include <algorithm>

namespace {

// A number's cell starts at (20 + 30 c, 20 + 20 r); the loops stop after the first column beyond
// x = 1200 and the first row beyond y = 800, and the window is at most 1200 x 800 (the numbers
// beyond scroll into view).
constexpr int g_nMatrixMargin = 20;
constexpr int g_nMatrixColumnStep = 30;
constexpr int g_nMatrixRowStep = 20;
constexpr int g_nMatrixLimitX = 1200;
constexpr int g_nMatrixLimitY = 800;
// Room for the title bar's text on a small picture.
constexpr int g_nMatrixMinWidth = 360;

} // namespace

void ShowMatrixWindow(const CFilterClass& filter, CWnd* pOwner, LPCTSTR lpszTitle) {
    // Sized to the numbers it shows, a margin around them.
    const int nWidth = std::clamp(2 * g_nMatrixMargin + g_nMatrixColumnStep * filter.m_nWidth, g_nMatrixMinWidth,
                                  g_nMatrixLimitX);
    const int nHeight =
        std::clamp(2 * g_nMatrixMargin + g_nMatrixRowStep * filter.m_nHeight, 2 * g_nMatrixMargin, g_nMatrixLimitY);
    // The window deletes itself when it is destroyed, also when Create fails.
    auto* pWnd = new CFrameWnd;
    if (!pWnd->Create(nullptr, lpszTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, nWidth, nHeight), pOwner, nullptr, 0,
                      nullptr))
        return;
    // Each snapshot a step further than the last still open, so that students can compare them.
    AfxPlaceWindow(pWnd, "Bild Matrix", FALSE);
    pWnd->ShowWindow(SW_SHOW);
    CDC* pDC = pWnd->GetDC();
    if (!pDC)
        return;
    for (int r = 0; r < filter.m_nHeight; ++r) {
        const int y = g_nMatrixMargin + g_nMatrixRowStep * r;
        for (int c = 0; c < filter.m_nWidth; ++c) {
            const int x = g_nMatrixMargin + g_nMatrixColumnStep * c;
            CString strValue;
            strValue.Format("%d", filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)]);
            pDC->TabbedTextOut(x, y, strValue, 0, nullptr, 0);
            if (x > g_nMatrixLimitX)
                break;
        }
        if (y > g_nMatrixLimitY)
            break;
    }
    pWnd->ReleaseDC(pDC);
}

void CFilterClass::ShowMatrix() { ShowMatrixWindow(*this, AfxGetMainWnd(), "Bild Matrix"); }
