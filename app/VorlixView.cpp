#include "app/VorlixView.h"

#include "app/MainFrm.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

CVorlixView* g_pView = nullptr;

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

// Byte buffers for one call, left uninitialised: every byte is written before it is read.
using Buffer = std::unique_ptr<BYTE[]>;
Buffer MakeBuffer(std::size_t nBytes) { return std::make_unique_for_overwrite<BYTE[]>(nBytes); }

std::size_t ScanLineBytes(const BITMAP& bm) {
    return static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(bm.bmHeight);
}

// The bitmap's scan lines, top line first, each bmWidthBytes long.
Buffer ReadScanLines(const CBitmap& bitmap, const BITMAP& bm) {
    Buffer lines = MakeBuffer(ScanLineBytes(bm));
    const DWORD nCopied = bitmap.GetBitmapBits(static_cast<DWORD>(ScanLineBytes(bm)), lines.get());
    std::fill(lines.get() + nCopied, lines.get() + ScanLineBytes(bm), BYTE{0});
    return lines;
}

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

CVorlixView::~CVorlixView() = default;

CVorlixDoc* CVorlixView::GetDocument() const {
    ASSERT(m_pDocument == nullptr || m_pDocument->IsKindOf(RUNTIME_CLASS(CVorlixDoc)));
    return static_cast<CVorlixDoc*>(m_pDocument);
}

BOOL CVorlixView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }

void CVorlixView::AssertValid() const { CScrollView::AssertValid(); }

void CVorlixView::Dump(CDumpContext& dc) const { CScrollView::Dump(dc); }

CFilterClass* CVorlixView::CreateFilter() {
    if (g_pFilter)
        return g_pFilter;
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return nullptr;

    BITMAP bm;
    pDoc->GetBitmapInfo(&bm);
    if (bm.bmWidth > g_nMaxWidth) {
        // The planes hold 1200 columns: the picture is shown, but nothing can work on it.
        AfxMessageBox("Bilder, die breiter als 1200 Pixel sind, können angezeigt, aber nicht "
                      "bearbeitet werden.",
                      MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    try {
        const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
        const std::size_t nStride = static_cast<std::size_t>(bm.bmWidthBytes);
        const Buffer lines = ReadScanLines(pDoc->m_bitmap, bm);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(bm.bmHeight));
        if (bm.bmBitsPixel == 8) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
                std::copy_n(&lines[r * nStride], nWidth, &rows[r * nWidth]);
        }
        CMainFrame::SetWorkingImage(new CFilterClass(bm.bmHeight, bm.bmWidth, rows.get(), &bm));
        return g_pFilter;
    } catch (const std::bad_alloc&) {
        // The planes take 3600 bytes per row whatever the width: a very tall bitmap may not fit.
        AfxMessageBox("Für dieses Bild reicht der Arbeitsspeicher nicht: es wird nur angezeigt.",
                      MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
}

void CVorlixView::UpdateBitmap(CFilterClass* pFilter) {
    if (!pFilter)
        return;
    CVorlixDoc* pDoc = GetDocument();
    CFrameWnd* pFrame = GetParentFrame();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;

    BITMAP bm;
    pDoc->GetBitmapInfo(&bm);
    const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
    const std::size_t nStride = static_cast<std::size_t>(bm.bmWidthBytes);
    Buffer lines;
    if (bm.bmBitsPixel == 8 && nStride == nWidth) {
        // No padding to keep: the pixel rows are the scan lines, whatever they held before.
        lines = MakeBuffer(ScanLineBytes(bm));
        pFilter->CopyOut(lines.get());
    } else {
        lines = ReadScanLines(pDoc->m_bitmap, bm);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(bm.bmHeight));
        pFilter->CopyOut(rows.get());
        if (bm.bmBitsPixel == 8) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
                std::copy_n(&rows[r * nWidth], nWidth, &lines[r * nStride]);
        }
    }
    pDoc->m_bitmap.SetBitmapBits(static_cast<DWORD>(ScanLineBytes(bm)), lines.get());

    if (pFrame) {
        pFrame->RecalcLayout(TRUE);
        pFrame->RedrawWindow(nullptr, nullptr, kRedrawNow);
    }
    CMainFrame::NotifyImageChanged();
}

void CVorlixView::OnUpdate(CView*, LPARAM, CObject*) {
    CVorlixDoc* pDoc = GetDocument();
    CFrameWnd* pFrame = GetParentFrame();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    BITMAP bm;
    pDoc->GetBitmapInfo(&bm);
    SetScrollSizes(MM_TEXT, CSize(bm.bmWidth, bm.bmHeight), sizeDefault, sizeDefault);
    if (pFrame) {
        pFrame->RecalcLayout(TRUE);
        pFrame->RedrawWindow(nullptr, nullptr, kRedrawNow);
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
    auto* pFrame = dynamic_cast<CMainFrame*>(GetParentFrame());
    if (pFrame && PixelAt(point, r, c))
        pFrame->OnPictureClicked(r, c);
}

void CVorlixView::OnMouseLeave() {
    if (!m_bShowingPixel)
        return;
    m_bShowingPixel = false;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}
