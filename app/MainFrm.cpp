#include "app/MainFrm.h"

#include "app/ArithmeticDlg.h"
#include "app/OperationCommands.h"
#include "app/CommandLogDlg.h"
#include "app/HistogramWnd.h"
#include "app/OperationHelpDlg.h"
#include "app/NeighbourhoodDlg.h"
#include "app/ProfileDlg.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"
#include "engine/OperationHelp.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr UINT g_nIndicators[] = {
    ID_SEPARATOR,  // the message pane
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
    // Looking at pixels: the zoom, and "VORHER", "DIFFERENZ" or "SEGMENTE" while the view shows
    // one of them.
    ID_INDICATOR_ZOOM,
    ID_INDICATOR_SHOWING,
};

// The slider's positions 1..1000 are the multipliers 0.01..10.00.
constexpr int g_nSliderMin = 1;
constexpr int g_nSliderMax = 1000;
constexpr int g_nSliderStart = 11;
constexpr double g_dSliderScale = 100.0;

constexpr DWORD g_nDialogBarStyle = CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD g_nBandStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;

} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_FACTOR_SPIN, &CMainFrame::OnFactorTyped)
    ON_COMMAND(ID_SETTINGS, &CMainFrame::OnSettings)
    ON_COMMAND(ID_CLOSE_IMAGE, &CMainFrame::OnCloseImage)
    ON_COMMAND(ID_SHOW_MATRIX, &CMainFrame::OnShowMatrix)
    ON_COMMAND(ID_EDIT_UNDO, &CMainFrame::OnEditUndo)
    ON_COMMAND(ID_EDIT_STEP_BACK, &CMainFrame::OnStepBack)
    ON_COMMAND(ID_EDIT_REDO, &CMainFrame::OnStepForward)
    ON_UPDATE_COMMAND_UI(ID_EDIT_STEP_BACK, &CMainFrame::OnUpdateStepBack)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CMainFrame::OnUpdateStepForward)
    ON_COMMAND(ID_HIT_OR_MISS, &CMainFrame::OnHitOrMiss)
    ON_COMMAND(ID_OWN_KERNEL, &CMainFrame::OnOwnKernel)
    ON_COMMAND(ID_CENTRAL_MOMENT, &CMainFrame::OnCentralMoment)
    ON_COMMAND(ID_NORMALIZED_CENTRAL_MOMENT, &CMainFrame::OnNormalizedCentralMoment)
    ON_COMMAND(ID_FILE_EXPORT, &CMainFrame::OnExportImage)
    ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT, &CMainFrame::OnUpdateExportImage)
    ON_COMMAND(ID_EXTRAS_ARITHMETIC, &CMainFrame::OnArithmetic)
    ON_COMMAND(ID_EXTRAS_HISTOGRAM, &CMainFrame::OnHistogram)
    ON_COMMAND(ID_EXTRAS_COMMAND_LOG, &CMainFrame::OnCommandLog)
    ON_COMMAND(ID_HELP_OPERATION, &CMainFrame::OnHelpOperation)
    ON_MESSAGE(WM_COMMANDHELP, &CMainFrame::OnCommandHelp)
    // Looking at pixels (MainFrm_View.cpp).
    ON_COMMAND(ID_VIEW_ZOOM_IN, &CMainFrame::OnZoomIn)
    ON_COMMAND(ID_VIEW_ZOOM_OUT, &CMainFrame::OnZoomOut)
    ON_COMMAND(ID_VIEW_ZOOM_ACTUAL, &CMainFrame::OnZoomActualSize)
    ON_COMMAND(ID_VIEW_ZOOM_FIT, &CMainFrame::OnZoomToFit)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, &CMainFrame::OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT, &CMainFrame::OnUpdateZoomOut)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_ACTUAL, &CMainFrame::OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_FIT, &CMainFrame::OnUpdateZoom)
    ON_COMMAND(ID_VIEW_BEFORE, &CMainFrame::OnViewBefore)
    ON_COMMAND(ID_VIEW_DIFFERENCE, &CMainFrame::OnViewDifference)
    ON_UPDATE_COMMAND_UI(ID_VIEW_BEFORE, &CMainFrame::OnUpdateViewBefore)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DIFFERENCE, &CMainFrame::OnUpdateViewDifference)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_ZOOM, &CMainFrame::OnUpdateZoomPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SHOWING, &CMainFrame::OnUpdateShowingPane)
    ON_COMMAND(ID_EXTRAS_NEIGHBOURHOOD, &CMainFrame::OnNeighbourhood)
    ON_COMMAND(ID_VIEW_SEGMENT_COLOURS, &CMainFrame::OnViewSegmentColours)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SEGMENT_COLOURS, &CMainFrame::OnUpdateViewSegmentColours)
    ON_COMMAND(ID_EXTRAS_PROFILE, &CMainFrame::OnProfile)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(CDumpContext& dc) const { CFrameWnd::Dump(dc); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

CVorlixDoc* CMainFrame::Document() {
    CDocument* pDoc = GetActiveDocument();
    return pDoc && pDoc->IsKindOf(RUNTIME_CLASS(CVorlixDoc)) ? static_cast<CVorlixDoc*>(pDoc) : nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        TRACE0("Symbolleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndFilterBar.Create(this, IDR_MAINFRAME, g_nDialogBarStyle, AFX_IDW_DIALOGBAR)) {
        TRACE0("Dialogleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndMorphBar.Create(this, IDD_MORPHBAR, g_nDialogBarStyle, AFX_IDW_DIALOGBAR)) {
        TRACE0("Dialogleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndReBar.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                           AFX_IDW_REBAR) ||
        !m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, g_nBandStyle) ||
        !m_wndReBar.AddBar(&m_wndFilterBar, nullptr, nullptr, g_nBandStyle) ||
        !m_wndReBar.AddBar(&m_wndMorphBar, nullptr, nullptr, g_nBandStyle)) {
        TRACE0("Infoleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(g_nIndicators, static_cast<int>(std::size(g_nIndicators)))) {
        TRACE0("Statusleiste konnte nicht erstellt werden\n");
        return -1;
    }
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);

    m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
    if (m_pSlider) {
        m_pSlider->SetRange(g_nSliderMin, g_nSliderMax, FALSE);
        m_pSlider->SetPos(g_nSliderStart);
    }
    if (auto* pSpin = static_cast<CNumberBox*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SPIN))) {
        // 0 is each kernel's own multiplier, typed or set in the settings dialog.
        pSpin->SetRange(0.0, std::numeric_limits<double>::max());
        pSpin->SetDecimals(2, 1 / g_dSliderScale);
        pSpin->SetValue(g_nSliderStart / g_dSliderScale);
    }
    SetTimer(ID_TIMER_FACTOR, g_nFactorTimerMs, nullptr);
    if (auto* pContext = static_cast<CCreateContext*>(lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr);
        pContext && pContext->m_pCurrentDoc && pContext->m_pCurrentDoc->IsKindOf(RUNTIME_CLASS(CVorlixDoc)))
    {
        auto* pDoc = static_cast<CVorlixDoc*>(pContext->m_pCurrentDoc);
        pDoc->AddListener(this);
        // The own kernel of the last session, for its dialog and the Rechenweg.
        const CString strKernel = AfxGetApp()->GetProfileString("Settings", "Kernel");
        if (const auto kernel = ParseKernelWord(strKernel.str()))
            pDoc->SetLastKernel(*kernel);
        // The filters' prompts name the multiplier in force from the start.
        ShowFactor(pDoc->Factor());
    }
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ID_TIMER_FACTOR)
        CheckSlider();
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::CheckSlider() {
    m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
    CVorlixDoc* pDoc = Document();
    // Never while an operation runs (a tick inside the segment count's box): the working image
    // would go under it. A later tick picks the change up. Without a picture nothing changes
    // either; the next picture opened takes the slider's value.
    if (!m_pSlider || !pDoc || pDoc->IsBusy() || !pDoc->WorkingImage())
        return;
    const int nPos = m_pSlider->GetPos();
    if (nPos == m_nCheckedSliderPos)
        return;
    const bool bMoved = m_nCheckedSliderPos >= 0;
    m_nCheckedSliderPos = nPos;
    TakeFactor(*pDoc, nPos / g_dSliderScale, bMoved);
}

