#pragma once
// The base window. A CWnd wraps one Qt widget (see platform/internal/WndImpl.h); the shell sees
// only the Win32-shaped members below. Messages reach a window through SendMessage, which runs
// WindowProc: WM_COMMAND goes to OnCommand and command routing, every other message to the
// window's message map, and what no map entry takes to DefWindowProc.
//
// Controls notify their parent with
//     pParent->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(hWndCtrl));
// which reaches ON_BN_CLICKED / ON_EN_CHANGE / ON_CONTROL entries of the parent's map (and the
// rest of the parent's command route).

#include "platform/CmdTarget.h"
#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/WinDef.h"

#include <memory>

class CDC;
class CFrameWnd;
class CWndImpl;
namespace vorlix::internal {
struct WndAccess;
}

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The pixel density of the screen the window is on, in dots per inch: USER_DEFAULT_SCREEN_DPI
// (96) where one logical pixel is one screen pixel, 192 on a screen that shows two for each.
UINT GetDpiForWindow(HWND hWnd);

// Where the pointer is, in screen coordinates.
BOOL GetCursorPos(LPPOINT lpPoint);

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    // The window's handle, null while the object has no window.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    // A plain child (or, without parent, top-level) window that paints what GetDC drew into it.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    // Sends WM_DESTROY to the window and then to its child windows, destroys them, and calls
    // PostNcDestroy of each (which deletes objects that own themselves).
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    // RDW_INVALIDATE schedules a repaint; RDW_UPDATENOW paints before returning.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    // The child window (at any depth below this one, nearest first) with the id, or null.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    // The nearest frame window above this one (not this window itself).
    CFrameWnd* GetParentFrame() const;
    virtual BOOL IsFrameWnd() const { return FALSE; }

    // The client area as it shows (for one that scrolls, the visible part).
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    // A point of the screen in client coordinates (for a client area that scrolls, counted from
    // the top left of what shows, as GetClientRect).
    void ScreenToClient(LPPOINT lpPoint) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    // Moves (x, y) and sizes (cx, cy) the window, as MoveWindow does, unless nFlags says
    // SWP_NOMOVE or SWP_NOSIZE; the z-order never changes here. A window of a fixed size (a
    // dialog) takes the new size as its fixed size.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    CWnd* SetFocus();

    // Timers arrive as WM_TIMER (or call lpfnTimer), also while a modal box or dialog runs.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // A device context for the client area. What is drawn stays in the window's retained image,
    // also beyond the client area, so the window shows it again whenever it repaints (and when it
    // grows). Several may be out at once. Give each back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message; it is sent from the event loop unless the window is gone by then.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Enables or disables every push button below this window by its command's state along
    // pTarget's route (CCmdUI::DoUpdate); dialog bars use it for their idle update.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A key press (WM_KEYDOWN, wParam the virtual key) on its way to the focused window is
    // offered first to that window and then to each window above it up to its top-level window;
    // the first that returns TRUE takes it, and the focused window never sees it. Default FALSE.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called once the window is gone. Windows that own themselves delete themselves here.
    virtual void PostNcDestroy();
    // Files dropped on a window that accepts them (DragAcceptFiles).
    virtual void OnDropFiles(const CString* pFiles, int nCount);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnPaint();
    // The pointer over the client area (every window's client area reports it, without
    // TrackMouseEvent: leaving it always sends WM_MOUSELEAVE). Defaults do nothing. From a
    // WM_LBUTTONDOWN to its WM_LBUTTONUP the window has the pointer to itself, as after
    // SetCapture: the moves of a drag (MK_LBUTTON) and the release come to it also beyond its
    // client area, at points that may be negative or past its size.
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseLeave();
    // A key pressed while the window has the focus (a plain window takes the focus when it is
    // made with WS_TABSTOP, a scroll view's client area always). These defaults leave the key or
    // the wheel to the window's own handling (a scroll view scrolls); a handler calls them for
    // what it does not take.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    DECLARE_MESSAGE_MAP()

private:
    friend class CWndImpl;
    friend struct vorlix::internal::WndAccess;
    std::unique_ptr<CWndImpl> m_pImpl;
};
