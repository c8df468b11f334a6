// Looking at pixels: the zoom, "Vorher", "Differenz" and "Segmente farbig" of "&Ansicht", which
// the view carries out, their panes in the status bar, and "Pixelumgebung" and "Linienprofil" of
// "&Extras", which the frame only makes and shows (they follow the document themselves).

#include "app/MainFrm.h"

#include "app/NeighbourhoodDlg.h"
#include "app/ProfileDlg.h"
#include "app/Resource.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"

// Null while there is no active view or it is of another class; every handler here checks for this
// and then does nothing.
CVorlixView* CMainFrame::PictureView() const {
    CView* pView = GetActiveView();
    return pView && pView->IsKindOf(RUNTIME_CLASS(CVorlixView)) ? static_cast<CVorlixView*>(pView) : nullptr;
}

// Only steps by one level; OnUpdateZoomIn disables the command at MaxZoomLevel, and
// OnUpdateZoomOut disables zooming out at level 0.
void CMainFrame::OnZoomIn() {
    if (CVorlixView* pView = PictureView())
        pView->SetZoomLevel(pView->GetZoomLevel() + 1);
}

void CMainFrame::OnZoomOut() {
    if (CVorlixView* pView = PictureView())
        pView->SetZoomLevel(pView->GetZoomLevel() - 1);
}

void CMainFrame::OnZoomActualSize() {
    if (CVorlixView* pView = PictureView())
        pView->SetZoomLevel(g_nZoomActualSize);
}

// The level that fits the picture is computed by the view; the frame only passes it on.
void CMainFrame::OnZoomToFit() {
    if (CVorlixView* pView = PictureView())
        pView->SetZoomLevel(pView->FitZoomLevel());
}

// The zoom works while there is a picture, and in and out while there is a level that way.
void CMainFrame::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    // All zoom commands need a bitmap in the document; in additionally needs a level below
    // MaxZoomLevel, e.g. at MaxZoomLevel the button is greyed.
    CVorlixView* pView = PictureView();
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pView && pDoc && pDoc->GetBitmapHandle() && pView->GetZoomLevel() < pView->MaxZoomLevel());
}

void CMainFrame::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    CVorlixView* pView = PictureView();
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pView && pDoc && pDoc->GetBitmapHandle() && pView->GetZoomLevel() > 0);
}

void CMainFrame::OnUpdateZoom(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(PictureView() && pDoc && pDoc->GetBitmapHandle());
}

// Each switches its picture on and off; switching one on switches the other off.
void CMainFrame::OnViewBefore() {
    // The view holds one Showing value, so setting Loaded replaces Difference or Segments;
    // pressing it while Loaded goes back to Picture.
    if (CVorlixView* pView = PictureView())
        pView->SetShowing(pView->GetShowing() == CVorlixView::Showing::Loaded ? CVorlixView::Showing::Picture
                                                                             : CVorlixView::Showing::Loaded);
}

void CMainFrame::OnViewDifference() {
    if (CVorlixView* pView = PictureView())
        pView->SetShowing(pView->GetShowing() == CVorlixView::Showing::Difference ? CVorlixView::Showing::Picture
                                                                                 : CVorlixView::Showing::Difference);
}

// Enabled whenever there is a picture view, even with no bitmap; checked only while Loaded is
// shown.
void CMainFrame::OnUpdateViewBefore(CCmdUI* pCmdUI) {
    const CVorlixView* pView = PictureView();
    pCmdUI->Enable(pView != nullptr);
    pCmdUI->SetCheck(pView && pView->GetShowing() == CVorlixView::Showing::Loaded);
}

void CMainFrame::OnUpdateViewDifference(CCmdUI* pCmdUI) {
    const CVorlixView* pView = PictureView();
    pCmdUI->Enable(pView != nullptr);
    pCmdUI->SetCheck(pView && pView->GetShowing() == CVorlixView::Showing::Difference);
}

void CMainFrame::OnUpdateZoomPane(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    const CVorlixView* pView = PictureView();
    // The temporary string from ZoomText lives until the end of the full expression, so its c_str
    // stays valid for SetText; the pane is empty without a bitmap.
    pCmdUI->SetText(pView && pDoc && pDoc->GetBitmapHandle() ? ZoomText(pView->GetZoomLevel()).c_str() : "");
}

void CMainFrame::OnUpdateShowingPane(CCmdUI* pCmdUI) {
    const CVorlixView* pView = PictureView();
    // Without a view the pane counts as Picture and shows no text.
    const CVorlixView::Showing showing = pView ? pView->GetShowing() : CVorlixView::Showing::Picture;
    pCmdUI->SetText(showing == CVorlixView::Showing::Loaded       ? "VORHER"
                    : showing == CVorlixView::Showing::Difference ? "DIFFERENZ"
                    : showing == CVorlixView::Showing::Segments   ? "SEGMENTE"
                                                                  : "");
}

void CMainFrame::OnNeighbourhood() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    // Made once and reused; it is shown before being refreshed each time.
    if (!m_pNeighbourhoodDlg) {
        m_pNeighbourhoodDlg = new CNeighbourhoodDlg(*pDoc);
        m_pNeighbourhoodDlg->Create(IDD_NEIGHBOURHOOD);
        AfxPlaceWindow(m_pNeighbourhoodDlg, "Pixelumgebung");
    }
    m_pNeighbourhoodDlg->ShowWindow(SW_SHOW);
    m_pNeighbourhoodDlg->Refresh();
}

void CMainFrame::OnViewSegmentColours() {
    if (CVorlixView* pView = PictureView())
        pView->SetShowing(pView->GetShowing() == CVorlixView::Showing::Segments ? CVorlixView::Showing::Picture
                                                                               : CVorlixView::Showing::Segments);
}

// Enabled only while the view reports segments it can colour; checked while Segments is shown.
void CMainFrame::OnUpdateViewSegmentColours(CCmdUI* pCmdUI) {
    const CVorlixView* pView = PictureView();
    pCmdUI->Enable(pView && pView->CanShowSegments());
    pCmdUI->SetCheck(pView && pView->GetShowing() == CVorlixView::Showing::Segments);
}

void CMainFrame::OnProfile() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    if (!m_pProfileDlg) {
        m_pProfileDlg = new CProfileDlg(*pDoc);
        m_pProfileDlg->Create(IDD_PROFILE);
        AfxPlaceWindow(m_pProfileDlg, "Linienprofil");
    }
    // Unlike the other windows, showing is left to Open.
    m_pProfileDlg->Open();
}
