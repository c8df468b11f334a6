#pragma once
// Dialogs built from templates (DialogTemplate.h), modal or modeless, and the data exchange
// between their controls and the dialog's members.
//
// A dialog's buttons send BN_CLICKED and its edits EN_CHANGE (only for the user's own edits) as
// WM_COMMAND to the dialog's message map. CDialog's own map sends IDOK to OnOK and IDCANCEL to
// OnCancel; Enter presses the default button, Escape and the close box send IDCANCEL. A modal
// dialog ends with EndDialog; a modeless one is hidden by it and lives on, controls and all,
// until DestroyWindow.

#include "platform/Wnd.h"
#include "platform/core/MessageBox.h"

#include <functional>
#include <memory>

class CDialogImpl;

// One run of DoDataExchange: the direction and the control last prepared, which Fail gives the
// focus back to.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control with the id, remembered for Fail; a missing control fails the exchange.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Stops the exchange: the last control prepared gets the focus, an edit with its text
    // selected, and UpdateData returns FALSE.
    [[noreturn]] void Fail();
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // A modeless dialog from the template; shown at once when the template says WS_VISIBLE.
    // Without a parent, the application's main window owns it.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Runs the dialog until EndDialog; returns its result (IDOK, IDCANCEL, ...), -1 when the
    // dialog could not be created. The window is destroyed before it returns.
    virtual int DoModal();
    void EndDialog(int nResult);

    // Dialog units to pixels of the dialog's client area, as its template's controls are placed
    // (for a window the dialog makes itself in OnInitDialog).
    void MapDialogRect(LPRECT lpRect) const;

    // Runs DoDataExchange; FALSE when a control's text did not read (the user was told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // After the controls exist and before the dialog shows: fills the controls from the members
    // (UpdateData(FALSE)). TRUE lets the dialog give the focus to its first control.
    virtual BOOL OnInitDialog();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Defaults: OK reads the controls and, if they read, ends the dialog with IDOK; Cancel ends
    // it with IDCANCEL (for a modeless dialog: hides it).
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend class CDialogImpl;
    friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
    BOOL CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool bModal);
    std::unique_ptr<CDialogImpl> m_pDlgImpl;
};

// Edit text <-> value. Numbers are written with up to 15 significant digits and must read back
// whole (blanks around them allowed); a text that does not read shows the framework's message
// (MB_ICONEXCLAMATION) and fails the exchange, leaving the member as it was.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// After the DDX_Text of an int: a value outside nMin..nMax shows the framework's range message
// (string 61714 with the limits, MB_ICONEXCLAMATION) and fails the exchange at that edit.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax);
// Trackbar position <-> value.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Binds a member object to the control (once), so that the member answers for it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The test seam of DoModal: the hook receives each modal dialog once it shows, inside its modal
// loop, and answers it (presses its buttons, types, sends keys). A dialog still open when the
// hook returns is cancelled, so a test never blocks. An empty hook restores normal running.
// Returns the previous hook.
using DoModalHook = std::function<void(CDialog* pDlg)>;
DoModalHook AfxSetDoModalHook(DoModalHook hook);
