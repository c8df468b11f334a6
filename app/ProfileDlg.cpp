#include "app/ProfileDlg.h"

#include "app/Resource.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>

namespace {

// Around the plot: room for the grey levels on the left and the positions below.
constexpr int g_nPlotPadding = 8;
constexpr int g_nPlotRight = 12;
constexpr int g_nTickLength = 4;
// The grey levels written beside the plot, with a light line across it at each.
constexpr int g_nLevelTicks[] = {0, 64, 128, 192, 255};
// Positions written under the plot at least this far apart (pixels).
constexpr int g_nMinLabelGap = 60;
constexpr COLORREF g_clrPlotBack = RGB(255, 255, 255);
constexpr COLORREF g_clrAxis = RGB(0, 0, 0);
constexpr COLORREF g_clrLevelLine = RGB(225, 225, 225);
// The curve in the blue of the line on the picture, darker so that it shows on white.
constexpr COLORREF g_clrCurve = RGB(0, 110, 200);
constexpr int g_nCurveWidth = 2;
// The threshold in the red of the histogram's mark.
constexpr COLORREF g_clrThreshold = RGB(200, 30, 30);
constexpr COLORREF g_clrPointer = RGB(120, 120, 120);
constexpr int g_nPointerDot = 5;

// Where the plot puts position k of nCount and grey level v, in the plot window's pixels: each
// position a step of its own across the width (several share a column when they are more than
// the columns), 255 at the top and 0 at the bottom.
struct PlotArea {
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 1;
    int nHeight = 1;
    int nCount = 1;

    int XOf(int k) const {
        return nLeft + static_cast<int>(std::int64_t{k} * nWidth / nCount);
    }
    // The first x after position k's step (at least one column wide).
    int XEnd(int k) const { return std::max(XOf(k) + 1, XOf(k + 1)); }
    int YOf(int v) const { return nTop + (255 - v) * (nHeight - 1) / 255; }
    // The last position whose step begins at or before x; -1 off the plot.
    int PositionAt(int x) const {
        if (x < nLeft || x >= nLeft + nWidth)
            return -1;
        const std::int64_t n = ((std::int64_t{x - nLeft} + 1) * nCount - 1) / nWidth;
        return static_cast<int>(std::min<std::int64_t>(n, nCount - 1));
    }
};

// A step of 1, 2 or 5 times a power of ten, so that labels nGap pixels apart fit nWidth.
int LabelStep(int nCount, int nWidth, int nGap) {
    const int nMostLabels = std::max(1, nWidth / nGap);
    for (int nPower = 1;; nPower *= 10)
        for (int nStep : {nPower, 2 * nPower, 5 * nPower})
            if ((nCount - 1) / nStep + 1 <= nMostLabels || nStep >= nCount)
                return nStep;
}

} // namespace

// The plot itself: a window of the dialog that paints the profile and follows the pointer.
class CProfilePlot : public CWnd {
public:
    explicit CProfilePlot(CProfileDlg& dlg) : m_dlg(dlg) {}

    // The plot's layout in this window's client area for the profile shown, as the last paint
    // laid it out (the margins hold the text of the paint's font).
    PlotArea Area() const {
        PlotArea area = m_area;
        area.nCount = std::max<int>(1, static_cast<int>(m_dlg.m_profile.values.size()));
        return area;
    }

protected:
    void OnPaint();
    void OnMouseMove(UINT, CPoint point) { m_dlg.PointAt(m_dlg.m_bHasProfile ? Area().PositionAt(point.x) : -1); }
    void OnMouseLeave() { m_dlg.PointAt(-1); }
    DECLARE_MESSAGE_MAP()

private:
    // Lays the plot out in the client area, leaving room for text of the DC's font.
    void Layout(CDC& dc) {
        CRect rc;
        GetClientRect(&rc);
        const CSize digits = dc.GetTextExtent("255");
        m_area.nLeft = digits.cx + g_nTickLength + g_nPlotPadding;
        m_area.nTop = digits.cy / 2 + g_nPlotPadding;
        m_area.nWidth = std::max(1, rc.Width() - m_area.nLeft - g_nPlotRight);
        m_area.nHeight = std::max(2, rc.Height() - m_area.nTop - digits.cy - g_nTickLength - g_nPlotPadding);
    }

    CProfileDlg& m_dlg;
    PlotArea m_area;
};

