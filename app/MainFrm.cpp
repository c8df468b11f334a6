#include "app/MainFrm.h"

#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/ShapeDlgs.h"
#include "app/TeachingWnds.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"
#include "engine/FilterClass.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/SameFile.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

constexpr UINT kIndicators[] = {
    ID_SEPARATOR,  // the message pane
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

// The slider's positions 1..1000 are the multipliers 0.01..10.00.
constexpr int g_nSliderMin = 1;
constexpr int g_nSliderMax = 1000;
constexpr int g_nSliderStart = 11;
constexpr double g_dSliderScale = 100.0;

constexpr DWORD kDialogBarStyle = CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI | CBRS_TOOLTIPS;
constexpr DWORD kBandStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;

} // namespace

// Marks an image command as running for as long as it lives.
class CImageCommandScope {
public:
    explicit CImageCommandScope(CMainFrame* pFrame) : m_pFrame(pFrame) { ++m_pFrame->m_nImageCommandsRunning; }
    ~CImageCommandScope() { --m_pFrame->m_nImageCommandsRunning; }
    CImageCommandScope(const CImageCommandScope&) = delete;
    CImageCommandScope& operator=(const CImageCommandScope&) = delete;

private:
    CMainFrame* m_pFrame;
};

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_COMMAND(ID_HIGHPASS, &CMainFrame::OnHighPass)
    ON_COMMAND(ID_LOWPASS, &CMainFrame::OnLowPass)
    ON_COMMAND(ID_EDGE_NORTHEAST, &CMainFrame::OnEdgeNorthEast)
    ON_COMMAND(ID_EDGE_NORTH, &CMainFrame::OnEdgeNorth)
    ON_COMMAND(ID_EDGE_EAST, &CMainFrame::OnEdgeEast)
    ON_COMMAND(ID_EDGE_SOUTHEAST, &CMainFrame::OnEdgeSouthEast)
    ON_COMMAND(ID_SOBEL_VERTICAL, &CMainFrame::OnSobelVertical)
    ON_COMMAND(ID_SOBEL_HORIZONTAL, &CMainFrame::OnSobelHorizontal)
    ON_COMMAND(ID_VERTICAL_EDGES, &CMainFrame::OnVerticalEdges)
    ON_COMMAND(ID_SETTINGS, &CMainFrame::OnSettings)
    ON_COMMAND(ID_HORIZONTAL_EDGES, &CMainFrame::OnHorizontalEdges)
    ON_COMMAND(ID_ERODE_BAR, &CMainFrame::OnErode)
    ON_COMMAND(ID_CLOSE_IMAGE, &CMainFrame::OnCloseImage)
    ON_COMMAND(ID_STRETCH_GRAY, &CMainFrame::OnStretchGray)
    ON_COMMAND(ID_INVERT, &CMainFrame::OnInvert)
    ON_COMMAND(ID_ERODE, &CMainFrame::OnErode)
    ON_COMMAND(ID_DILATE, &CMainFrame::OnDilate)
    ON_COMMAND(ID_OPENING, &CMainFrame::OnOpening)
    ON_COMMAND(ID_CLOSING, &CMainFrame::OnClosing)
    ON_COMMAND(ID_SHOW_MATRIX, &CMainFrame::OnShowMatrix)
    ON_COMMAND(ID_LABEL_COMPONENTS, &CMainFrame::OnLabelComponents)
    ON_COMMAND(ID_BINARIZE, &CMainFrame::OnBinarize)
    ON_COMMAND(ID_EDIT_UNDO, &CMainFrame::OnEditUndo)
    ON_COMMAND(ID_HIT_OR_MISS, &CMainFrame::OnHitOrMiss)
    ON_COMMAND(ID_SKELETON, &CMainFrame::OnSkeleton)
    ON_COMMAND(ID_THICKEN, &CMainFrame::OnThicken)
    ON_COMMAND(ID_BOUNDARY, &CMainFrame::OnBoundary)
    ON_COMMAND(ID_EULER_NUMBER, &CMainFrame::OnEulerNumber)
    ON_COMMAND(ID_MOMENT_AREA, &CMainFrame::OnMomentArea)
    ON_COMMAND(ID_MOMENT_ROWS, &CMainFrame::OnMomentRows)
    ON_COMMAND(ID_MOMENT_COLUMNS, &CMainFrame::OnMomentColumns)
    ON_COMMAND(ID_CENTROID, &CMainFrame::OnCentroid)
    ON_COMMAND(ID_CENTRAL_MOMENT, &CMainFrame::OnCentralMoment)
    ON_COMMAND(ID_NORMALIZED_CENTRAL_MOMENT, &CMainFrame::OnNormalizedCentralMoment)
    ON_COMMAND(ID_FILE_EXPORT, &CMainFrame::OnExportImage)
    ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT, &CMainFrame::OnUpdateExportImage)
    ON_COMMAND(ID_EXTRAS_RECHENWEG, &CMainFrame::OnRechenweg)
    ON_COMMAND(ID_EXTRAS_HISTOGRAM, &CMainFrame::OnHistogram)
    ON_COMMAND(ID_EXTRAS_PROTOKOLL, &CMainFrame::OnProtokoll)
    ON_MESSAGE(WM_VORLIX_IMAGECHANGED, &CMainFrame::OnImageChanged)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(CDumpContext& dc) const { CFrameWnd::Dump(dc); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        TRACE0("Symbolleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndFilterBar.Create(this, IDR_MAINFRAME, kDialogBarStyle, AFX_IDW_DIALOGBAR)) {
        TRACE0("Dialogleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndMorphBar.Create(this, IDD_MORPHBAR, kDialogBarStyle, AFX_IDW_DIALOGBAR)) {
        TRACE0("Dialogleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndReBar.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                           AFX_IDW_REBAR) ||
        !m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, kBandStyle) ||
        !m_wndReBar.AddBar(&m_wndFilterBar, nullptr, nullptr, kBandStyle) ||
        !m_wndReBar.AddBar(&m_wndMorphBar, nullptr, nullptr, kBandStyle)) {
        TRACE0("Infoleiste konnte nicht erstellt werden\n");
        return -1;
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
        TRACE0("Statusleiste konnte nicht erstellt werden\n");
        return -1;
    }
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);

    m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
    if (m_pSlider) {
        m_pSlider->SetRange(g_nSliderMin, g_nSliderMax, FALSE);
        m_pSlider->SetPos(g_nSliderStart);
    }
    SetTimer(ID_TIMER_FACTOR, g_nFactorTimerMs, nullptr);
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ID_TIMER_FACTOR) {
        m_pSlider = static_cast<CSliderCtrl*>(m_wndFilterBar.GetDlgItem(IDC_FACTOR_SLIDER));
        if (g_pFilter && m_pSlider && m_nImageCommandsRunning == 0) {
            const double x = m_pSlider->GetPos() / g_dSliderScale;
            if (x != g_pFilter->m_dFactor) {
                g_pFilter->m_dFactor = x;
                m_strLoadReason = "Neu geladen (Multiplikator " + CCommandLog::Number(x) + ")";
                ReloadImage();
                CString strLabel;
                strLabel.Format("x%.2f", x);
                if (CWnd* pLabel = m_wndFilterBar.GetDlgItem(IDC_FACTOR_LABEL))
                    pLabel->SetWindowText(strLabel);
            }
        }
    }
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::ReloadImage() {
    BeginWaitCursor();
    const double dSaved = g_pFilter ? g_pFilter->m_dFactor : 0.0;
    CVorlixDoc* pDoc = g_pView ? g_pView->GetDocument() : nullptr;
    if (pDoc)
        pDoc->DeleteContents();
    SetWorkingImage(nullptr);
    if (m_strLoadReason.empty())
        m_strLoadReason = "Neu geladen";
    if (pDoc)
        pDoc->OnOpenDocument(pDoc->m_strImagePath);
    m_strLoadReason.clear();
    if (m_pPropDlg)
        m_pPropDlg->m_pFilter = g_pFilter;
    if (g_pFilter)
        g_pFilter->m_dFactor = dSaved;
    RedrawWindow(nullptr, nullptr, kRedrawNow);
    EndWaitCursor();
}

