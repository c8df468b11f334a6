#pragma once
// The view: shows and prints the document's bitmap, follows it when the document announces a
// change, shows the grey value under the pointer and reports clicks on the picture to the
// document.

#include "platform/Afx.h"

class CVorlixDoc;

class CVorlixView : public CScrollView {
    DECLARE_DYNCREATE(CVorlixView)
protected:
    CVorlixView();

public:
    ~CVorlixView() override;

    CVorlixDoc* GetDocument() const;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    void OnDraw(CDC* pDC) override;
    // A new picture: its size becomes the scroll size. Then, as after new pixels, the frame is laid
    // out and repainted before this returns, so the change is on the screen when the command ends.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The grey value under the pointer in the status bar's message pane; a click chooses the
    // pixel in the document.
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseLeave();

    DECLARE_MESSAGE_MAP()

private:
    // The picture's pixel under a point of the client area (which counts from what shows, so the
    // scroll position is added); false off the picture.
    bool PixelAt(CPoint point, int& r, int& c) const;
    // The message pane shows a pixel's value (and "Bereit" must come back when the pointer leaves).
    bool m_bShowingPixel = false;
};

// The one view while it exists, else null.
extern CVorlixView* g_pView;
