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
