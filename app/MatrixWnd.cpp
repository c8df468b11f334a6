// The pixel matrix window: the grey levels of the top-left part of the working image as numbers,
// in a window of its own. Defined with the shell because it opens a window.

#include "engine/FilterClass.h"

#include "platform/Afx.h"

namespace {

// A number's cell starts at (20 + 30 c, 20 + 20 r); the window is 1200 x 800, and the loops
// stop after the first column beyond x = 1200 and the first row beyond y = 800.
constexpr int g_nMatrixMargin = 20;
constexpr int g_nMatrixColumnStep = 30;
constexpr int g_nMatrixRowStep = 20;
constexpr int g_nMatrixLimitX = 1200;
constexpr int g_nMatrixLimitY = 800;

} // namespace

void CFilterClass::ShowMatrix() {
    // The window deletes itself when it is destroyed, also when Create fails.
    auto* pWnd = new CFrameWnd;
    if (!pWnd->Create(nullptr, "Bild Matrix", WS_OVERLAPPEDWINDOW, CRect(0, 0, g_nMatrixLimitX, g_nMatrixLimitY),
                      nullptr, nullptr, 0, nullptr))
        return;
    pWnd->ShowWindow(SW_SHOW);
    CDC* pDC = pWnd->GetDC();
    if (!pDC)
        return;
    for (int r = 0; r < m_nHeight; ++r) {
        const int y = g_nMatrixMargin + g_nMatrixRowStep * r;
        for (int c = 0; c < m_nWidth; ++c) {
            const int x = g_nMatrixMargin + g_nMatrixColumnStep * c;
            CString strValue;
            strValue.Format("%d", m_pCurrent[RowOffset(r) + static_cast<std::size_t>(c)]);
            pDC->TabbedTextOut(x, y, strValue, 0, nullptr, 0);
            if (x > g_nMatrixLimitX)
                break;
        }
        if (y > g_nMatrixLimitY)
            break;
    }
    pWnd->ReleaseDC(pDC);
}
