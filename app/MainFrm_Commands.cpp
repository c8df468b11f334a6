// The commands of the menus, keys and bars: each becomes a call of the document. The image
// commands are the operations the menus and bars name (app/OperationCommands.h).

#include "app/MainFrm.h"

#include "app/OperationCommands.h"
#include "app/ParamDlg.h"
#include "app/KernelDlg.h"
#include "app/MatrixWnd.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/ShapeDlgs.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <ctime>

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A picture shown that nothing can work on (its working image did not fit into memory): its
    // image commands are off, instead of doing nothing without a word.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && !pHandlerInfo &&
        (FindOperationCommand(nID) || nID == ID_SETTINGS || nID == ID_SHOW_MATRIX)) {
        if (CVorlixDoc* pDoc = Document(); pDoc && pDoc->IsShownOnly()) {
            static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        }
    }
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The commands whose operation has a dialog of its own have handlers in the map above; the
    // others run their step, or ask for its arguments in the parameter dialog first.
    const OperationCommand* pCommand = nCode == CN_COMMAND ? FindOperationCommand(nID) : nullptr;
    if (!pCommand)
        return FALSE;
    // Asked only whether a handler exists: it does, so the command is enabled.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (pCommand->bAsks)
        AskAndApply(pCommand->step);
    else
        Apply(pCommand->step);
    return TRUE;
}

void CMainFrame::AskAndApply(const Operation& step) {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    // It opens with the values of the last OK for the operation, the defaults at first.
    CParamDlg dlg(pDoc->LastAsked(step.kind), pDoc, this);
    if (dlg.DoModal() != IDOK)
        return;
    pDoc->SetLastAsked(dlg.m_step);
    Apply(dlg.m_step);
}

bool CMainFrame::SayWorking(const char* pszWhat, std::size_t nPasses) {
    // About a tenth of a second of the slower operations: below that nobody waits.
    constexpr std::size_t nMomentPixels = 4'000'000;
    CVorlixDoc* pDoc = Document();
    const CFilterClass* pFilter = pDoc ? pDoc->WorkingImage() : nullptr;
    if (!pFilter || static_cast<std::size_t>(pFilter->m_nWidth) * static_cast<std::size_t>(pFilter->m_nHeight) *
                            nPasses < nMomentPixels)
        return false;
    SetMessageText((std::string(pszWhat) + " wird berechnet …").c_str());
    // Painted now: the message loop does not run before the work is done.
    if (CControlBar* pBar = GetControlBar(AFX_IDW_STATUS_BAR))
        pBar->UpdateWindow();
    return true;
}

void CMainFrame::Apply(const Operation& op) {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    // What the step has to say comes after this, from the document.
    if (SayWorking(RowOf(op.kind).pszName, 1)) {
        pDoc->Apply(op);
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    } else {
        pDoc->Apply(op);
    }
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
    op.adArg[0] = dlg.m_nP;
    op.adArg[1] = dlg.m_nQ;
    Apply(op);
}

void CMainFrame::OnCentralMoment() { AskOrdersAndMeasure(OpKind::CentralMoment, "Zentriertes Moment"); }

void CMainFrame::OnNormalizedCentralMoment() {
    AskOrdersAndMeasure(OpKind::NormalizedCentralMoment, "Normiertes zentriertes Moment");
}

void CMainFrame::OnShowMatrix() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->WorkingImage())
        return;
    // Titled with its moment, for students who compare one snapshot with the next.
    const std::vector<Operation> steps = pDoc->Log().AppliedSteps();
    const std::string strAfter = steps.empty() ? "wie geladen" : std::string("nach ") + RowOf(steps.back().kind).pszName;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char szTime[16] = "";
    if (localtime_r(&now, &local))
        std::strftime(szTime, sizeof szTime, "%H:%M:%S", &local);
    const std::string strTitle = std::string("Bild Matrix (") + szTime + ", " + strAfter + ")";
    ShowMatrixWindow(*pDoc->WorkingImage(), this, strTitle.c_str());
}

void CMainFrame::OnCloseImage() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->Close();
}

void CMainFrame::OnEditUndo() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    const unsigned nLoads = pDoc->LoadCount();
    pDoc->Reload("Neu geladen (Rückgängig)");
    // The commands undone stay in the Protokoll, taken back: said, with the key that brings them.
    if (pDoc->LoadCount() != nLoads && !RedoHint(*pDoc).empty())
        SetMessageText(("Neu geladen: Rückgängig" + RedoHint(*pDoc)).c_str());
}

void CMainFrame::OnStepBack() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    // A step back loads the file and runs the steps before it again.
    const bool bSaid = SayWorking("Schritt zurück", pDoc->Log().AppliedSteps().size());
    pDoc->StepBack();
    if (bSaid)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CMainFrame::OnStepForward() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    const bool bSaid = SayWorking("Wiederholen", pDoc->Log().AppliedSteps().size() + 2);
    pDoc->StepForward();
    if (bSaid)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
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
        AfxPlaceWindow(m_pPropDlg, "Bildeinstellungen");
    } else if (!m_pPropDlg->IsWindowVisible()) {
        // The slider may have set another multiplier since the dialog was hidden.
        m_pPropDlg->ShowMultiplier(pDoc->Factor());
    }
    m_pPropDlg->ShowWindow(SW_SHOW);
}
