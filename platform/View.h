#pragma once
// Views: a window onto a document, drawn by OnDraw on the screen, on the printer and in the
// print preview. CScrollView adds scrolling over a logical size.

#include "platform/Dc.h"
#include "platform/Wnd.h"

class CDocument;
class CFrameWnd;
struct CCreateContext;

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    BOOL m_bDirect = FALSE;            // print without asking (command line, ID_FILE_PRINT_DIRECT)
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;                  // the page's printable area, in device pixels
    void* m_pPrinter = nullptr;        // the layer's printer while printing
    void* m_pPaintDevice = nullptr;    // a QPagedPaintDevice* where the pages go instead (a PDF made in memory)

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    // Default: repaint the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // Asks for the printer with the print dialog, unless the print is direct or the command line
    // named a printer or a PDF file. FALSE when the user cancels.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT: prints the pages through OnPrint (by default OnDraw),
    // one device pixel per logical unit, no scrolling, pictures stored losslessly in a PDF. A
    // PDF file is made whole in memory and then written atomically (vorlix::WriteFileAtomically).
    // What goes wrong is shown in a box, or, for a print the command line asked for, kept for it.
    void OnFilePrint();
    // ID_FILE_PRINT_PREVIEW: the same pages in a preview window.
    void OnFilePrintPreview();
    void OnNextPaneCmd();
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

private:
    BOOL OnNextPaneCmdEx_(UINT nID);

protected:
    CView();
    ~CView() override;
    void PostNcDestroy() override;  // a view owns itself
    // Prints (or previews) pInfo's pages on the layer's printer (or m_pPaintDevice); used by the
    // two commands. False when the printer cannot start.
    bool PrintPages(CPrintInfo* pInfo);
    // The pages into the PDF file the printer names; empty, or "path: what went wrong".
    CString PrintToPdfFile(CPrintInfo* pInfo);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrameActive = nullptr;  // the frame whose active view this is
    friend class CDocument;
    friend class CFrameWnd;
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const CSize sizeDefault;

    // Scroll range sizeTotal (logical units = pixels in MM_TEXT); page and line steps, where
    // sizeDefault means a tenth of the total and a tenth of the page.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);
    // Called whenever the scroll position changed, however it was moved (scroll bars, wheel,
    // keys, ScrollToPosition, a new scroll size). Default: nothing.
    virtual void OnScrollPositionChanged();

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

protected:
    CScrollView();
    ~CScrollView() override;

    int m_nMapMode = MM_TEXT;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
};
