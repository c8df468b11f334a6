#pragma once
// The frame window: a top-level window with a menu, accelerators, bars and one view. It routes
// commands view → document → frame → application and keeps the bars' buttons up to date.

#include "platform/AfxRes.h"
#include "platform/ControlBar.h"
#include "platform/Wnd.h"

#include <vector>

class CDocTemplate;
class CDocument;
class CView;

// What a document template hands to a new frame so that it can build its view.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // A top-level frame. rect is the whole window, frame included, as far as the platform knows
    // the frame when the window is made; rectDefault lets the layer choose. The client area of a
    // frame without a view scrolls over what GetDC drew. lpszMenuName is unused (menus come from
    // LoadFrame's resource id).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the title (first field of string nIDResource), menu, accelerators
    // and icon of resource nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    BOOL IsFrameWnd() const override { return TRUE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // Lays out bars and view again now.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // ID_VIEW_TOOLBAR / ID_VIEW_STATUS_BAR: toggles the bar with that id.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // The status bar's message pane: a text, or the prompt of command nID (0: the idle text).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);

    // The prompt of command nID (its string's part before "\n") becomes lpszPrompt, also in the
    // menus and bars already built: for a prompt that names a value that changes.
    void SetCommandPrompt(UINT nID, LPCTSTR lpszPrompt);

    // Brings every bar's buttons up to date (what the idle processing does).
    void OnIdleUpdateCmdUI();

    // Registered by CControlBar::AddToFrame.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Each dropped file is opened in turn, as if chosen in File > Open.
    void OnDropFiles(const CString* pFiles, int nCount) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    UINT m_nIDHelp = 0;

private:
    DWORD m_dwStyle = 0;
    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    struct Private;
    Private* m_pPrivate;
};
