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
    // What the bar's own map does not take goes on to its owner, the frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<vorlix::internal::DialogControls> m_pControls;
};
