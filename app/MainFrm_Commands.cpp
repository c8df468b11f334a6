// The commands of the menus, keys and bars: each becomes a call of the document. The image
// commands come from the table of app/CommandTable.h.

#include "app/MainFrm.h"

#include "app/CommandTable.h"
#include "app/KernelDlg.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/ShapeDlgs.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A picture shown that nothing can work on (its working image did not fit into memory): its
    // image commands are off, instead of doing nothing without a word.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && !pHandlerInfo &&
        (FindImageCommand(nID) || nID == ID_SETTINGS || nID == ID_SHOW_MATRIX)) {
        if (CVorlixDoc* pDoc = Document(); pDoc && pDoc->IsShownOnly()) {
            static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        }
    }
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The commands that ask first have handlers of their own in the map above.
    const ImageCommand* pCommand = nCode == CN_COMMAND ? FindImageCommand(nID) : nullptr;
    if (!pCommand || pCommand->bAsks)
        return FALSE;
    // Asked only whether a handler exists: it does, so the command is enabled.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    Apply(StepOfCommand(*pCommand));
    return TRUE;
}

void CMainFrame::Apply(const Operation& op) {
    if (CVorlixDoc* pDoc = Document())
        pDoc->Apply(op);
}

void CMainFrame::OnHitOrMiss() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    CHitMissDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    Operation op = DefaultStep(OpKind::HitOrMiss);
    op.element = dlg.m_element;
    Apply(op);
}

void CMainFrame::OnOwnKernel() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    CKernelDlg dlg(pDoc->LastKernel());
    if (dlg.DoModal() != IDOK)
        return;
    Operation op = DefaultStep(dlg.m_kernel.bMagnitude ? OpKind::KernelMagnitude : OpKind::Kernel);
    op.kernel = dlg.m_kernel;
    pDoc->SetLastKernel(dlg.m_kernel);
    // Remembered for the next start.
    AfxGetApp()->WriteProfileString("Settings", "Kernel", FormatKernelWord(dlg.m_kernel).c_str());
    Apply(op);
}

void CMainFrame::AskOrdersAndMeasure(OpKind kind, const char* pszCaption) {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    CMomentOrderDlg dlg(pszCaption);
    if (dlg.DoModal() != IDOK)
        return;
    Operation op = DefaultStep(kind);
    op.nFirst = dlg.m_nP;
    op.nSecond = dlg.m_nQ;
    Apply(op);
}

void CMainFrame::OnCentralMoment() { AskOrdersAndMeasure(OpKind::CentralMoment, "Zentriertes Moment"); }

void CMainFrame::OnNormalizedCentralMoment() {
    AskOrdersAndMeasure(OpKind::NormalizedCentralMoment, "Normiertes zentriertes Moment");
}

void CMainFrame::OnShowMatrix() {
    if (CVorlixDoc* pDoc = Document(); pDoc && pDoc->WorkingImage())
        pDoc->WorkingImage()->ShowMatrix();
}

void CMainFrame::OnCloseImage() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->Close();
}

void CMainFrame::OnEditUndo() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->Reload("Neu geladen (Rückgängig)");
}

void CMainFrame::OnStepBack() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->StepBack();
}

void CMainFrame::OnStepForward() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->StepForward();
}

void CMainFrame::OnUpdateStepBack(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pDoc && pDoc->CanStepBack());
}

void CMainFrame::OnUpdateStepForward(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pDoc && pDoc->CanStepForward());
}

void CMainFrame::OnSettings() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    if (!m_pPropDlg) {
        m_pPropDlg = new CPropDlg(*pDoc, pDoc->Factor(), nullptr);
        m_pPropDlg->Create(IDD_PROPDLG);
    } else if (!m_pPropDlg->IsWindowVisible()) {
        // The slider may have set another multiplier since the dialog was hidden.
        m_pPropDlg->ShowMultiplier(pDoc->Factor());
    }
    m_pPropDlg->ShowWindow(SW_SHOW);
}
