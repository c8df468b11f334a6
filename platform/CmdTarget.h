#pragma once
// Message maps and command routing.
//
// A class that handles commands or window messages declares DECLARE_MESSAGE_MAP() and defines its
// map with BEGIN_MESSAGE_MAP(Class, Base) ... END_MESSAGE_MAP(). Each entry binds a message (and for
// WM_COMMAND a notification code and an id or id range) to a member function; handlers are named
// with a pointer to member: ON_COMMAND(ID_APP_ABOUT, &CMyApp::OnAppAbout). Look-up walks the class's
// own map first, then its base class's map, and so on: a derived class's entry wins.
//
// Entries are small thunks made from captureless lambdas in the class's own scope, so a handler
// may be private and a signature mismatch fails to compile.

#include "platform/Object.h"
#include "platform/String.h"
#include "platform/WinDef.h"

class CCmdTarget;
class CCmdUI;

// Calls one handler. For WM_COMMAND entries the result says whether the command was handled
// (always TRUE except for the _EX variants); for other messages it is the message's result.
using AFX_PMSG_THUNK = LRESULT (*)(CCmdTarget* pTarget, UINT nID, WPARAM wParam, LPARAM lParam,
                                   void* pExtra);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_CREATE, ...; 0 ends the map
    UINT nCode;     // WM_COMMAND: CN_COMMAND (= BN_CLICKED), CN_UPDATE_COMMAND_UI, EN_CHANGE, ...
    UINT nID;       // first command or control id
    UINT nLastID;   // last id of a range (nID for a single entry)
    AFX_PMSG_THUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when asked only whether a handler exists (the handler is then not called).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

#define DECLARE_MESSAGE_MAP()                                                                     \
protected:                                                                                        \
    static const AFX_MSGMAP* GetThisMessageMap();                                                 \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                             \
        using ThisClass = theClass;                                                               \
        using TheBaseClass = baseClass;                                                           \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                         \
        {0, 0, 0, 0, nullptr}};                                                                   \
        static_assert(sizeof(ThisClass) > 0);                                                     \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                       \
    }

#define AFX_THUNK_ARGS_ CCmdTarget *pThunkTarget_, [[maybe_unused]] UINT nThunkID_,                \
                        [[maybe_unused]] WPARAM wThunkParam_, [[maybe_unused]] LPARAM lThunkParam_, \
                        [[maybe_unused]] void *pThunkExtra_
#define AFX_THIS_ static_cast<ThisClass*>(pThunkTarget_)

// void memberFxn()
#define ON_COMMAND(id, memberFxn)                                                                 \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                        \
     [](AFX_THUNK_ARGS_) -> LRESULT { (AFX_THIS_->*(memberFxn))(); return TRUE; }},

// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                   \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),                    \
     [](AFX_THUNK_ARGS_) -> LRESULT { (AFX_THIS_->*(memberFxn))(nThunkID_); return TRUE; }},

// BOOL memberFxn(UINT nID): FALSE lets routing go on to the next target.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),                    \
     [](AFX_THUNK_ARGS_) -> LRESULT { return (AFX_THIS_->*(memberFxn))(nThunkID_); }},

// void memberFxn(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                       \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),              \
     [](AFX_THUNK_ARGS_) -> LRESULT {                                                             \
         (AFX_THIS_->*(memberFxn))(static_cast<CCmdUI*>(pThunkExtra_)); return TRUE; }},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                         \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast),          \
     [](AFX_THUNK_ARGS_) -> LRESULT {                                                             \
         (AFX_THIS_->*(memberFxn))(static_cast<CCmdUI*>(pThunkExtra_)); return TRUE; }},

// Control notifications: void memberFxn(). A control reports through its parent's OnCommand with
// MAKEWPARAM(id, code); see CWnd::OnCommand.
#define ON_CONTROL(code, id, memberFxn)                                                           \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),           \
     [](AFX_THUNK_ARGS_) -> LRESULT { (AFX_THIS_->*(memberFxn))(); return TRUE; }},
// void memberFxn(UINT nID), for the controls id..idLast.
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                             \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast),       \
     [](AFX_THUNK_ARGS_) -> LRESULT { (AFX_THIS_->*(memberFxn))(nThunkID_); return TRUE; }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// Window messages, bound to the handler of the usual name in the class.
// int OnCreate(LPCREATESTRUCT)
#define ON_WM_CREATE()                                                                            \
    {WM_CREATE, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                         \
         return AFX_THIS_->OnCreate(static_cast<LPCREATESTRUCT>(pThunkExtra_)); }},
// void OnDestroy()
#define ON_WM_DESTROY()                                                                           \
    {WM_DESTROY, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT { AFX_THIS_->OnDestroy(); return 0; }},
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER()                                                                             \
    {WM_TIMER, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                          \
         AFX_THIS_->OnTimer(static_cast<UINT_PTR>(wThunkParam_)); return 0; }},
