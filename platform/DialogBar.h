#pragma once
// A dialog template as a control bar: the template's controls in a strip that the frame hosts
// (in a rebar band, for instance). Its push buttons send their command to the frame, which routes
// it like a menu command, and the frame's idle update enables each button whose command has a
// handler on the route and disables the others.

#include "platform/ControlBar.h"

#include <memory>

namespace vorlix::internal {
class DialogControls;
}

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // Builds the bar from template nIDTemplate as a child of the frame pParentWnd, with bar style
    // nStyle (CBRS_...) and window id nID. FALSE when the template is missing or there is no frame.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // With CBRS_TOOLTIPS a control whose id has a string shows the part after "\n" as its
    // tooltip; with CBRS_FLYBY the part before it in the status bar while the pointer rests on it.
    void SetBarStyle(DWORD dwStyle) override;
    // What the bar's own map does not take goes on to its owner, the frame: commands and control
    // notifications, and the moves of its trackbars (WM_HSCROLL).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

public:

private:
    std::unique_ptr<vorlix::internal::DialogControls> m_pControls;
};
