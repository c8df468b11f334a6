#include "app/VorlixView.h"

#include "app/VorlixDoc.h"

#include <cstdint>

CVorlixView* g_pView = nullptr;

namespace {

constexpr UINT g_nRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

} // namespace

IMPLEMENT_DYNCREATE(CVorlixView, CScrollView)

BEGIN_MESSAGE_MAP(CVorlixView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CVorlixView::CVorlixView() {
    g_pView = this;
    SetScrollSizes(MM_TEXT, CSize(0, 0), sizeDefault, sizeDefault);
}

CVorlixView::~CVorlixView() {
    if (g_pView == this)
        g_pView = nullptr;
}

CVorlixDoc* CVorlixView::GetDocument() const {
    ASSERT(m_pDocument == nullptr || m_pDocument->IsKindOf(RUNTIME_CLASS(CVorlixDoc)));
    return static_cast<CVorlixDoc*>(m_pDocument);
}

BOOL CVorlixView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }

void CVorlixView::AssertValid() const { CScrollView::AssertValid(); }

void CVorlixView::Dump(CDumpContext& dc) const { CScrollView::Dump(dc); }

void CVorlixView::OnUpdate(CView*, LPARAM lHint, CObject*) {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || (lHint != CVorlixDoc::g_nHintNewPicture && lHint != CVorlixDoc::g_nHintPixels))
        return;
    // A closed picture keeps the scroll size of the last one.
    if (lHint == CVorlixDoc::g_nHintNewPicture && pDoc->GetBitmapHandle()) {
        BITMAP bm;
        pDoc->GetBitmapInfo(&bm);
        SetScrollSizes(MM_TEXT, CSize(bm.bmWidth, bm.bmHeight), sizeDefault, sizeDefault);
    }
    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->RecalcLayout(TRUE);
        pFrame->RedrawWindow(nullptr, nullptr, g_nRedrawNow);
    }
}

void CVorlixView::OnDraw(CDC* pDC) {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC)) {
        TRACE0("DCMem.CreateCompatibleDC failed\n");
        return;
    }
    pDoc->SelectBitmap(&dcMem);
    BITMAP bm;
    pDoc->GetBitmapInfo(&bm);
    if (!pDC->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcMem, 0, 0, SRCCOPY))
        TRACE0("BitBlt failed\n");
    pDoc->RestoreBitmap(&dcMem);
    dcMem.DeleteDC();
}

BOOL CVorlixView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CVorlixView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CVorlixView::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CVorlixView::PixelAt(CPoint point, int& r, int& c) const {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return false;
    const CPoint scroll = GetScrollPosition();
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    c = point.x + scroll.x;
    r = point.y + scroll.y;
    return r >= 0 && r < dib.height && c >= 0 && c < dib.width;
}

void CVorlixView::OnMouseMove(UINT, CPoint point) {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return;
    int r = 0;
    int c = 0;
    if (!PixelAt(point, r, c)) {
        OnMouseLeave();
        return;
    }
    // Read from the shown bitmap itself: one pixel, no repaint.
    const vorlix::Dib& dib = *GetDocument()->GetBitmapHandle();
    CString text;
    if (dib.bitsPerPixel == 8) {
        text.Format("Zeile %d, Spalte %d: Grauwert %d", r, c,
                    dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
    } else {
        const std::uint32_t argb = dib.PixelArgb(r, c);
        text.Format("Zeile %d, Spalte %d: Farbe %u, %u, %u", r, c, (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu,
                    argb & 0xFFu);
    }
    pFrame->SetMessageText(text);
    m_bShowingPixel = true;
}

void CVorlixView::OnLButtonDown(UINT, CPoint point) {
    int r = 0;
    int c = 0;
    if (PixelAt(point, r, c))
        GetDocument()->SelectPixel(r, c);
}

void CVorlixView::OnMouseLeave() {
    if (!m_bShowingPixel)
        return;
    m_bShowingPixel = false;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}
