#pragma once
// The controls of dialog templates that the shell addresses through a class of its own.
// A dialog or dialog bar makes a CSliderCtrl for each of its trackbars, so the window that
// GetDlgItem returns for one really is a CSliderCtrl; DDX_Control binds a member object instead.

#include "platform/Wnd.h"

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;

    // The position is kept inside the range: a range that excludes it moves it to the nearer end.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetPos(int nPos);
    int GetPos() const;
};

// A number field with arrows of a dialog template (DlgNumberBox). The value is kept inside the
// range and shown with the given number of decimals, with a decimal point whatever the locale.
class CNumberBox : public CWnd {
    DECLARE_DYNAMIC(CNumberBox)
public:
    CNumberBox() = default;

    void SetRange(double dMin, double dMax);
    // Digits after the point, and how much one click on an arrow adds.
    void SetDecimals(int nDecimals, double dStep);
    void SetValue(double dValue);
    double GetValue() const;
};

// A drop-down list of a dialog template (DlgComboBox). Indices count from 0; CB_ERR is "none".
inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;

    // Appends an entry; returns its index.
    int AddString(LPCTSTR lpszString);
    void ResetContent();
    int GetCount() const;
    // The selected entry, CB_ERR when none is.
    int GetCurSel() const;
    // Selects entry nSelect (-1: none); returns it, or CB_ERR when there is no such entry.
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, CString& rString) const;
};

// An edit control of a dialog template (DlgEdit), bound with DDX_Control, for what SetWindowText
// cannot do cheaply: adding to the end of a long text without setting it all again.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;

    // Selects characters nStartChar up to nEndChar; -1 as the start removes the selection, -1 as
    // the end reaches the end of the text. SetSel(-1, -1) puts the caret at the end.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // Replaces the selection (or inserts at the caret) with the text.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
};
