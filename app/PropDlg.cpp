/*
 * The settings dialog's handlers: it sets up the three sliders, writes their positions (and the
 * contrast gain) into their captions, reads the typed multiplier and sends binarisation and
 * brightness/contrast steps to the document. The m_bTyped flag is shared by the field's handlers.
 * Typing sets it, so that an unforced ShowMultiplier leaves the field alone. ApplyMultiplier
 * clears it once the text parses and hands the value to the document. The two update buttons build
 * an Operation from DefaultStep and fill its arguments from the sliders' current positions.
 */
#include "app/PropDlg.h"

#include "app/Resource.h"
#include "app/TypedNumber.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A slider's range and the position it starts at.
struct SliderSetup {
    int nMin;
    int nMax;
    int nStart;
};
// Covers every grey level, 0 to 255.
constexpr SliderSetup g_threshold{0, 255, g_nDefaultThreshold};
// Position c gives the gain 127 / (255 - c).
constexpr SliderSetup g_contrast{g_nContrastMin, g_nContrastMax, g_nContrastStart};
// The offset.
constexpr SliderSetup g_brightness{g_nBrightnessMin, g_nBrightnessMax, g_nBrightnessStart};

// TRUE redraws the slider with its new range before the position is set.
void Setup(CSliderCtrl& slider, const SliderSetup& setup) {
    slider.SetRange(setup.nMin, setup.nMax, TRUE);
    slider.SetPos(setup.nStart);
}

constexpr const char* g_pszMultiplierHint = "(auf 0 setzen, falls Standardwerte benutzt werden sollen)";
constexpr const char* g_pszMultiplierWrong =
    "Das ist keine Zahl: bitte z. B. 0.5 oder 0,5 eingeben (0 für die Standardwerte).";

} // namespace

BEGIN_MESSAGE_MAP(CPropDlg, CDialog)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDOK, &CPropDlg::OnOkButton)
    ON_BN_CLICKED(IDC_APPLY_MULTIPLIER, &CPropDlg::OnApplyMultiplier)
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
    // The sliders are set up only once DDX_Control, run from CDialog::OnInitDialog, has attached
    // them to their windows.
    if (m_sliderThreshold.GetSafeHwnd()) {
        Setup(m_sliderThreshold, g_threshold);
        Setup(m_sliderContrast, g_contrast);
        Setup(m_sliderBrightness, g_brightness);
    }
    ShowSliderValues();
    return TRUE;
}

void CPropDlg::ShowMultiplier(double dMultiplier, bool bForce) {
    // Unforced, a number the user is typing stays in the field.
    if (m_bTyped && !bForce)
        return;
    m_bTyped = false;
    m_dMultiplier = dMultiplier;
    if (CWnd* pEdit = GetDlgItem(IDC_MULTIPLIER))
        pEdit->SetWindowText(CCommandLog::Number(dMultiplier).c_str());
    if (CWnd* pNote = GetDlgItem(IDC_MULTIPLIER_NOTE))
        pNote->SetWindowText(g_pszMultiplierHint);
}

void CPropDlg::OnHScroll(UINT, UINT, CWnd*) { ShowSliderValues(); }

// The captions are written only while the sliders have windows.
void CPropDlg::ShowSliderValues() {
    if (!m_sliderThreshold.GetSafeHwnd())
        return;
    CString text;
    text.Format("Schwellwert: %d", m_sliderThreshold.GetPos());
    GetDlgItem(IDC_THRESHOLD_CAPTION)->SetWindowText(text);
    text.Format("Helligkeit: %d", m_sliderBrightness.GetPos());
    GetDlgItem(IDC_BRIGHTNESS_CAPTION)->SetWindowText(text);
    const int nContrast = m_sliderContrast.GetPos();
    // An infinite gain gets words instead of a number. By the rule at g_contrast, position 128
    // gives 127 / 127 = 1.
    const double dGain = ContrastGain(nContrast);
    if (std::isinf(dGain))
        text.Format("Kontrast: %d (Verstärkung unendlich)", nContrast);
    else
        text.Format("Kontrast: %d (Verstärkung %s)", nContrast, CCommandLog::Number(dGain).c_str());
    GetDlgItem(IDC_CONTRAST_CAPTION)->SetWindowText(text);
}

bool CPropDlg::ApplyMultiplier() {
    CWnd* pEdit = GetDlgItem(IDC_MULTIPLIER);
    CWnd* pNote = GetDlgItem(IDC_MULTIPLIER_NOTE);
    if (!pEdit || !pNote)
        return false;
    CString text;
    pEdit->GetWindowText(text);
    double dValue = 0.0;
    // On text that is no number, the multiplier in force and m_bTyped stay as they were, and focus
    // goes back to the field.
    if (!ReadTypedNumber(text, dValue)) {
        pNote->SetWindowText(g_pszMultiplierWrong);
        pEdit->SetFocus();
        return false;
    }
    m_dMultiplier = dValue;
    // The field now shows the multiplier in force, so an unforced ShowMultiplier may replace it
    // again.
    m_bTyped = false;
    pNote->SetWindowText(g_pszMultiplierHint);
    m_doc.SetFactor(m_dMultiplier);
    return true;
}

void CPropDlg::OnOkButton() {
    // Closed (hidden: the next command shows it again) once the multiplier is taken; what is not
    // a number keeps it open with the reason beside the field.
    if (ApplyMultiplier())
        EndDialog(IDOK);
}

void CPropDlg::OnApplyMultiplier() { ApplyMultiplier(); }

// Typing takes effect with OK or "Anwenden"; until then the field may be half a number ("0," on the way to
// "0,5") without a word.
void CPropDlg::OnChangeFactor() {
    // Marks the field as the user's and puts back the hint, so an earlier error text disappears as
    // soon as the user types.
    m_bTyped = true;
    if (CWnd* pNote = GetDlgItem(IDC_MULTIPLIER_NOTE))
        pNote->SetWindowText(g_pszMultiplierHint);
}

void CPropDlg::OnUpdateThreshold() {
    Operation op = DefaultStep(OpKind::Binarize);
    // The threshold is read from the slider itself, not from m_nThreshold, because no data
    // exchange runs first. The other arguments keep DefaultStep's values.
    op.adArg[0] = m_sliderThreshold.GetPos();
    m_doc.Apply(op);
}

void CPropDlg::OnUpdateGainOffset() {
    Operation op = DefaultStep(OpKind::BrightnessContrast);
    // Argument 0 is the brightness offset and argument 1 the raw contrast position, not its gain.
    op.adArg[0] = m_sliderBrightness.GetPos();
    op.adArg[1] = m_sliderContrast.GetPos();
    m_doc.Apply(op);
}
