#include "app/TeachingWnds.h"

#include "app/CommandLog.h"
#include "app/Resource.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The whole text of an edit as an integer; false when it is not one.
bool ReadInt(const CWnd* pDlg, int nID, int& nValue) {
    const CWnd* pEdit = pDlg->GetDlgItem(nID);
    if (!pEdit)
        return false;
    CString text;
    pEdit->GetWindowText(text);
    text.TrimLeft();
    text.TrimRight();
    if (text.IsEmpty())
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(text, &pEnd, 10);
    if (*pEnd != '\0' || errno == ERANGE || n < -1000000 || n > 1000000)
        return false;
    nValue = static_cast<int>(n);
    return true;
}

void SetInt(CWnd* pDlg, int nID, int nValue) {
    if (CWnd* pEdit = pDlg->GetDlgItem(nID))
        pEdit->SetWindowText(std::to_string(nValue).c_str());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rechenweg

BEGIN_MESSAGE_MAP(CRechenwegDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_RW_OPERATION, &CRechenwegDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_RW_ROW, &CRechenwegDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_RW_COLUMN, &CRechenwegDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_RW_THRESHOLD, &CRechenwegDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_RW_BRIGHTNESS, &CRechenwegDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_RW_CONTRAST, &CRechenwegDlg::OnFieldChange)
    ON_BN_CLICKED(IDC_RW_COPY, &CRechenwegDlg::OnCopy)
END_MESSAGE_MAP()

CRechenwegDlg::CRechenwegDlg() : CDialog(IDD_RECHENWEG) {}

void CRechenwegDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RW_OPERATION, m_comboOperation);
}

BOOL CRechenwegDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int nOp = 0; nOp < g_nExplainOpCount; ++nOp)
        m_comboOperation.AddString(ExplainOpName(static_cast<ExplainOp>(nOp)));
    m_comboOperation.SetCurSel(0);
    SetInt(this, IDC_RW_ROW, 0);
    SetInt(this, IDC_RW_COLUMN, 0);
    SetInt(this, IDC_RW_THRESHOLD, 127);
    PresetBrightnessContrast(0, 127);
    Recompute();
    return TRUE;
}

void CRechenwegDlg::PresetBrightnessContrast(int nBrightness, int nContrast) {
    SetInt(this, IDC_RW_BRIGHTNESS, nBrightness);
    SetInt(this, IDC_RW_CONTRAST, nContrast);
}

void CRechenwegDlg::SetPixel(int r, int c) {
    SetInt(this, IDC_RW_ROW, r);
    SetInt(this, IDC_RW_COLUMN, c);
    Recompute();
}

void CRechenwegDlg::OnFieldChange() {
    Recompute();
}

void CRechenwegDlg::Recompute() {
    if (!GetSafeHwnd())
        return;
    m_nResult = -1;
    if (!g_pFilter) {
        ShowText("Kein Arbeitsbild: öffnen Sie zuerst ein Bild mit 8 Bit je Pixel.");
        return;
    }
    if (g_pFilter->m_nBitsPixel != 8) {
        ShowText("Das Bild hat nicht 8 Bit je Pixel: es wird nur angezeigt, keine Operation "
                 "rechnet damit.");
        return;
    }
    int r = 0;
    int c = 0;
    if (!ReadInt(this, IDC_RW_ROW, r) || !ReadInt(this, IDC_RW_COLUMN, c)) {
        ShowText("Zeile und Spalte als ganze Zahlen eingeben (beide ab 0, oben links).");
        return;
    }
    if (r < 0 || r >= g_pFilter->m_nHeight || c < 0 || c >= g_pFilter->m_nWidth) {
        CString text;
        text.Format("Das Pixel liegt außerhalb des Bildes: Zeilen 0 bis %d, Spalten 0 bis %d.",
                    g_pFilter->m_nHeight - 1, g_pFilter->m_nWidth - 1);
        ShowText(text);
        return;
    }
    ExplainParams params;
    if (!ReadInt(this, IDC_RW_THRESHOLD, params.nThreshold)) {
        ShowText("Den Schwellwert als ganze Zahl eingeben.");
        return;
    }
    if (!ReadInt(this, IDC_RW_BRIGHTNESS, params.nBrightness) || params.nBrightness < -127 ||
        params.nBrightness > 128 || !ReadInt(this, IDC_RW_CONTRAST, params.nContrast) ||
        params.nContrast < 1 || params.nContrast > 256) {
        ShowText("Helligkeit von -127 bis 128 und Kontrast von 1 bis 256 eingeben, wie im Dialog "
                 "\"Bildeinstellungen\".");
        return;
    }
    const int nOp = std::max(m_comboOperation.GetCurSel(), 0);
    const PixelExplanation explanation =
        ExplainPixel(*g_pFilter, static_cast<ExplainOp>(nOp), r, c, params);
    m_nResult = explanation.nResult;
    ShowText(explanation.strText);
}

