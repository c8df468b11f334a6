#include "app/PropDlg.h"

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/VorlixView.h"
#include "engine/FilterClass.h"

#include <string>

namespace {

struct SliderSetup {
    int nMin;
    int nMax;
    int nStart;
};
constexpr SliderSetup kThreshold{0, 255, 127};
constexpr SliderSetup kContrast{1, 256, 127};   // position c gives the gain 127 / (255 - c)
constexpr SliderSetup kBrightness{-127, 128, 0};  // the offset

void Setup(CSliderCtrl& slider, const SliderSetup& setup) {
    slider.SetRange(setup.nMin, setup.nMax, TRUE);
    slider.SetPos(setup.nStart);
}

} // namespace

BEGIN_MESSAGE_MAP(CPropDlg, CDialog)
    ON_BN_CLICKED(IDOK, &CPropDlg::OnOkButton)
    ON_EN_CHANGE(IDC_MULTIPLIER, &CPropDlg::OnChangeFactor)
    ON_BN_CLICKED(IDC_UPDATE_THRESHOLD, &CPropDlg::OnUpdateThreshold)
    ON_BN_CLICKED(IDC_UPDATE_GAIN_OFFSET, &CPropDlg::OnUpdateGainOffset)
END_MESSAGE_MAP()

CPropDlg::CPropDlg(CFilterClass* pFilter, double dMultiplier, CWnd* pParent)
    : CDialog(IDD_PROPDLG, pParent), m_pFilter(pFilter), m_dMultiplier(dMultiplier) {}

void CPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTRAST, m_sliderContrast);
    DDX_Control(pDX, IDC_BRIGHTNESS, m_sliderBrightness);
    DDX_Control(pDX, IDC_THRESHOLD, m_sliderThreshold);
    DDX_Text(pDX, IDC_MULTIPLIER, m_dMultiplier);
    DDX_Slider(pDX, IDC_THRESHOLD, m_nThreshold);
    DDX_Slider(pDX, IDC_CONTRAST, m_nContrast);
    DDX_Slider(pDX, IDC_BRIGHTNESS, m_nBrightness);
}

BOOL CPropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_sliderThreshold.GetSafeHwnd()) {
        Setup(m_sliderThreshold, kThreshold);
        Setup(m_sliderContrast, kContrast);
        Setup(m_sliderBrightness, kBrightness);
    }
    return TRUE;
}

void CPropDlg::OnOkButton() {
    UpdateData(TRUE);
    // Read only now: the exchange's message box lets timer ticks replace the working image.
    if (m_pFilter)
        m_pFilter->m_dFactor = m_dMultiplier;
}

void CPropDlg::OnChangeFactor() { OnOkButton(); }

void CPropDlg::OnUpdateThreshold() {
    if (!m_pFilter)
        return;
    const int nThreshold = m_sliderThreshold.GetPos();
    CMainFrame::RecordCommand("binarize=" + std::to_string(nThreshold));
    m_pFilter->Binarize(nThreshold);
    ShowResult();
}

void CPropDlg::OnUpdateGainOffset() {
    if (!m_pFilter)
        return;
    const int nBrightness = m_sliderBrightness.GetPos();
    const int nContrast = m_sliderContrast.GetPos();
    CMainFrame::RecordCommand("brightness-contrast=" + std::to_string(nBrightness) + "," + std::to_string(nContrast));
    m_pFilter->ApplyBrightnessContrast(nBrightness, nContrast);
    ShowResult();
}

void CPropDlg::ShowResult() {
    if (g_pView)
        g_pView->UpdateBitmap(m_pFilter);
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