namespace {

CMainFrame* TheMainFrame() {
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd && pMainWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(pMainWnd) : nullptr;
}

} // namespace

void CMainFrame::SetWorkingImage(CFilterClass* pFilter) {
    const bool bChanged = g_pFilter != pFilter;
    if (bChanged)
        delete g_pFilter;
    g_pFilter = pFilter;
    CMainFrame* pFrame = TheMainFrame();
    if (!pFrame)
        return;
    if (pFrame->m_pPropDlg)
        pFrame->m_pPropDlg->m_pFilter = pFilter;
    if (!bChanged)
        return;
    // A working image that goes ends the Protokoll's section (a reload starts the next one at
    // once), and a new one is a load of the file, which starts a new section.
    if (!pFilter)
        pFrame->m_commandLog.NoteClose();
    if (pFilter && g_pView && g_pView->GetDocument()) {
        const std::string strReason = pFrame->m_strLoadReason.empty() ? "Geöffnet" : pFrame->m_strLoadReason;
        // Absolute, so that the command line replays from any folder.
        std::error_code ec;
        const std::filesystem::path path =
            std::filesystem::absolute(g_pView->GetDocument()->m_strImagePath.str(), ec);
        pFrame->m_commandLog.BeginSection(ec ? g_pView->GetDocument()->m_strImagePath.str() : path.string(),
                                          strReason);
    }
    NotifyImageChanged();
}

