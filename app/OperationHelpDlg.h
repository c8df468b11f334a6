#pragma once
// "Hilfe zur Operation": the help page of an operation (engine/OperationHelp.h), chosen from the
// list of all operations or asked for by F1 on a menu item or bar button.

#include "engine/Operation.h"
#include "platform/Afx.h"

#include <vector>

// Modeless; the frame makes it on first use, hides it on close and destroys it with itself.
class COperationHelpDlg : public CDialog {
public:
    COperationHelpDlg();

    // Shows the page of the operation and selects it in the list.
    void ShowOperation(OpKind kind);
    // The multiplier in force, which a filter's page names and computes its example with; the
    // page shown follows.
    void SetFactor(double dFactor);
    // The page shown now.
    CString GetText() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChoose();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_comboOperation;
    double m_dFactor = 0.0;
    bool m_bShown = false;
    OpKind m_shownKind = OpKind::Factor;
    std::vector<OpKind> m_kinds;
};
