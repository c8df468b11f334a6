#include "app/PropDlg.h"

#include "app/Resource.h"
#include "app/VorlixDoc.h"

namespace {

struct SliderSetup {
    int nMin;
    int nMax;
    int nStart;
};
constexpr SliderSetup g_threshold{0, 255, g_nDefaultThreshold};
// Position c gives the gain 127 / (255 - c).
constexpr SliderSetup g_contrast{g_nContrastMin, g_nContrastMax, g_nContrastStart};
// The offset.
constexpr SliderSetup g_brightness{g_nBrightnessMin, g_nBrightnessMax, g_nBrightnessStart};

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

CPropDlg::CPropDlg(CVorlixDoc& doc, double dMultiplier, CWnd* pParent)
    : CDialog(IDD_PROPDLG, pParent), m_dMultiplier(dMultiplier), m_doc(doc) {}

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
        Setup(m_sliderThreshold, g_threshold);
        Setup(m_sliderContrast, g_contrast);
        Setup(m_sliderBrightness, g_brightness);
    }
    return TRUE;
}

void CPropDlg::OnOkButton() {
    UpdateData(TRUE);
    // Given to the document only now: the exchange's message box lets timer ticks replace the
    // working image.
    m_doc.SetFactor(m_dMultiplier);
}

void CPropDlg::OnChangeFactor() { OnOkButton(); }

void CPropDlg::OnUpdateThreshold() {
    Operation op = DefaultStep(OpKind::Binarize);
    op.nFirst = m_sliderThreshold.GetPos();
    m_doc.Apply(op);
}

void CPropDlg::OnUpdateGainOffset() {
    Operation op = DefaultStep(OpKind::BrightnessContrast);
    op.nFirst = m_sliderBrightness.GetPos();
    op.nSecond = m_sliderContrast.GetPos();
    m_doc.Apply(op);
}