void CMainFrame::NotifyImageChanged() {
    CMainFrame* pFrame = TheMainFrame();
    if (!pFrame || pFrame->m_bImageChangePosted || !pFrame->GetSafeHwnd())
        return;
    pFrame->m_bImageChangePosted = pFrame->PostMessage(WM_VORLIX_IMAGECHANGED) != FALSE;
}

LRESULT CMainFrame::OnImageChanged(WPARAM, LPARAM) {
    m_bImageChangePosted = false;
    if (CHistogramWnd::s_pOpen)
        CHistogramWnd::s_pOpen->ImageChanged();
    // Hidden windows catch up when they are shown again.
    if (m_pRechenwegDlg && m_pRechenwegDlg->IsWindowVisible())
        m_pRechenwegDlg->Recompute();
    if (m_pProtokollDlg && m_pProtokollDlg->IsWindowVisible())
        m_pProtokollDlg->Refresh();
    return 0;
}

void CMainFrame::RecordCommand(const std::string& strOperation) {
    if (CMainFrame* pFrame = TheMainFrame())
        pFrame->m_commandLog.Record(strOperation);
}

void CMainFrame::OnPictureClicked(int r, int c) {
    if (m_pRechenwegDlg && m_pRechenwegDlg->IsWindowVisible())
        m_pRechenwegDlg->SetPixel(r, c);
}

void CMainFrame::OnDestroy() {
    SetWorkingImage(nullptr);
    if (m_pPropDlg) {
        m_pPropDlg->DestroyWindow();
        delete m_pPropDlg;
        m_pPropDlg = nullptr;
    }
    if (m_pRechenwegDlg) {
        m_pRechenwegDlg->DestroyWindow();
        delete m_pRechenwegDlg;
        m_pRechenwegDlg = nullptr;
    }
    if (m_pProtokollDlg) {
        m_pProtokollDlg->DestroyWindow();
        delete m_pProtokollDlg;
        m_pProtokollDlg = nullptr;
    }
    if (CHistogramWnd::s_pOpen)
        CHistogramWnd::s_pOpen->DestroyWindow();
    CFrameWnd::OnDestroy();
}

void CMainFrame::RunImageCommand(const std::string& strOperation, const std::function<void(CFilterClass&)>& operation,
                                 bool bUsesFactor) {
    BeginWaitCursor();
    {
        CImageCommandScope running(this);
        if (g_pFilter) {
            if (bUsesFactor)
                m_commandLog.RecordFilter(strOperation, g_pFilter->m_dFactor);
            else
                m_commandLog.Record(strOperation);
            operation(*g_pFilter);
        }
        if (g_pView)
            g_pView->UpdateBitmap(g_pFilter);
    }
    EndWaitCursor();
}

void CMainFrame::RunMeasurement(const std::string& strOperation,
                                const std::function<void(const CFilterClass&)>& measurement) {
    BeginWaitCursor();
    {
        CImageCommandScope running(this);
        if (g_pFilter) {
            m_commandLog.Record(strOperation);
            if (m_pProtokollDlg && m_pProtokollDlg->IsWindowVisible())
                m_pProtokollDlg->Refresh();
            measurement(*g_pFilter);
        }
    }
    EndWaitCursor();
}