void CRechenwegDlg::ShowText(const CString& strText) {
    // Laid out again only when it changed: a command that leaves the pixel's numbers as they
    // were costs no text layout.
    if (strText == m_strShown)
        return;
    m_strShown = strText;
    if (CWnd* pText = GetDlgItem(IDC_RW_TEXT))
        pText->SetWindowText(strText);
}

CString CRechenwegDlg::GetText() const {
    CString text;
    if (const CWnd* pText = GetDlgItem(IDC_RW_TEXT))
        pText->GetWindowText(text);
    return text;
}

void CRechenwegDlg::OnCopy() {
    AfxSetClipboardText(GetText());
}

// ---------------------------------------------------------------------------------------------
// Protokoll

BEGIN_MESSAGE_MAP(CProtokollDlg, CDialog)
    ON_BN_CLICKED(IDC_LOG_COPY, &CProtokollDlg::OnCopy)
END_MESSAGE_MAP()

CProtokollDlg::CProtokollDlg(const CCommandLog& log) : CDialog(IDD_PROTOKOLL), m_log(log) {}

BOOL CProtokollDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Refresh();
    return TRUE;
}

void CProtokollDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOG_LIST, m_editList);
    DDX_Control(pDX, IDC_LOG_COMMAND, m_editCommand);
}

void CProtokollDlg::Refresh() {
    if (!GetSafeHwnd())
        return;
    const std::vector<std::string>& operations = m_log.Operations();
    if (m_log.SectionCount() == m_nShownSections && m_log.Closed() == m_bShownClosed &&
        operations.size() >= m_nShownOperations) {
        for (; m_nShownOperations < operations.size(); ++m_nShownOperations) {
            const std::string& strOperation = operations[m_nShownOperations];
            m_editList.SetSel(-1, -1);
            m_editList.ReplaceSel(CCommandLog::ListingLine(strOperation).c_str());
            m_editCommand.SetSel(-1, -1);
            m_editCommand.ReplaceSel((" " + strOperation).c_str());
        }
        return;
    }
    const std::string strListing = m_log.Listing();
    m_editList.SetWindowText(strListing.empty() ? "Noch ist keine Datei geladen."
                                                : strListing.c_str());
    m_editCommand.SetWindowText(m_log.CommandLine().c_str());
    m_nShownSections = m_log.SectionCount();
    m_bShownClosed = m_log.Closed();
    m_nShownOperations = operations.size();
}

void CProtokollDlg::OnCopy() {
    AfxSetClipboardText(m_log.CommandLine().c_str());
}

// ---------------------------------------------------------------------------------------------
// Histogram

namespace {

// Bars of 2 pixels per grey level, under a margin for the numbers.
constexpr int g_nHistLeft = 40;
constexpr int g_nHistTop = 16;
constexpr int g_nHistBarWidth = 2;
constexpr int g_nHistPlotHeight = 200;
constexpr COLORREF g_clrBar = RGB(40, 70, 150);
constexpr COLORREF g_clrAxis = RGB(0, 0, 0);

} // namespace

CHistogramWnd* CHistogramWnd::s_pOpen = nullptr;