// void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar): a trackbar the user moved (the
// layer has no scroll bar controls, so pScrollBar is always the trackbar's window).
#define ON_WM_HSCROLL()                                                                           \
    {WM_HSCROLL, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                        \
         AFX_THIS_->OnHScroll(LOWORD(wThunkParam_), HIWORD(wThunkParam_),                          \
                              CWnd::FromHandle(reinterpret_cast<HWND>(lThunkParam_)));            \
         return 0; }},
// void OnPaint()
#define ON_WM_PAINT()                                                                             \
    {WM_PAINT, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT { AFX_THIS_->OnPaint(); return 0; }},
// void OnClose()
#define ON_WM_CLOSE()                                                                             \
    {WM_CLOSE, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT { AFX_THIS_->OnClose(); return 0; }},
// void OnMouseMove(UINT nFlags, CPoint point), point in client coordinates
#define ON_WM_MOUSEMOVE()                                                                         \
    {WM_MOUSEMOVE, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                      \
         AFX_THIS_->OnMouseMove(static_cast<UINT>(wThunkParam_),                                  \
                                CPoint(GET_X_LPARAM(lThunkParam_), GET_Y_LPARAM(lThunkParam_)));  \
         return 0; }},
// void OnLButtonDown(UINT nFlags, CPoint point)
#define ON_WM_LBUTTONDOWN()                                                                       \
    {WM_LBUTTONDOWN, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                    \
         AFX_THIS_->OnLButtonDown(static_cast<UINT>(wThunkParam_),                                \
                                  CPoint(GET_X_LPARAM(lThunkParam_), GET_Y_LPARAM(lThunkParam_))); \
         return 0; }},
// void OnLButtonUp(UINT nFlags, CPoint point): the button let go, also beyond the client area
// when it went down inside it (a drag).
#define ON_WM_LBUTTONUP()                                                                         \
    {WM_LBUTTONUP, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                      \
         AFX_THIS_->OnLButtonUp(static_cast<UINT>(wThunkParam_),                                  \
                                CPoint(GET_X_LPARAM(lThunkParam_), GET_Y_LPARAM(lThunkParam_)));  \
         return 0; }},
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags): nChar a virtual key (VK_LEFT, 'A', ...).
// A handler that leaves a key to the window's default calls CWnd::OnKeyDown with it.
#define ON_WM_KEYDOWN()                                                                           \
    {WM_KEYDOWN, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                        \
         AFX_THIS_->OnKeyDown(static_cast<UINT>(wThunkParam_),                                    \
                              static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lThunkParam_))), \
                              static_cast<UINT>(HIWORD(static_cast<std::uintptr_t>(lThunkParam_)))); \
         return 0; }},
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt), pt in client coordinates as for the
// other pointer messages. A handler that leaves the wheel to the window's default (a scroll view
// scrolls) returns CWnd::OnMouseWheel's answer.
#define ON_WM_MOUSEWHEEL()                                                                        \
    {WM_MOUSEWHEEL, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                                     \
         return AFX_THIS_->OnMouseWheel(                                                          \
             static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(wThunkParam_))),                \
             static_cast<short>(HIWORD(static_cast<std::uintptr_t>(wThunkParam_))),               \
             CPoint(GET_X_LPARAM(lThunkParam_), GET_Y_LPARAM(lThunkParam_))); }},
// void OnMouseLeave()
#define ON_WM_MOUSELEAVE()                                                                        \
    {WM_MOUSELEAVE, 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT { AFX_THIS_->OnMouseLeave(); return 0; }},
// Any other message: LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                            \
    {static_cast<UINT>(message), 0, 0, 0, [](AFX_THUNK_ARGS_) -> LRESULT {                         \
         return (AFX_THIS_->*(memberFxn))(wThunkParam_, lThunkParam_); }},

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // Offers command nID with notification nCode to this target's map. With pHandlerInfo set, only
    // says whether a handler exists. Command targets that route further (frame, view) override it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor; calls nest, each Begin needs its End.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry of this object's maps for the message, code and id, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Runs the map's handler for a command (CN_COMMAND or a control notification) or an update
    // (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI*). TRUE when a handler took it.
    BOOL DispatchCmdMsg(UINT nID, UINT nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

private:
    int m_nWaitCursors = 0;
};

// The user-interface state of one command in one place (a menu item, a bar button, a status
// pane). Update handlers receive it; the layer's places derive from it.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;     // position in its menu or bar
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's route for an update handler. Unless that handler called Enable, and with
    // bDisableIfNoHndler, the command is enabled when some target on the route handles it and
    // disabled otherwise. TRUE when there was an update handler.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// A CCmdUI that only records what the update asked for (used to test whether a command runs).
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    CString m_strText;
    BOOL m_bTextSet = FALSE;
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;
};