void CMainFrame::OnHighPass() { RunImageCommand("high-pass-laplace", &CFilterClass::HighPassLaplace, true); }
void CMainFrame::OnLowPass() { RunImageCommand("low-pass-mean", &CFilterClass::LowPassMean, true); }
void CMainFrame::OnEdgeNorthEast() { RunImageCommand("edge-north-east", &CFilterClass::EdgeNorthEast, true); }
void CMainFrame::OnEdgeNorth() { RunImageCommand("edge-north", &CFilterClass::EdgeNorth, true); }
void CMainFrame::OnEdgeEast() { RunImageCommand("edge-east", &CFilterClass::EdgeEast, true); }
void CMainFrame::OnEdgeSouthEast() { RunImageCommand("edge-south-east", &CFilterClass::EdgeSouthEast, true); }
void CMainFrame::OnSobelVertical() { RunImageCommand("sobel-vertical", &CFilterClass::SobelVertical, true); }
void CMainFrame::OnSobelHorizontal() { RunImageCommand("sobel-horizontal", &CFilterClass::SobelHorizontal, true); }
void CMainFrame::OnVerticalEdges() { RunImageCommand("vertical-edges", &CFilterClass::VerticalEdges, true); }
void CMainFrame::OnHorizontalEdges() { RunImageCommand("horizontal-edges", &CFilterClass::HorizontalEdges, true); }
void CMainFrame::OnErode() { RunImageCommand("erode", &CFilterClass::Erode); }
void CMainFrame::OnDilate() { RunImageCommand("dilate", &CFilterClass::Dilate); }
void CMainFrame::OnInvert() { RunImageCommand("invert", &CFilterClass::Invert); }
void CMainFrame::OnStretchGray() { RunImageCommand("stretch-gray", &CFilterClass::StretchGray); }
void CMainFrame::OnLabelComponents() { RunImageCommand("label-components", &CFilterClass::LabelComponents); }

void CMainFrame::OnOpening() {
    RunImageCommand("opening", [](CFilterClass& filter) {
        filter.Erode();
        filter.Dilate();
    });
}

void CMainFrame::OnClosing() {
    RunImageCommand("closing", [](CFilterClass& filter) {
        filter.Dilate();
        filter.Erode();
    });
}

void CMainFrame::OnHitOrMiss() {
    if (!g_pFilter)
        return;
    CHitMissDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    RunImageCommand("hit-or-miss=" + FormatHitMissElement(dlg.m_element),
                    [&dlg](CFilterClass& filter) { filter.HitOrMiss(dlg.m_element); });
}

void CMainFrame::OnSkeleton() { RunImageCommand("skeleton", &CFilterClass::Skeletonize); }
void CMainFrame::OnThicken() { RunImageCommand("thicken", &CFilterClass::Thicken); }
void CMainFrame::OnBoundary() { RunImageCommand("boundary", &CFilterClass::InnerBoundary); }
void CMainFrame::OnEulerNumber() { RunMeasurement("euler-number", &CFilterClass::ShowEulerNumber); }
void CMainFrame::OnMomentArea() { RunMeasurement("area", &CFilterClass::ShowArea); }
void CMainFrame::OnMomentRows() { RunMeasurement("row-moment", &CFilterClass::ShowRowMoment); }
void CMainFrame::OnMomentColumns() { RunMeasurement("column-moment", &CFilterClass::ShowColumnMoment); }
void CMainFrame::OnCentroid() { RunMeasurement("centroid", &CFilterClass::ShowCentroid); }

void CMainFrame::OnCentralMoment() {
    if (!g_pFilter)
        return;
    CMomentOrderDlg dlg("Zentriertes Moment");
    if (dlg.DoModal() == IDOK)
        RunMeasurement("central-moment=" + std::to_string(dlg.m_nP) + "," + std::to_string(dlg.m_nQ),
                       [&dlg](const CFilterClass& filter) { filter.ShowCentralMoment(dlg.m_nP, dlg.m_nQ); });
}

void CMainFrame::OnNormalizedCentralMoment() {
    if (!g_pFilter)
        return;
    CMomentOrderDlg dlg("Normiertes zentriertes Moment");
    if (dlg.DoModal() == IDOK)
        RunMeasurement("normalized-central-moment=" + std::to_string(dlg.m_nP) + "," + std::to_string(dlg.m_nQ),
                       [&dlg](const CFilterClass& filter) { filter.ShowNormalizedCentralMoment(dlg.m_nP, dlg.m_nQ); });
}