void CMainFrame::TakeFactor(CVorlixDoc& doc, double x, bool bReload) {
    const std::size_t nCommands = doc.Log().CommandCount();
    doc.SetFactor(x);
    OnPictureChanged(doc);
    if (!bReload)
        return;
    // The commands since the load ran with the old multiplier: the picture starts again from the
    // file, so that what is shown is what this multiplier gives. They stay in the Protokoll,
    // taken back, for Strg+Y.
    CString strText;
    if (nCommands > 0) {
        doc.Reload("Neu geladen (Multiplikator " + CCommandLog::Number(x) + ")");
        strText.Format("Neu geladen mit Multiplikator %s: %zu %s verworfen%s", CCommandLog::Number(x).c_str(),
                       nCommands, nCommands == 1 ? "Befehl" : "Befehle", RedoHint(doc).c_str());
    } else {
        strText.Format("Multiplikator %s", CCommandLog::Number(x).c_str());
    }
    SetMessageText(strText);
}

std::string CMainFrame::RedoHint(const CVorlixDoc& doc) {
    const std::size_t nSteps = doc.WorkingImage() ? doc.Log().TakenBackCount() : 0;
    if (nSteps == 0)
        return {};
    if (nSteps == 1)
        return "; Strg+Y stellt den Schritt wieder her";
    return "; Strg+Y stellt die " + std::to_string(nSteps) + " Schritte wieder her";
}

