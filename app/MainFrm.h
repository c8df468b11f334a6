#pragma once
// The main window: the rebar with toolbar, filter bar and morphology bar, the status bar, the
// multiplier slider with its timer, and the commands. A command becomes a call of the document
// (MainFrm_Commands.cpp); the windows of "&Extras" and the export are in MainFrm_Extras.cpp.

#include "app/VorlixDoc.h"
#include "engine/Operations.h"
#include "platform/Afx.h"

#include <string>

class CPropDlg;
class CArithmeticDlg;
class CCommandLogDlg;
class CHistogramWnd;
class COperationHelpDlg;
class CNeighbourhoodDlg;
class CProfileDlg;
class CVorlixView;

class CMainFrame : public CFrameWnd, public CPictureListener {
    DECLARE_DYNCREATE(CMainFrame)
protected:
    CMainFrame();

public:
    ~CMainFrame() override;

    // The one document, or null before it exists.
    CVorlixDoc* Document();

    // Offers a command to the route first; one that nothing there takes but the image commands'
    // table names runs that row (MainFrm_Commands.cpp).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // The filter bar shows the multiplier in force.
    void OnPictureChanged(CVorlixDoc& doc) override;

    CSliderCtrl* m_pSlider = nullptr;
    CPropDlg* m_pPropDlg = nullptr;
    // The windows of "&Extras": made on first use, hidden when closed, destroyed with the frame.
    // Each listens to the document itself; the frame only makes and shows them.
    CArithmeticDlg* m_pArithmeticDlg = nullptr;
    CHistogramWnd* m_pHistogramWnd = nullptr;
    CCommandLogDlg* m_pCommandLogDlg = nullptr;
    COperationHelpDlg* m_pHelpDlg = nullptr;
    // "Pixelumgebung" (MainFrm_View.cpp), made, shown and destroyed as the windows above.
    CNeighbourhoodDlg* m_pNeighbourhoodDlg = nullptr;
    // "Linienprofil" (MainFrm_View.cpp), the same way.
    CProfileDlg* m_pProfileDlg = nullptr;

protected:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CDialogBar m_wndFilterBar;
    CDialogBar m_wndMorphBar;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    // The slider moved: the number box beside it shows its value at once.
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    // A multiplier typed into the number box moves the slider there and takes effect.
    void OnFactorTyped();

    // MainFrm_Commands.cpp
    void OnHitOrMiss();
    void OnOwnKernel();
    void OnCentralMoment();
    void OnNormalizedCentralMoment();
    void OnShowMatrix();
    void OnCloseImage();
    void OnEditUndo();
    void OnStepBack();
    void OnStepForward();
    void OnUpdateStepBack(CCmdUI* pCmdUI);
    void OnUpdateStepForward(CCmdUI* pCmdUI);
    void OnSettings();

    // MainFrm_Extras.cpp
    void OnExportImage();
    void OnUpdateExportImage(CCmdUI* pCmdUI);
    void OnArithmetic();
    void OnHistogram();
    void OnCommandLog();
    // F1: the page of the last command's operation (or the first); F1 on a menu item or bar
    // button: the page of its operation.
    void OnHelpOperation();
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    // MainFrm_View.cpp: looking at pixels. The zoom and what the view shows (the segments in
    // colour too) are the view's; the frame turns the commands into its calls and shows its state
    // in the status bar.
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActualSize();
    void OnZoomToFit();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnUpdateZoom(CCmdUI* pCmdUI);
    void OnViewBefore();
    void OnViewDifference();
    void OnUpdateViewBefore(CCmdUI* pCmdUI);
    void OnUpdateViewDifference(CCmdUI* pCmdUI);
    void OnUpdateZoomPane(CCmdUI* pCmdUI);
    void OnUpdateShowingPane(CCmdUI* pCmdUI);
    void OnNeighbourhood();
    // "Segmente farbig", on and off like "Vorher"; enabled while the working image has segments.
    void OnViewSegmentColours();
    void OnUpdateViewSegmentColours(CCmdUI* pCmdUI);
    void OnProfile();
    // The one view, or null.
    CVorlixView* PictureView() const;

    DECLARE_MESSAGE_MAP()

private:
    // Takes the slider's multiplier when its position differs from the one last taken. The first
    // time it is only taken over; after a move the file is reloaded when commands would
    // otherwise run with another multiplier than theirs, and the status bar says so.
    void CheckSlider();
    // Puts x into force; after a move of the slider or the number box (bReload) the file is read
    // again when commands ran, and the status bar says so.
    void TakeFactor(CVorlixDoc& doc, double x, bool bReload);
    // "; Strg+Y stellt die N Schritte wieder her" while a step forward can bring commands back.
    static std::string RedoHint(const CVorlixDoc& doc);
    // The slider's position nearest to the multiplier.
    static int SliderPosOf(double dFactor);
    // Every place that shows the multiplier shows the one in force: the label, the number box,
    // the slider, the settings dialog, the filters' prompts and the help page.
    void ShowFactor(double dFactor);
    int m_nCheckedSliderPos = -1;
    bool m_bFactorShown = false;
    bool m_bBarShown = false;
    double m_dShownFactor = 0.0;
    unsigned m_nNotedLoads = 0;
    unsigned m_nNotedSteps = 0;

    // Runs the step in the document, when there is a working image to run it on.
    void Apply(const Operation& op);
    // Asks for the step's arguments in the parameter dialog, then applies it; nothing on Abbrechen.
    void AskAndApply(const Operation& step);
    // Before work that takes more than a moment (nPasses passes over a large picture): says in
    // the status bar what is being computed, at once, and returns true; the caller sets the
    // status bar back when done.
    bool SayWorking(const char* pszWhat, std::size_t nPasses);
    void ShowHelp(OpKind kind);
    // Asks for the orders p and q, then shows the moment of that kind.
    void AskOrdersAndMeasure(OpKind kind, const char* pszCaption);
};
