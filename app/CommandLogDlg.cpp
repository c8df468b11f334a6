/*
 * Shows the command log in two edits, the listing and the command line, and refreshes when the
 * picture changes. When only new operations were added since the last display, Refresh appends
 * just those. Otherwise it rewrites both edits from Listing and CommandLine. The m_nShown fields
 * and m_bShownClosed record what the edits display now.
 */
#include "app/CommandLogDlg.h"

#include "app/CommandLog.h"
#include "app/Resource.h"

BEGIN_MESSAGE_MAP(CCommandLogDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_LOG_COPY, &CCommandLogDlg::OnCopy)
END_MESSAGE_MAP()

CCommandLogDlg::CCommandLogDlg(CVorlixDoc& doc) : CDialog(IDD_COMMAND_LOG), m_doc(doc) {}

BOOL CCommandLogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_doc.AddListener(this);
    Refresh();
    return TRUE;
}

void CCommandLogDlg::OnDestroy() {
    m_doc.RemoveListener(this);
    CDialog::OnDestroy();
}

void CCommandLogDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOG_LIST, m_editList);
    DDX_Control(pDX, IDC_LOG_COMMAND, m_editCommand);
}

void CCommandLogDlg::OnPictureChanged(CVorlixDoc&) {
    // A hidden window catches up when it is shown again.
    if (IsWindowVisible())
        Refresh();
}

void CCommandLogDlg::Refresh() {
    if (!GetSafeHwnd())
        return;
    const CCommandLog& log = m_doc.Log();
    const std::vector<std::string>& operations = log.Operations();
    // Only additions at the end are added; a step back or forward shows the whole section again.
    const bool bAllInForce = log.AppliedCount() == operations.size() && m_nShownApplied == m_nShownOperations;
    if (log.SectionCount() == m_nShownSections && log.Closed() == m_bShownClosed && bAllInForce &&
        operations.size() >= m_nShownOperations) {
        // Each new operation goes into the listing as a line and into the command line as one more
        // word.
        for (; m_nShownOperations < operations.size(); ++m_nShownOperations) {
            const std::string& strOperation = operations[m_nShownOperations];
            m_editList.SetSel(-1, -1);
            m_editList.ReplaceSel(CCommandLog::ListingLine(log.ListedOperation(m_nShownOperations)).c_str());
            m_editCommand.SetSel(-1, -1);
            m_editCommand.ReplaceSel((" " + strOperation).c_str());
        }
        m_nShownApplied = m_nShownOperations;
        return;
    }
    const std::string strListing = log.Listing();
    m_editList.SetWindowText(strListing.empty() ? "Noch ist keine Datei geladen."
                                                : strListing.c_str());
    m_editCommand.SetWindowText(log.CommandLine().c_str());
    m_nShownSections = log.SectionCount();
    m_bShownClosed = log.Closed();
    m_nShownOperations = operations.size();
    m_nShownApplied = log.AppliedCount();
}

void CCommandLogDlg::OnCopy() {
    // Copies the command line built fresh from the log, not the edit's text.
    AfxSetClipboardText(m_doc.Log().CommandLine().c_str());
}
