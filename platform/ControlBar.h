#pragma once
// The base of the frame's bars (toolbar, dialog bars, status bar). A bar is a window inside its
// frame; the frame updates its controls' state whenever the application is idle.

#include "platform/Wnd.h"

class CFrameWnd;

// Bar styles.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // Shown in its frame (the bar, or the rebar band that holds it).
    BOOL IsVisible() const;

    // Brings the state of the bar's controls up to date: each command is asked along pTarget's
    // route (see CCmdUI::DoUpdate). The frame calls this when idle.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    CFrameWnd* m_pDockSite = nullptr;  // the frame the bar belongs to

protected:
    // For a derived bar's Create, once its widget is attached (AttachWidget): registers the bar
    // with pParentWnd's frame and places it there (a toolbar in the top area, a status bar at the
    // bottom, any other widget in a band of its own at the top). FALSE without a frame.
    BOOL AddToFrame(CWnd* pParentWnd);

    DWORD m_dwStyle = 0;
};