BEGIN_MESSAGE_MAP(CProfilePlot, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CProfilePlot::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, g_clrPlotBack);
    Layout(dc);
    const PlotArea area = Area();
    const int nBottom = area.nTop + area.nHeight;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g_clrAxis);
    const int cyText = dc.GetTextExtent("0").cy;
    for (const int v : g_nLevelTicks) {
        const int y = area.YOf(v);
        dc.FillSolidRect(area.nLeft, y, area.nWidth, 1, g_clrLevelLine);
        dc.FillSolidRect(area.nLeft - g_nTickLength, y, g_nTickLength, 1, g_clrAxis);
        CString label;
        label.Format("%d", v);
        dc.TextOut(area.nLeft - g_nTickLength - 2 - dc.GetTextExtent(label).cx, y - cyText / 2, label);
    }
    dc.FillSolidRect(area.nLeft - 1, area.nTop, 1, area.nHeight + 1, g_clrAxis);
    dc.FillSolidRect(area.nLeft - 1, nBottom, area.nWidth + 1, 1, g_clrAxis);
    if (!m_dlg.m_bHasProfile)
        return;
    const std::vector<int>& values = m_dlg.m_profile.values;
    const int nCount = static_cast<int>(values.size());
    // The positions under the plot, at the middle of their steps.
    const int nStep = LabelStep(nCount, area.nWidth, g_nMinLabelGap);
    for (int k = 0; k < nCount; k += nStep) {
        const int x = (area.XOf(k) + area.XEnd(k) - 1) / 2;
        dc.FillSolidRect(x, nBottom, 1, g_nTickLength, g_clrAxis);
        CString label;
        label.Format("%d", k);
        dc.TextOut(x - dc.GetTextExtent(label).cx / 2, nBottom + g_nTickLength, label);
    }
    // The threshold: below it a binarisation gives 0, from it on 255.
    if (const int t = m_dlg.MarkedThreshold(); t >= 0 && t <= 255) {
        const int y = area.YOf(t);
        dc.FillSolidRect(area.nLeft, y, area.nWidth, 1, g_clrThreshold);
        CString label;
        label.Format("Schwellwert %d", t);
        dc.SetTextColor(g_clrThreshold);
        dc.TextOut(area.nLeft + area.nWidth - dc.GetTextExtent(label).cx - 2, std::max(0, y - cyText - 1), label);
        dc.SetTextColor(g_clrAxis);
    }
    // Each pixel a step at its value, joined to the next by an upright line: the values are
    // those of whole pixels, nothing lies between them.
    for (int k = 0; k < nCount; ++k) {
        const int x = area.XOf(k);
        const int y = area.YOf(values[static_cast<std::size_t>(k)]);
        dc.FillSolidRect(x, y - g_nCurveWidth / 2, area.XEnd(k) - x, g_nCurveWidth, g_clrCurve);
        if (k > 0) {
            const int yBefore = area.YOf(values[static_cast<std::size_t>(k) - 1]);
            const int yTop = std::min(y, yBefore) - g_nCurveWidth / 2;
            dc.FillSolidRect(x, yTop, g_nCurveWidth / 2 + 1, std::abs(y - yBefore) + g_nCurveWidth, g_clrCurve);
        }
    }
    // The position under the pointer.
    if (const int k = m_dlg.m_nPointed; k >= 0 && k < nCount) {
        const CPoint pt = m_dlg.PlotPointOf(k);
        dc.FillSolidRect(pt.x, area.nTop, 1, area.nHeight, g_clrPointer);
        dc.FillSolidRect(pt.x - g_nPointerDot / 2, pt.y - g_nPointerDot / 2, g_nPointerDot, g_nPointerDot, g_clrAxis);
    }
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CProfileDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PROFILE_COPY, &CProfileDlg::OnCopy)
END_MESSAGE_MAP()

CProfileDlg::CProfileDlg(CVorlixDoc& doc) : CDialog(IDD_PROFILE), m_doc(doc) {}

CProfileDlg::~CProfileDlg() = default;

BOOL CProfileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The plot takes the place its template keeps free.
    CRect rcPlot(g_rcProfilePlot.left, g_rcProfilePlot.top, g_rcProfilePlot.right, g_rcProfilePlot.bottom);
    MapDialogRect(&rcPlot);
    m_pPlot = std::make_unique<CProfilePlot>(*this);
    m_pPlot->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rcPlot, this, IDC_PROFILE_PLOT);
    m_doc.AddListener(this);
    Refresh();
    return TRUE;
}

void CProfileDlg::Open() {
    ShowWindow(SW_SHOW);
    m_doc.SetProfileActive(true);
    Refresh();
}

void CProfileDlg::OnCancel() {
    CDialog::OnCancel();
    // Closed, the line goes from the picture and a drag draws none.
    m_doc.SetProfileActive(false);
}

void CProfileDlg::OnDestroy() {
    m_doc.RemoveListener(this);
    m_doc.SetProfileActive(false);
    CDialog::OnDestroy();
}

