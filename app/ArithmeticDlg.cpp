#include "app/ArithmeticDlg.h"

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

BEGIN_MESSAGE_MAP(CArithmeticDlg, CDialog)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_ARITH_OPERATION, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_ROW, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_COLUMN, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_THRESHOLD, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_BRIGHTNESS, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_CONTRAST, &CArithmeticDlg::OnFieldChange)
    ON_BN_CLICKED(IDC_ARITH_COPY, &CArithmeticDlg::OnCopy)
END_MESSAGE_MAP()

CArithmeticDlg::CArithmeticDlg(CVorlixDoc& doc) : CDialog(IDD_ARITHMETIC), m_doc(doc) {}

void CArithmeticDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARITH_OPERATION, m_comboOperation);
}

BOOL CArithmeticDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const OpRow& row : OperationTable()) {
        if (!row.pfnExplain)
            continue;
        // A window's size is offered size by size: "Median 3x3", "Median 5x5".
        if (row.args.size() == 1 && row.args[0].bOdd) {
            for (int nSize = static_cast<int>(row.args[0].dMin); nSize <= static_cast<int>(row.args[0].dMax); nSize += 2) {
                Operation op = DefaultStep(row.kind);
                op.adArg[0] = nSize;
                m_entries.push_back(op);
                m_comboOperation.AddString((std::string(row.pszName) + " " + std::to_string(nSize) + "x" +
                                            std::to_string(nSize)).c_str());
            }
            continue;
        }
        m_entries.push_back(DefaultStep(row.kind));
        m_comboOperation.AddString(row.pszName);
    }
    m_comboOperation.SetCurSel(0);
    // The pixel chosen on the picture before the window opened, if any.
    int r = 0;
    int c = 0;
    m_doc.SelectedPixel(r, c);
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
    SetInt(this, IDC_ARITH_THRESHOLD, g_nDefaultThreshold);
    PresetBrightnessContrast(g_nBrightnessStart, g_nContrastStart);
    m_doc.AddListener(this);
    Recompute();
    return TRUE;
}

void CArithmeticDlg::OnDestroy() {
    m_doc.RemoveListener(this);
    CDialog::OnDestroy();
}

void CArithmeticDlg::OnPictureChanged(CVorlixDoc&) {
    // A hidden window catches up when it is shown again.
    if (IsWindowVisible())
        Recompute();
}

void CArithmeticDlg::OnPixelSelected(CVorlixDoc&, int r, int c) {
    if (IsWindowVisible()) {
        SetPixel(r, c);
        return;
    }
    // Hidden, it takes the pixel and explains it when it is shown again.
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
}

void CArithmeticDlg::PresetBrightnessContrast(int nBrightness, int nContrast) {
    SetInt(this, IDC_ARITH_BRIGHTNESS, nBrightness);
    SetInt(this, IDC_ARITH_CONTRAST, nContrast);
}

void CArithmeticDlg::SetPixel(int r, int c) {
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
    Recompute();
}

void CArithmeticDlg::OnFieldChange() {
    Recompute();
}

bool CArithmeticDlg::ChosenStep(Operation& op) {
    const int nChosen = std::max(m_comboOperation.GetCurSel(), 0);
    if (static_cast<std::size_t>(nChosen) >= m_entries.size())
        return false;
    op = m_entries[static_cast<std::size_t>(nChosen)];
    // The operations that take an argument take it from the fields.
    const OpRow& row = RowOf(op.kind);
    if (!row.args.empty() && row.args[0].kind == ArgKind::Kernel) {
        op.kernel = m_doc.LastKernel();
        op.kernel.bMagnitude = row.args[0].dDefault != 0.0;
        return true;
    }
    if (op.kind == OpKind::Binarize) {
        int nThreshold = 0;
        if (!ReadInt(this, IDC_ARITH_THRESHOLD, nThreshold)) {
            ShowText("Den Schwellwert als ganze Zahl eingeben.");
            return false;
        }
        op.adArg[0] = nThreshold;
        return true;
    }
    if (op.kind == OpKind::BrightnessContrast) {
        int nBrightness = 0;
        int nContrast = 0;
        if (!ReadInt(this, IDC_ARITH_BRIGHTNESS, nBrightness) || nBrightness < g_nBrightnessMin ||
            nBrightness > g_nBrightnessMax || !ReadInt(this, IDC_ARITH_CONTRAST, nContrast) ||
            nContrast < g_nContrastMin || nContrast > g_nContrastMax) {
            CString text;
            text.Format("Helligkeit von %d bis %d und Kontrast von %d bis %d eingeben, wie im Dialog "
                        "\"Bildeinstellungen\".",
                        g_nBrightnessMin, g_nBrightnessMax, g_nContrastMin, g_nContrastMax);
            ShowText(text);
            return false;
        }
        op.adArg[0] = nBrightness;
        op.adArg[1] = nContrast;
    }
    return true;
}

void CArithmeticDlg::Recompute() {
    if (!GetSafeHwnd())
        return;
    m_nResult = -1;
    const CFilterClass* pFilter = m_doc.WorkingImage();
    if (!pFilter) {
        ShowText("Kein Arbeitsbild: öffnen Sie zuerst ein Bild mit 8 Bit je Pixel.");
        return;
    }
    if (pFilter->m_nBitsPixel != 8) {
        ShowText("Das Bild hat nicht 8 Bit je Pixel: es wird nur angezeigt, keine Operation "
                 "rechnet damit.");
        return;
    }
    int r = 0;
    int c = 0;
    if (!ReadInt(this, IDC_ARITH_ROW, r) || !ReadInt(this, IDC_ARITH_COLUMN, c)) {
        ShowText("Zeile und Spalte als ganze Zahlen eingeben (beide ab 0, oben links).");
        return;
    }
    if (r < 0 || r >= pFilter->m_nHeight || c < 0 || c >= pFilter->m_nWidth) {
        CString text;
        text.Format("Das Pixel liegt außerhalb des Bildes: Zeilen 0 bis %d, Spalten 0 bis %d.",
                    pFilter->m_nHeight - 1, pFilter->m_nWidth - 1);
        ShowText(text);
        return;
    }
    Operation op;
    if (!ChosenStep(op))
        return;
    const PixelExplanation explanation = ExplainOperation(*pFilter, op, r, c);
    m_nResult = explanation.nResult;
    ShowText(explanation.strText);
}

void CArithmeticDlg::ShowText(const CString& strText) {
    // Laid out again only when it changed: a command that leaves the pixel's numbers as they
    // were costs no text layout.
    if (strText == m_strShown)
        return;
    m_strShown = strText;
    if (CWnd* pText = GetDlgItem(IDC_ARITH_TEXT))
        pText->SetWindowText(strText);
}

CString CArithmeticDlg::GetText() const {
    CString text;
    if (const CWnd* pText = GetDlgItem(IDC_ARITH_TEXT))
        pText->GetWindowText(text);
    return text;
}

void CArithmeticDlg::OnCopy() {
    AfxSetClipboardText(GetText());
}