void CMainFrame::OnHScroll(UINT, UINT, CWnd* pScrollBar) {
    if (!pScrollBar || pScrollBar->GetDlgCtrlID() != static_cast<int>(IDC_FACTOR_SLIDER))
        return;
    if (auto* pSpin = static_cast<CNumberBox*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SPIN)))
        pSpin->SetValue(static_cast<CSliderCtrl*>(pScrollBar)->GetPos() / g_dSliderScale);
}

void CMainFrame::OnFactorTyped() {
    auto* pSpin = static_cast<CNumberBox*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SPIN));
    m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
    if (!pSpin || !m_pSlider)
        return;
    const double x = pSpin->GetValue();
    const int nPos = SliderPosOf(x);
    m_pSlider->SetPos(nPos);
    // A multiplier the slider has a position for is taken as the slider's (CheckSlider); any
    // other (0 for each filter's own, more digits) is taken as typed, in the same way.
    CVorlixDoc* pDoc = Document();
    if (nPos / g_dSliderScale == x || !pDoc || pDoc->IsBusy() || !pDoc->WorkingImage()) {
        CheckSlider();
        return;
    }
    const bool bMoved = m_nCheckedSliderPos >= 0;
    m_nCheckedSliderPos = nPos;
    TakeFactor(*pDoc, x, bMoved);
}

int CMainFrame::SliderPosOf(double dFactor) {
    if (!(dFactor > g_nSliderMin / g_dSliderScale))
        return g_nSliderMin;
    if (!(dFactor < g_nSliderMax / g_dSliderScale))
        return g_nSliderMax;
    return static_cast<int>(std::lround(dFactor * g_dSliderScale));
}

void CMainFrame::OnPictureChanged(CVorlixDoc& doc) {
    // What a load or a step has to say, once.
    if (doc.LoadCount() != m_nNotedLoads) {
        m_nNotedLoads = doc.LoadCount();
        SetMessageText(doc.LoadNote().c_str());
    }
    if (doc.NoteCount() != m_nNotedSteps) {
        m_nNotedSteps = doc.NoteCount();
        SetMessageText(doc.LastNote().c_str());
    }
    ShowFactor(doc.Factor());
}

