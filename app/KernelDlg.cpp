/*
 * Edits a custom kernel on a fixed 5x5 grid of edit fields whose ids run row by row from
 * IDC_KERNEL_CELL_FIRST. ShowKernel puts a kernel's weights, multiplier and rule into the
 * controls, and through ShowSize it disables and clears the outer ring for a 3x3 kernel. The
 * preset list's first entry brings back m_kernel; the others are the presets in order. OnOK reads
 * every weight and the multiplier back. At the first field that holds no number it writes a note,
 * focuses that field and keeps the dialog open.
 */
#include "app/KernelDlg.h"

#include "app/Resource.h"
#include "app/TypedNumber.h"
#include "engine/Explain.h"
#include "engine/KernelPresets.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int g_nGrid = 5;

// The id is the first id plus 5r + c. For example, row 2, column 3 is the first id plus 13.
int CellId(int r, int c) { return IDC_KERNEL_CELL_FIRST + g_nGrid * r + c; }

// A field's number as typed (see ReadTypedNumber); false for a missing field.
bool ReadNumber(const CWnd* pEdit, double& dValue) {
    if (!pEdit)
        return false;
    CString text;
    pEdit->GetWindowText(text);
    return ReadTypedNumber(text, dValue);
}

// The grid position of weight i of a kernel of nSize: a 3x3 kernel sits in the middle.
void GridPos(int nSize, int i, int& r, int& c) {
    // For a 3x3 kernel the offset is (5 - 3) / 2 = 1, so weight 4, the centre, goes to r = 1 + 1 =
    // 2, c = 1 + 1 = 2, the grid's centre. For a 5x5 kernel the offset is 0.
    const int nOffset = (g_nGrid - nSize) / 2;
    r = nOffset + i / nSize;
    c = nOffset + i % nSize;
}

} // namespace

BEGIN_MESSAGE_MAP(CKernelDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_KERNEL_PRESET, &CKernelDlg::OnPreset)
    ON_CBN_SELCHANGE(IDC_KERNEL_SIZE, &CKernelDlg::OnSize)
END_MESSAGE_MAP()

CKernelDlg::CKernelDlg(const CustomKernel& kernel) : CDialog(IDD_KERNEL), m_kernel(kernel) {}

void CKernelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KERNEL_PRESET, m_comboPreset);
    DDX_Control(pDX, IDC_KERNEL_SIZE, m_comboSize);
    DDX_Control(pDX, IDC_KERNEL_RULE, m_comboRule);
}

BOOL CKernelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // This entry takes index 0, so preset k sits at index k + 1, which OnPreset undoes.
    m_comboPreset.AddString("(die zuletzt benutzte)");
    for (const KernelPreset& preset : KernelPresets())
        m_comboPreset.AddString(preset.pszName);
    m_comboPreset.SetCurSel(0);
    m_comboSize.AddString("3x3");
    m_comboSize.AddString("5x5");
    m_comboRule.AddString("Begrenzen auf 0 bis 255");
    m_comboRule.AddString("Betrag |s|, höchstens 255");
    ShowKernel(m_kernel);
    return TRUE;
}

void CKernelDlg::ShowSize(int nSize) {
    // Any size other than 5 is shown as 3x3.
    m_comboSize.SetCurSel(nSize == 5 ? 1 : 0);
    for (int r = 0; r < g_nGrid; ++r) {
        for (int c = 0; c < g_nGrid; ++c) {
            // The inner 3x3 is rows and columns 1 to 3, the cells GridPos gives a 3x3 kernel.
            const bool bInside = nSize == 5 || (r >= 1 && r <= 3 && c >= 1 && c <= 3);
            if (CWnd* pCell = GetDlgItem(CellId(r, c))) {
                pCell->EnableWindow(bInside);
                if (!bInside)
                    pCell->SetWindowText("");
            }
        }
    }
}

void CKernelDlg::ShowKernel(const CustomKernel& kernel) {
    ShowSize(kernel.nSize);
    for (int i = 0; i < kernel.Count(); ++i) {
        int r = 0;
        int c = 0;
        GridPos(kernel.nSize, i, r, c);
        if (CWnd* pCell = GetDlgItem(CellId(r, c)))
            pCell->SetWindowText(RoundTripNumber(kernel.weights[static_cast<std::size_t>(i)]).c_str());
    }
    if (CWnd* pFactor = GetDlgItem(IDC_KERNEL_FACTOR))
        pFactor->SetWindowText(RoundTripNumber(kernel.dFactor).c_str());
    m_comboRule.SetCurSel(kernel.bMagnitude ? 1 : 0);
}

void CKernelDlg::OnPreset() {
    const int nChosen = m_comboPreset.GetCurSel();
    const auto presets = KernelPresets();
    // With no selection (-1) the fields are left as they are.
    if (nChosen == 0)
        ShowKernel(m_kernel);
    else if (nChosen > 0 && static_cast<std::size_t>(nChosen) <= presets.size())
        ShowKernel(presets[static_cast<std::size_t>(nChosen - 1)].kernel);
}

void CKernelDlg::OnSize() {
    const int nSize = m_comboSize.GetCurSel() == 1 ? 5 : 3;
    // The cells a 3x3 kernel leaves empty start at 0 when it grows.
    for (int r = 0; r < g_nGrid; ++r)
        for (int c = 0; c < g_nGrid; ++c)
            if (CWnd* pCell = GetDlgItem(CellId(r, c)); pCell && nSize == 5) {
                CString text;
                pCell->GetWindowText(text);
                if (text.IsEmpty())
                    pCell->SetWindowText("0");
            }
    // Shrinking to 3x3 clears the outer ring, so growing again brings those weights back as 0, not
    // as they were.
    ShowSize(nSize);
}

void CKernelDlg::OnOK() {
    CustomKernel kernel;
    // Weight i is read from kernel row i / nSize and column i % nSize. The note counts these from
    // 1 within the kernel, not the grid: i = 5 of a 3x3 kernel is "Zeile 2, Spalte 3".
    kernel.nSize = m_comboSize.GetCurSel() == 1 ? 5 : 3;
    kernel.bMagnitude = m_comboRule.GetCurSel() == 1;
    CWnd* pNote = GetDlgItem(IDC_KERNEL_NOTE);
    for (int i = 0; i < kernel.Count(); ++i) {
        int r = 0;
        int c = 0;
        GridPos(kernel.nSize, i, r, c);
        if (!ReadNumber(GetDlgItem(CellId(r, c)), kernel.weights[static_cast<std::size_t>(i)])) {
            CString text;
            text.Format("Das Gewicht in Zeile %d, Spalte %d ist keine Zahl (z. B. 2, -0.5 oder 0,25).",
                        i / kernel.nSize + 1, i % kernel.nSize + 1);
            if (pNote)
                pNote->SetWindowText(text);
            GetDlgItem(CellId(r, c))->SetFocus();
            return;
        }
    }
    if (!ReadNumber(GetDlgItem(IDC_KERNEL_FACTOR), kernel.dFactor)) {
        if (pNote)
            pNote->SetWindowText("Der Multiplikator ist keine Zahl (z. B. 0.0625 oder 1/16 als 0,0625).");
        GetDlgItem(IDC_KERNEL_FACTOR)->SetFocus();
        return;
    }
    // m_kernel changes only after every field has been read, so a failed read leaves the kernel
    // the dialog opened with.
    m_kernel = kernel;
    CDialog::OnOK();
}
