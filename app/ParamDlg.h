#pragma once
// The parameter dialog: asks for the arguments of any operation, as its row describes them. Each
// argument gets a line: its German label, a field (a decimal comma or point), its unit and range,
// and below it what is wrong with what was typed. It opens with the step's values and, on OK,
// holds the step in m_step. With "Vorschau" on, the
// picture shows the step as the fields stand while the dialog is open (on at first, unless the
// picture has more than 4 megapixels, where each change would keep the student waiting).

#include "engine/Operations.h"
#include "platform/Afx.h"

class CVorlixDoc;

class CParamDlg : public CDialog {
public:
    // The step's kind says which operation, its arguments what the fields show first. pDoc shows
    // the preview; without one there is none.
    CParamDlg(const Operation& step, CVorlixDoc* pDoc, CWnd* pParentWnd = nullptr);

    static constexpr int g_nPreviewId = 1500;
    static constexpr std::size_t g_nPreviewPixels = 4'000'000;

    Operation m_step;

    // The field of argument i, its label and its note (tests find the controls by these ids).
    static int FieldId(std::size_t i) { return 1501 + 3 * static_cast<int>(i); }
    static int NoteId(std::size_t i) { return 1502 + 3 * static_cast<int>(i); }

    bool IsPreviewOn() const { return m_bPreview; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPreview();
    void OnFieldChange(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // Reads every field into step; false (each field's note saying what is wrong when bSay)
    // when one is not a number of its argument.
    bool ReadFields(Operation& step, bool bSay);
    void ShowPreviewState();
    void UpdatePreview();

    const OpRow& m_row;
    CVorlixDoc* m_pDoc;
    bool m_bPreview = false;
    // The first field, selected when the dialog opens so that typing replaces its value.
    CEdit m_editFirst;
};