void CMainFrame::ShowFactor(double dFactor) {
    // Until the slider's value is first taken, the number box and the slider show the value the
    // next tick takes.
    const bool bBar = m_nCheckedSliderPos >= 0;
    // Compared by the bits, as the document does (NaN never equals itself): the settings dialog's
    // field is set only when another multiplier comes into force, not while the user types.
    if (m_bFactorShown && bBar == m_bBarShown && std::memcmp(&m_dShownFactor, &dFactor, sizeof dFactor) == 0)
        return;
    m_bFactorShown = true;
    m_bBarShown = bBar;
    m_dShownFactor = dFactor;
    // The label: above 0 the multiplier replaces each kernel's own; else the kernels' own apply.
    // Two decimals where they say it exactly, every digit it needs where they would not.
    CString strLabel;
    if (!(dFactor > 0.0))
        strLabel = "x 1/9";
    else if (static_cast<double>(std::lround(dFactor * g_dSliderScale)) / g_dSliderScale == dFactor)
        strLabel.Format("x%.2f", dFactor);
    else
        strLabel = ("x" + CCommandLog::Number(dFactor)).c_str();
    if (CWnd* pLabel = m_wndFilterBar.GetDlgItem(IDC_FACTOR_LABEL))
        pLabel->SetWindowText(strLabel);
    // The number box shows it too (0 for each kernel's own), and the slider stands at its nearest
    // position without that counting as a move.
    auto* pSpin = static_cast<CNumberBox*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SPIN));
    if (pSpin && bBar)
        pSpin->SetValue(dFactor > 0.0 ? dFactor : 0.0);
    m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
    if (m_pSlider && bBar && dFactor > 0.0) {
        m_nCheckedSliderPos = SliderPosOf(dFactor);
        m_pSlider->SetPos(m_nCheckedSliderPos);
    }
    // So do the settings dialog, the filters' prompts and the help page.
    if (m_pPropDlg)
        m_pPropDlg->ShowMultiplier(dFactor, false);
    for (const OperationCommand& command : OperationCommands())
        if (const OpRow& row = RowOf(command.step.kind); row.bUsesFactor)
            SetCommandPrompt(command.nID, OperationPrompt(row, dFactor).c_str());
    if (m_pHelpDlg)
        m_pHelpDlg->SetFactor(dFactor);
}

// The working image goes with the document's contents, which the framework deletes after this.
void CMainFrame::OnDestroy() {
    if (CVorlixDoc* pDoc = Document())
        pDoc->RemoveListener(this);
    if (m_pPropDlg) {
        m_pPropDlg->DestroyWindow();
        delete m_pPropDlg;
        m_pPropDlg = nullptr;
    }
    // Dialogs are deleted here; the histogram is a frame and deletes itself.
    if (m_pArithmeticDlg) {
        m_pArithmeticDlg->DestroyWindow();
        delete m_pArithmeticDlg;
        m_pArithmeticDlg = nullptr;
    }
    if (m_pCommandLogDlg) {
        m_pCommandLogDlg->DestroyWindow();
        delete m_pCommandLogDlg;
        m_pCommandLogDlg = nullptr;
    }
    if (m_pHelpDlg) {
        m_pHelpDlg->DestroyWindow();
        delete m_pHelpDlg;
        m_pHelpDlg = nullptr;
    }
    if (m_pHistogramWnd) {
        m_pHistogramWnd->DestroyWindow();
        m_pHistogramWnd = nullptr;
    }
    if (m_pNeighbourhoodDlg) {
        m_pNeighbourhoodDlg->DestroyWindow();
        delete m_pNeighbourhoodDlg;
        m_pNeighbourhoodDlg = nullptr;
    }
    if (m_pProfileDlg) {
        m_pProfileDlg->DestroyWindow();
        delete m_pProfileDlg;
        m_pProfileDlg = nullptr;
    }
    CFrameWnd::OnDestroy();
}