BEGIN_MESSAGE_MAP(CHistogramWnd, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CHistogramWnd* CHistogramWnd::Show(CWnd* pOwner) {
    if (!s_pOpen) {
        auto* pWnd = new CHistogramWnd;
        // The window deletes itself when it is destroyed, also when Create fails.
        if (!pWnd->Create(nullptr, "Histogramm", WS_OVERLAPPEDWINDOW, CRect(80, 80, 680, 440),
                          pOwner))
            return nullptr;
        s_pOpen = pWnd;
    }
    s_pOpen->ShowWindow(SW_SHOW);
    s_pOpen->Invalidate();
    return s_pOpen;
}

void CHistogramWnd::PostNcDestroy() {
    if (s_pOpen == this)
        s_pOpen = nullptr;
    CFrameWnd::PostNcDestroy();
}

void CHistogramWnd::ImageChanged() {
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
    m_bHasImage = g_pFilter && g_pFilter->m_nBitsPixel == 8;
    if (!m_bHasImage)
        return;
    // 32 bits suffice: a working image holds at most 2^28 pixels. Four tables side by side, so
    // that runs of one level do not wait on the same counter.
    std::array<std::array<std::uint32_t, 256>, 4> parts{};
    const int nWidth = g_pFilter->m_nWidth;
    for (int r = 0; r < g_pFilter->m_nHeight; ++r) {
        const BYTE* pRow = g_pFilter->m_pCurrent + static_cast<std::size_t>(r) * g_nRowStride;
        int c = 0;
        for (; c + 4 <= nWidth; c += 4) {
            ++parts[0][pRow[c]];
            ++parts[1][pRow[c + 1]];
            ++parts[2][pRow[c + 2]];
            ++parts[3][pRow[c + 3]];
        }
        for (; c < nWidth; ++c)
            ++parts[0][pRow[c]];
    }
    for (const auto& part : parts)
        for (std::size_t v = 0; v < 256; ++v)
            m_counts[v] += part[v];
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
                   g_pFilter ? "Das Bild hat nicht 8 Bit je Pixel: kein Histogramm."
                             : "Kein Arbeitsbild geladen.");
        return;
    }
    std::uint64_t nTotal = 0;
    std::uint64_t nMax = 0;
    double dSum = 0.0;
    int nMin = -1;
    int nMaxLevel = -1;
    for (int v = 0; v < 256; ++v) {
        const std::uint64_t n = counts[static_cast<std::size_t>(v)];
        nTotal += n;
        nMax = std::max(nMax, n);
        dSum += static_cast<double>(v) * static_cast<double>(n);
        if (n > 0 && v >= 1 && v <= 254) {
            if (nMin < 0)
                nMin = v;
            nMaxLevel = v;
        }
    }
    const int nBase = g_nHistTop + g_nHistPlotHeight;
    for (int v = 0; v < 256; ++v) {
        const std::uint64_t n = counts[static_cast<std::size_t>(v)];
        const int nHeight =
            nMax == 0 ? 0 : static_cast<int>((n * g_nHistPlotHeight + nMax - 1) / nMax);
        dc.FillSolidRect(g_nHistLeft + v * g_nHistBarWidth, nBase - nHeight, g_nHistBarWidth,
                         nHeight, g_clrBar);
    }
    dc.FillSolidRect(g_nHistLeft - 1, nBase, 256 * g_nHistBarWidth + 2, 1, g_clrAxis);
    dc.FillSolidRect(g_nHistLeft - 1, g_nHistTop, 1, g_nHistPlotHeight + 1, g_clrAxis);
    for (int v : {0, 64, 128, 192, 255}) {
        CString label;
        label.Format("%d", v);
        dc.TextOut(g_nHistLeft + v * g_nHistBarWidth - dc.GetTextExtent(label).cx / 2, nBase + 4,
                   label);
    }
    CString line;
    int y = nBase + 26;
    const int nStep = dc.GetTextExtent("0").cy + 4;
    line.Format("Pixel: %llu   Mittelwert: %.2f   höchster Balken: %llu Pixel",
                static_cast<unsigned long long>(nTotal),
                nTotal ? dSum / static_cast<double>(nTotal) : 0.0,
                static_cast<unsigned long long>(nMax));
    dc.TextOut(g_nHistLeft, y, line);
    y += nStep;
    if (nMin < 0)
        line = "Kein Grauwert von 1 bis 254: das Dehnen kehrt das Bild um.";
    else
        line.Format("Kleinster und größter Grauwert von 1 bis 254 (für das Dehnen): %d und %d",
                    nMin, nMaxLevel);
    dc.TextOut(g_nHistLeft, y, line);
}
