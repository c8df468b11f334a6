// The commands of the menus, keys and bars: each becomes a call of the document. The image
// commands are a table from command id to a row of the operation table.

#include "app/MainFrm.h"

#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/ShapeDlgs.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>

namespace {

struct ImageCommand {
    UINT nID;
    OpKind kind;
};

// The commands that run a row with no question asked (its bare word's arguments).
constexpr ImageCommand g_imageCommands[] = {
    {ID_HIGHPASS, OpKind::HighPassLaplace},
    {ID_LOWPASS, OpKind::LowPassMean},
    {ID_EDGE_NORTHEAST, OpKind::EdgeNorthEast},
    {ID_EDGE_NORTH, OpKind::EdgeNorth},
    {ID_EDGE_EAST, OpKind::EdgeEast},
    {ID_EDGE_SOUTHEAST, OpKind::EdgeSouthEast},
    {ID_SOBEL_VERTICAL, OpKind::SobelVertical},
    {ID_SOBEL_HORIZONTAL, OpKind::SobelHorizontal},
    {ID_VERTICAL_EDGES, OpKind::VerticalEdges},
    {ID_HORIZONTAL_EDGES, OpKind::HorizontalEdges},
    {ID_ERODE_BAR, OpKind::Erode},
    {ID_ERODE, OpKind::Erode},
    {ID_DILATE, OpKind::Dilate},
    {ID_OPENING, OpKind::Opening},
    {ID_CLOSING, OpKind::Closing},
    {ID_INVERT, OpKind::Invert},
    {ID_STRETCH_GRAY, OpKind::StretchGray},
    {ID_BINARIZE, OpKind::Binarize},
    {ID_LABEL_COMPONENTS, OpKind::LabelComponents},
    {ID_SKELETON, OpKind::Skeleton},
    {ID_THICKEN, OpKind::Thicken},
    {ID_BOUNDARY, OpKind::Boundary},
    {ID_EULER_NUMBER, OpKind::EulerNumber},
    {ID_MOMENT_AREA, OpKind::Area},
    {ID_MOMENT_ROWS, OpKind::RowMoment},
    {ID_MOMENT_COLUMNS, OpKind::ColumnMoment},
    {ID_CENTROID, OpKind::Centroid},
};

const ImageCommand* FindImageCommand(UINT nID) {
    const auto it = std::find_if(std::begin(g_imageCommands), std::end(g_imageCommands),
                                 [nID](const ImageCommand& command) { return command.nID == nID; });
    return it == std::end(g_imageCommands) ? nullptr : it;
}

} // namespace

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    const ImageCommand* pCommand = nCode == CN_COMMAND ? FindImageCommand(nID) : nullptr;
    if (!pCommand)
        return FALSE;
    // Asked only whether a handler exists: it does, so the command is enabled.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    Apply(DefaultStep(pCommand->kind));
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
