/*
 * Shows the help page of one operation, chosen in a combo box filled from the operation table.
 * m_kinds holds the kinds in the same order as the combo's entries, so a selection index maps
 * straight to a kind. ShowOperation selects that entry and writes OperationHelp's text, computed
 * with the current factor, into the text control. SetFactor rewrites the page only when the shown
 * row uses the factor.
 */
#include "app/OperationHelpDlg.h"

#include "app/Resource.h"
#include "engine/OperationHelp.h"
#include "engine/Operations.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(COperationHelpDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_HELP_OPERATION, &COperationHelpDlg::OnChoose)
    ON_BN_CLICKED(IDC_HELP_COPY, &COperationHelpDlg::OnCopy)
END_MESSAGE_MAP()

COperationHelpDlg::COperationHelpDlg() : CDialog(IDD_OPERATION_HELP) {}

void COperationHelpDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HELP_OPERATION, m_comboOperation);
}

BOOL COperationHelpDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const OpRow& row : OperationTable()) {
        m_kinds.push_back(row.kind);
        m_comboOperation.AddString(row.pszName);
    }
    ShowOperation(m_kinds.front());
    return TRUE;
}

void COperationHelpDlg::ShowOperation(OpKind kind) {
    // A kind missing from the list leaves the page and selection unchanged.
    const auto it = std::find(m_kinds.begin(), m_kinds.end(), kind);
    if (it == m_kinds.end())
        return;
    m_comboOperation.SetCurSel(static_cast<int>(it - m_kinds.begin()));
    m_bShown = true;
    m_shownKind = kind;
    if (CWnd* pText = GetDlgItem(IDC_HELP_TEXT))
        pText->SetWindowText(OperationHelp(kind, m_dFactor).c_str());
}

void COperationHelpDlg::SetFactor(double dFactor) {
    m_dFactor = dFactor;
    // m_bShown keeps this from writing a page before one has been shown.
    if (m_bShown && RowOf(m_shownKind).bUsesFactor)
        ShowOperation(m_shownKind);
}

void COperationHelpDlg::OnChoose() {
    const int nChosen = m_comboOperation.GetCurSel();
    // GetCurSel gives a negative value with nothing selected; both bounds are checked before
    // indexing m_kinds.
    if (nChosen >= 0 && static_cast<std::size_t>(nChosen) < m_kinds.size())
        ShowOperation(m_kinds[static_cast<std::size_t>(nChosen)]);
}

CString COperationHelpDlg::GetText() const {
    CString text;
    if (const CWnd* pText = GetDlgItem(IDC_HELP_TEXT))
        pText->GetWindowText(text);
    return text;
}

void COperationHelpDlg::OnCopy() { AfxSetClipboardText(GetText()); }