void CMainFrame::OnBinarize() {
    if (!g_pFilter)
        return;
    CImageCommandScope running(this);
    m_commandLog.Record("binarize");
    g_pFilter->Binarize(127);
    if (g_pView)
        g_pView->UpdateBitmap(g_pFilter);
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CMainFrame::OnShowMatrix() {
    if (g_pFilter)
        g_pFilter->ShowMatrix();
}

void CMainFrame::OnCloseImage() {
    if (g_pView)
        g_pView->GetDocument()->DeleteContents();
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CMainFrame::OnEditUndo() {
    m_strLoadReason = "Neu geladen (Rückgängig)";
    ReloadImage();
}

void CMainFrame::OnSettings() {
    if (!g_pFilter)
        return;
    if (!m_pPropDlg) {
        m_pPropDlg = new CPropDlg(g_pFilter, g_pFilter->m_dFactor, nullptr);
        m_pPropDlg->Create(IDD_PROPDLG);
    }
    m_pPropDlg->ShowWindow(SW_SHOW);
}

// ---------------------------------------------------------------------------------------------
// Beyond the original menu

namespace {

// The shown bitmap as a file can hold it: 8 and 24 bits as they are; other depths as 24 bits of
// the colours on the screen (the writer knows no other depth).
vorlix::Dib ExportableCopy(const vorlix::Dib& shown) {
    if (shown.bitsPerPixel == 8 || shown.bitsPerPixel == 24)
        return shown;
    vorlix::Dib dib;
    dib.width = shown.width;
    dib.height = shown.height;
    dib.bitsPerPixel = 24;
    const std::size_t nStride = dib.Stride();
    dib.bits.assign(nStride * static_cast<std::size_t>(dib.height), 0);
    for (int r = 0; r < dib.height; ++r) {
        for (int c = 0; c < dib.width; ++c) {
            const std::uint32_t argb = shown.PixelArgb(r, c);
            BYTE* pPixel = &dib.bits[static_cast<std::size_t>(r) * nStride + static_cast<std::size_t>(c) * 3];
            pPixel[0] = static_cast<BYTE>(argb & 0xFF);
            pPixel[1] = static_cast<BYTE>((argb >> 8) & 0xFF);
            pPixel[2] = static_cast<BYTE>((argb >> 16) & 0xFF);
        }
    }
    return dib;
}

} // namespace

void CMainFrame::OnUpdateExportImage(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = g_pView ? g_pView->GetDocument() : nullptr;
    pCmdUI->Enable(pDoc && pDoc->GetBitmapHandle());
}

void CMainFrame::OnExportImage() {
    CVorlixDoc* pDoc = g_pView ? g_pView->GetDocument() : nullptr;
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    // A name beside the opened file, which is never written.
    const std::filesystem::path opened(pDoc->m_strImagePath.str());
    CString strName((opened.parent_path() / (opened.stem().string() + "-export.bmp")).string());
    if (!AfxGetApp()->DoPromptFileName(strName, IDS_EXPORT_TITLE, 0, FALSE, nullptr))
        return;
    if (vorlix::NamesSameFile(strName.str(), pDoc->m_strImagePath.str())) {
        AfxMessageBox("Das geöffnete Bild wird nie überschrieben. Bitte einen anderen Namen wählen.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto error = vorlix::bmp::WriteFileAtomic(strName.str(), ExportableCopy(*pDoc->GetBitmapHandle()));
    if (error != vorlix::bmp::BmpError::None) {
        CString strMessage;
        strMessage.Format("Das Bild konnte nicht nach %s geschrieben werden: %s", strName.GetString(),
                          vorlix::bmp::BmpErrorText(error));
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnRechenweg() {
    if (!m_pRechenwegDlg) {
        m_pRechenwegDlg = new CRechenwegDlg;
        m_pRechenwegDlg->Create(IDD_RECHENWEG);
    }
    // The settings dialog's positions are the presets of brightness and contrast.
    if (m_pPropDlg && m_pPropDlg->m_sliderBrightness.GetSafeHwnd())
        m_pRechenwegDlg->PresetBrightnessContrast(m_pPropDlg->m_sliderBrightness.GetPos(),
                                                  m_pPropDlg->m_sliderContrast.GetPos());
    m_pRechenwegDlg->Recompute();
    m_pRechenwegDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::OnHistogram() { CHistogramWnd::Show(this); }

void CMainFrame::OnProtokoll() {
    if (!m_pProtokollDlg) {
        m_pProtokollDlg = new CProtokollDlg(m_commandLog);
        m_pProtokollDlg->Create(IDD_PROTOKOLL);
    }
    m_pProtokollDlg->Refresh();
    m_pProtokollDlg->ShowWindow(SW_SHOW);
}
