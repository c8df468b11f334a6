#pragma once
// The view: shows and prints the document's bitmap, and is the bridge between the bitmap and
// the working image (CreateFilter builds it from the pixels, UpdateBitmap writes it back).

#include "platform/Afx.h"

class CFilterClass;
class CVorlixDoc;

class CVorlixView : public CScrollView {
    DECLARE_DYNCREATE(CVorlixView)
protected:
    CVorlixView();

public:
    ~CVorlixView() override;

    CVorlixDoc* GetDocument() const;

    // The working image of the document's bitmap: g_pFilter when there is one, else a new one
    // built from the bitmap's pixel rows (null without a bitmap, or when the bitmap cannot be
    // processed: wider than the working image holds, or too big for memory).
    CFilterClass* CreateFilter();
    // Writes the working image's current plane into the bitmap's scan lines (padding bytes
    // kept) and repaints the frame before returning. Does nothing for null.
    void UpdateBitmap(CFilterClass* pFilter);

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The grey value under the pointer in the status bar's message pane; a click hands the
    // pixel to the Rechenweg.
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

// The one view.
extern CVorlixView* g_pView;
