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
    std::vector<OpKind> m_kinds;
};
