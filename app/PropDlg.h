#pragma once
// The modeless settings dialog "Faltmatrix": the filters' multiplier, binarisation with a chosen
// threshold, and brightness and contrast. It asks the document for all three, so it always acts
// on the document's current working image.

#include "platform/Afx.h"

class CVorlixDoc;

class CPropDlg : public CDialog {
public:
    CPropDlg(CVorlixDoc& doc, double dMultiplier, CWnd* pParent = nullptr);

    // Shows the multiplier in force in the field (when the dialog is shown again, and whenever
    // another one comes into force). Without bForce a number the user is typing stays, until
    // it is taken or the dialog is shown again.
    void ShowMultiplier(double dMultiplier, bool bForce = true);

    CSliderCtrl m_sliderContrast;
    CSliderCtrl m_sliderBrightness;
    CSliderCtrl m_sliderThreshold;
    double m_dMultiplier;
    int m_nThreshold = 0;
    int m_nContrast = 0;
    int m_nBrightness = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // OK takes the typed multiplier and closes, "Anwenden" takes it and leaves the dialog open;
    // what is not a number is said beside the field, and the dialog stays.
    void OnOkButton();
    void OnApplyMultiplier();
    void OnChangeFactor();
    void OnUpdateThreshold();
    void OnUpdateGainOffset();
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);

    DECLARE_MESSAGE_MAP()

private:
    // Reads the field into the multiplier in force; false (said beside the field) when it holds
    // no number.
    bool ApplyMultiplier();
    // The captions of the three sliders with their positions.
    void ShowSliderValues();
    CVorlixDoc& m_doc;
    // The field holds what the user typed since it was last set or taken.
    bool m_bTyped = false;
};