void CProfileDlg::OnCopy() {
    LineProfile profile;
    if (GetProfile(profile))
        AfxSetClipboardText(ProfileText(profile).c_str());
}

void CProfileDlg::OnPictureChanged(CVorlixDoc&) {
    // A hidden window catches up when it is opened again.
    if (IsWindowVisible())
        Refresh();
}

void CProfileDlg::OnProfileLineChanged(CVorlixDoc&) {
    if (IsWindowVisible())
        Refresh();
}

bool CProfileDlg::GetProfile(LineProfile& profile) const {
    const vorlix::Dib* pDib = m_doc.GetBitmapHandle();
    PixelLine line;
    if (!pDib || !m_doc.GetProfileLine(line) || !LineInside(line, pDib->width, pDib->height))
        return false;
    // The engine's own bytes where there is a working image of grey values, else the bitmap's.
    const CFilterClass* pFilter = m_doc.WorkingImage();
    if (pFilter && pFilter->m_nBitsPixel == 8)
        profile = ProfileOf(*pFilter, line);
    else if (pDib->bitsPerPixel == 8)
        profile = ProfileOf(*pDib, line);
    else
        return false;
    return true;
}

int CProfileDlg::MarkedThreshold() const { return m_doc.LastThreshold(); }

void CProfileDlg::Refresh() {
    m_bHasProfile = GetProfile(m_profile);
    if (!m_bHasProfile)
        m_profile = LineProfile{};
    if (m_nPointed >= static_cast<int>(m_profile.values.size()))
        m_nPointed = -1;
    if (!GetSafeHwnd())
        return;
    CString heading;
    const vorlix::Dib* pDib = m_doc.GetBitmapHandle();
    if (!pDib) {
        heading = "Kein Bild geladen.";
    } else if (pDib->bitsPerPixel != 8 && !m_bHasProfile) {
        heading = "Das Bild hat nicht 8 Bit je Pixel: es hat keine Grauwerte.";
    } else if (!m_bHasProfile) {
        heading = "Ziehen Sie mit gedrückter Maustaste eine Linie über das Bild.";
    } else {
        const PixelLine& line = m_profile.line;
        heading.Format("Von Zeile %d, Spalte %d bis Zeile %d, Spalte %d: %zu Pixel", line.first.r, line.first.c,
                       line.second.r, line.second.c, m_profile.values.size());
        if (const int t = MarkedThreshold(); t >= 0) {
            CString threshold;
            threshold.Format(" (rot: Schwellwert %d der letzten Binärisierung)", t);
            heading += threshold;
        }
    }
    SetItemText(IDC_PROFILE_HEADING, heading);
    PointAt(m_nPointed);
    if (m_pPlot)
        m_pPlot->Invalidate(TRUE);
}

void CProfileDlg::PointAt(int k) {
    const bool bChanged = k != m_nPointed;
    m_nPointed = m_bHasProfile && k >= 0 && k < static_cast<int>(m_profile.values.size()) ? k : -1;
    CString text;
    if (m_nPointed >= 0) {
        const PixelPos& p = m_profile.pixels[static_cast<std::size_t>(m_nPointed)];
        text.Format("Position %d: Zeile %d, Spalte %d, Grauwert %d", m_nPointed, p.r, p.c,
                    m_profile.values[static_cast<std::size_t>(m_nPointed)]);
    } else if (m_bHasProfile) {
        text = "Zeigen Sie auf das Profil, um einen Wert abzulesen.";
    }
    SetItemText(IDC_PROFILE_VALUE, text);
    if (bChanged && m_pPlot)
        m_pPlot->Invalidate(TRUE);
}

CPoint CProfileDlg::PlotPointOf(int k) const {
    if (!m_pPlot || !m_bHasProfile || k < 0 || k >= static_cast<int>(m_profile.values.size()))
        return CPoint(-1, -1);
    const PlotArea area = m_pPlot->Area();
    return CPoint((area.XOf(k) + area.XEnd(k) - 1) / 2, area.YOf(m_profile.values[static_cast<std::size_t>(k)]));
}

int CProfileDlg::PlotYOfLevel(int v) const { return m_pPlot ? m_pPlot->Area().YOf(v) : -1; }

void CProfileDlg::SetItemText(int nID, const CString& text) {
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->SetWindowText(text);
}

CString CProfileDlg::GetHeading() const {
    CString text;
    if (const CWnd* pItem = GetDlgItem(IDC_PROFILE_HEADING))
        pItem->GetWindowText(text);
    return text;
}

CString CProfileDlg::GetValueText() const {
    CString text;
    if (const CWnd* pItem = GetDlgItem(IDC_PROFILE_VALUE))
        pItem->GetWindowText(text);
    return text;
}
