#pragma once
// The Rechenweg: the worked arithmetic of one pixel. First choice, "the last step": how the pixel
// got the value the picture shows, the last step that changed pixels worked out on the picture
// as it was before that step, with the arguments it ran with. Second choice, "the next command":
// what an operation of the table would compute if it ran now, on the picture as it is. It
// follows the document: a new picture or new pixels are explained again once the command is
// done, and a click on the picture chooses the pixel.

#include "app/VorlixDoc.h"
#include "platform/Afx.h"

#include <memory>
#include <string>
#include <vector>

// Modeless; the frame makes it on first use, hides it on close and destroys it with itself.
class CArithmeticDlg : public CDialog, public CPictureListener {
public:
    explicit CArithmeticDlg(CVorlixDoc& doc);
    ~CArithmeticDlg() override;

    // What it explains: the last step (the first choice, where it starts) or the next command.
    enum class Mode { LastStep, NextCommand };
    void SetMode(Mode mode);
    Mode GetMode() const;

    // The pixel to explain; the fields show it.
    void SetPixel(int r, int c);
    // Explains again with the fields as they are, on the working image as it is now.
    void Recompute();
    // What the window shows now, and the byte it ends with (-1 while it explains nothing).
    CString GetText() const;
    int m_nResult = -1;

    // The settings dialog's brightness and contrast, as presets.
    void PresetBrightnessContrast(int nBrightness, int nContrast);

    void OnPictureChanged(CVorlixDoc& doc) override;
    void OnPixelSelected(CVorlixDoc& doc, int r, int c) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy();
    void OnFieldChange();
    void OnModeChange();
    void OnOperationChosen();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    CVorlixDoc& m_doc;
    CComboBox m_comboMode;
    CComboBox m_comboOperation;
    // The steps the list offers, in its order: each explained row, a window size each for the
    // median; the own kernel is the one used last.
    std::vector<Operation> m_entries;
    CString m_strShown;
    void ShowText(const CString& strText);
    // The step of the chosen operation with the fields' arguments; false (with the reason shown)
    // when a field is not what the operation needs.
    bool ChosenStep(Operation& op);
    // The text of the last step at (r, c) of the working image now.
    void ExplainLastStep(const CFilterClass& now, int r, int c);
    // The last step and the picture before it, made again only when the steps in force changed:
    // from the picture as loaded, or, when steps were only added, by running the new ones on the
    // picture before the last step up to the new last step (so a command costs one more step).
    void UpdateLastStep();
    std::string m_strLoadKey;          // the load and section the steps belong to
    std::vector<std::string> m_words;  // the steps in force, as the Protokoll writes them
    bool m_bHasLastStep = false;
    Operation m_lastStep;
    std::size_t m_nLastStep = 0;       // its place among the steps in force
    std::unique_ptr<CFilterClass> m_pBefore;
};
