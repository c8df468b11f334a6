#include "app/VorlixView.h"

#include "app/SegmentColours.h"
#include "app/ShownPicture.h"
#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

CVorlixView* g_pView = nullptr;

namespace {

constexpr UINT g_nRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

// The grid: one screen pixel on the pixels' top and left edges, grey on light and dark alike.
constexpr COLORREF g_clrGrid = RGB(128, 128, 128);
// The chosen pixel: a frame of this width around its square.
constexpr COLORREF g_clrSelection = RGB(230, 20, 20);
constexpr int g_nSelectionWidth = 2;
// Away from the default steps (100 %), a page step of a tenth of the picture, at most this.
constexpr int g_nMaxPageStep = 512;
// The most view units a window scrolls over (Qt's largest widget).
constexpr int g_nMaxViewExtent = 16777215;
// The line profile's line: its pixels filled with this colour; from 800 %, where a pixel's
// square is large enough, a frame inside the square (a sixteenth of its side wide, at least one
// screen pixel) with a dark edge, so that the pixel's own grey and its value stay readable.
constexpr COLORREF g_clrProfileLine = RGB(0, 190, 255);
constexpr COLORREF g_clrProfileEdge = RGB(0, 0, 0);
constexpr int g_nFramedFromSquare = 8;
constexpr int g_nFrameShare = 16;
// A grey value is written in black on pixels at least this light, else in white.
constexpr int g_nLightFrom = 128;
// The widest grey value, to see whether the values fit their squares.
constexpr const char* g_pszWidestValue = "255";

// A bitmap the view does not own, lent to a memory DC for one drawing.
class CLentBitmap {
public:
    explicit CLentBitmap(const vorlix::Dib* pDib) { m_bitmap.Attach(const_cast<vorlix::Dib*>(pDib)); }
    ~CLentBitmap() { m_bitmap.Detach(); }
    CLentBitmap(const CLentBitmap&) = delete;
    CLentBitmap& operator=(const CLentBitmap&) = delete;
    CBitmap* Get() { return &m_bitmap; }

private:
    CBitmap m_bitmap;
};

int Luminance(std::uint32_t argb) {
    return static_cast<int>((299 * ((argb >> 16) & 0xFFu) + 587 * ((argb >> 8) & 0xFFu) + 114 * (argb & 0xFFu)) / 1000);
}

} // namespace

IMPLEMENT_DYNCREATE(CVorlixView, CScrollView)

BEGIN_MESSAGE_MAP(CVorlixView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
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

CZoomMapping CVorlixView::Mapping() const {
    return CZoomMapping(m_nZoomLevel, m_hWnd ? GetDpiForWindow(m_hWnd) : USER_DEFAULT_SCREEN_DPI);
}

void CVorlixView::OnUpdate(CView*, LPARAM lHint, CObject*) {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    if (lHint == CVorlixDoc::g_nHintSelection) {
        // The chosen pixel comes into sight (an arrow key may have moved it out).
        int r = 0;
        int c = 0;
        if (pDoc->SelectedPixel(r, c) && pDoc->GetBitmapHandle())
            ScrollToPixel(r, c);
        Invalidate(FALSE);
        return;
    }
    if (lHint == CVorlixDoc::g_nHintProfileLine) {
        if (!pDoc->IsProfileActive())
            m_bDraggingLine = false;
        Invalidate(FALSE);
        return;
    }
    if (lHint != CVorlixDoc::g_nHintNewPicture && lHint != CVorlixDoc::g_nHintPixels)
        return;
    ForgetShownCopies();
    // The segments went with the command that changed the picture.
    if (m_showing == Showing::Segments && !CanShowSegments())
        m_showing = Showing::Picture;
    // A closed picture keeps the scroll size of the last one.
    if (lHint == CVorlixDoc::g_nHintNewPicture && pDoc->GetBitmapHandle()) {
        // Another file opens at the screen's own level; a reload of the same one keeps the view.
        const bool bOtherFile = pDoc->ImagePath() != m_strShownPath;
        m_strShownPath = pDoc->ImagePath();
        if (bOtherFile)
            m_nZoomLevel = DefaultZoomLevel(Mapping().Dpi());
        m_nZoomLevel = std::min(m_nZoomLevel, MaxZoomLevel());
        UpdateScrollSizes();
        if (bOtherFile)
            ScrollToPosition(CPoint(0, 0));
    }
    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->RecalcLayout(TRUE);
        pFrame->RedrawWindow(nullptr, nullptr, g_nRedrawNow);
    }
}

void CVorlixView::UpdateScrollSizes() {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    BITMAP bm;
    pDoc->GetBitmapInfo(&bm);
    const CZoomMapping mapping = Mapping();
    const CSize total(mapping.ExtentOf(bm.bmWidth), mapping.ExtentOf(bm.bmHeight));
    if (total == CSize(bm.bmWidth, bm.bmHeight)) {
        SetScrollSizes(MM_TEXT, total, sizeDefault, sizeDefault);
        return;
    }
    const CSize page(std::clamp(total.cx / 10, 1, g_nMaxPageStep), std::clamp(total.cy / 10, 1, g_nMaxPageStep));
    SetScrollSizes(MM_TEXT, total, page, CSize(std::max(1, page.cx / 10), std::max(1, page.cy / 10)));
}

void CVorlixView::ForgetShownCopies() {
    m_pDifference.reset();
    m_pSegments.reset();
    m_pReduced.reset();
    m_nReducedLevel = -1;
}

const vorlix::Dib* CVorlixView::ShownDib() {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return nullptr;
    switch (m_showing) {
    case Showing::Loaded:
        return pDoc->PictureAsLoaded();
    case Showing::Difference:
        if (!m_pDifference) {
            m_pDifference = std::make_unique<CBitmap>();
            m_pDifference->Attach(
                new vorlix::Dib(vorlix::StretchedDifference(*pDoc->GetBitmapHandle(), *pDoc->PictureAsLoaded())));
        }
        return m_pDifference->GetSafeHandle();
    case Showing::Segments:
        if (!m_pSegments) {
            const CFilterClass* pFilter = pDoc->WorkingImage();
            if (!pFilter || !pFilter->HasSegments())
                return pDoc->GetBitmapHandle();
            m_pSegments = std::make_unique<CBitmap>();
            m_pSegments->Attach(new vorlix::Dib(SegmentPicture(*pFilter)));
        }
        return m_pSegments->GetSafeHandle();
    default:
        return pDoc->GetBitmapHandle();
    }
}

bool CVorlixView::CanShowSegments() const {
    const CVorlixDoc* pDoc = GetDocument();
    const CFilterClass* pFilter = pDoc ? pDoc->WorkingImage() : nullptr;
    return pFilter && pFilter->HasSegments() && pDoc->GetBitmapHandle();
}

void CVorlixView::SetShowing(Showing showing) {
    if (showing == Showing::Segments && !CanShowSegments())
        showing = Showing::Picture;
    if (showing == m_showing)
        return;
    m_showing = showing;
    ForgetShownCopies();
    Invalidate(FALSE);
    RefreshReadout();
}

void CVorlixView::OnDraw(CDC* pDC) {
    CVorlixDoc* pDoc = GetDocument();
    const COLORREF clrCanvas = GetSysColor(COLOR_APPWORKSPACE);
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    const vorlix::Dib* pShown = pDoc ? ShownDib() : nullptr;
    if (!pShown) {
        pDC->FillSolidRect(&rcClip, clrCanvas);
        return;
    }
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC)) {
        TRACE0("DCMem.CreateCompatibleDC failed\n");
        return;
    }
    const CZoomMapping mapping = Mapping();
    const ZoomLevel& z = mapping.Factor();
    // Counted in screen pixels from here on: on a screen with more of them than view units, a
    // logical unit is one screen pixel.
    if (mapping.Dpi() != USER_DEFAULT_SCREEN_DPI) {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(static_cast<int>(mapping.Dpi()), static_cast<int>(mapping.Dpi()));
        pDC->SetViewportExt(USER_DEFAULT_SCREEN_DPI, USER_DEFAULT_SCREEN_DPI);
        pDC->GetClipBox(&rcClip);
    }
    const int nWidth = pShown->width;
    const int nHeight = pShown->height;
    const int cxShown = static_cast<int>(mapping.ScreenExtentOf(nWidth));
    const int cyShown = static_cast<int>(mapping.ScreenExtentOf(nHeight));
    if (z.nDen == 1 && z.nNum == 1) {
        CLentBitmap lent(pShown);
        dcMem.SelectObject(lent.Get());
        if (!pDC->BitBlt(0, 0, nWidth, nHeight, &dcMem, 0, 0, SRCCOPY))
            TRACE0("BitBlt failed\n");
        dcMem.SelectObject(nullptr);
    } else if (z.nDen == 1) {
        CLentBitmap lent(pShown);
        dcMem.SelectObject(lent.Get());
        if (!pDC->StretchBlt(0, 0, cxShown, cyShown, &dcMem, 0, 0, nWidth, nHeight, SRCCOPY))
            TRACE0("StretchBlt failed\n");
        dcMem.SelectObject(nullptr);
    } else {
        // Below 100 % the mean of each block, made once for the picture and the level.
        if (!m_pReduced || m_nReducedLevel != m_nZoomLevel) {
            m_pReduced = std::make_unique<CBitmap>();
            m_pReduced->Attach(new vorlix::Dib(vorlix::ReduceByArea(*pShown, z.nDen)));
            m_nReducedLevel = m_nZoomLevel;
        }
        dcMem.SelectObject(m_pReduced.get());
        if (!pDC->BitBlt(0, 0, cxShown, cyShown, &dcMem, 0, 0, SRCCOPY))
            TRACE0("BitBlt failed\n");
        dcMem.SelectObject(nullptr);
    }
    dcMem.DeleteDC();

    // The canvas right of and below the picture.
    if (rcClip.right > cxShown)
        pDC->FillSolidRect(std::max<int>(cxShown, rcClip.left), rcClip.top, rcClip.right - std::max<int>(cxShown, rcClip.left),
                           rcClip.Height(), clrCanvas);
    if (rcClip.bottom > cyShown)
        pDC->FillSolidRect(rcClip.left, std::max<int>(cyShown, rcClip.top), std::min<int>(cxShown, rcClip.right) - rcClip.left,
                           rcClip.bottom - std::max<int>(cyShown, rcClip.top), clrCanvas);

    if (z.nDen == 1 && z.nNum >= g_nGridFromFactor)
        DrawGrid(pDC, rcClip, nWidth, nHeight);
    DrawProfileLine(pDC, rcClip);
    DrawSelection(pDC);
    if (z.nDen == 1 && pShown->bitsPerPixel == 8)
        DrawValues(pDC, *pShown, rcClip);
}

void CVorlixView::DrawGrid(CDC* pDC, const CRect& rcClip, int nWidth, int nHeight) const {
    const int nSquare = Mapping().Factor().nNum;
    const int cFirst = std::max(0, rcClip.left / nSquare);
    const int cLast = std::min(nWidth - 1, rcClip.right / nSquare);
    const int rFirst = std::max(0, rcClip.top / nSquare);
    const int rLast = std::min(nHeight - 1, rcClip.bottom / nSquare);
    if (cFirst > cLast || rFirst > rLast)
        return;
    const int yTop = rFirst * nSquare;
    const int yBottom = (rLast + 1) * nSquare;
    const int xLeft = cFirst * nSquare;
    const int xRight = (cLast + 1) * nSquare;
    for (int c = cFirst; c <= cLast; ++c)
        pDC->FillSolidRect(c * nSquare, yTop, 1, yBottom - yTop, g_clrGrid);
    for (int r = rFirst; r <= rLast; ++r)
        pDC->FillSolidRect(xLeft, r * nSquare, xRight - xLeft, 1, g_clrGrid);
}

void CVorlixView::DrawValues(CDC* pDC, const vorlix::Dib& shown, const CRect& rcClip) {
    // Counted in screen pixels, as the squares are: the view's font is drawn as many screen
    // pixels high as it is view units high, so a square of a given size on the screen holds the
    // values on a denser screen too. Where three digits fit a square of at least 32 screen pixels.
    const int nSquare = Mapping().Factor().nNum;
    const CSize widest = pDC->GetTextExtent(g_pszWidestValue);
    if (nSquare < g_nValuesFromFactor || nSquare < widest.cx + 2 || nSquare < widest.cy)
        return;
    CVorlixDoc* pDoc = GetDocument();
    const vorlix::Dib* pNow = pDoc->GetBitmapHandle();
    const vorlix::Dib* pLoaded = pDoc->PictureAsLoaded();
    const int cFirst = std::max(0, rcClip.left / nSquare);
    const int cLast = std::min(shown.width - 1, rcClip.right / nSquare);
    const int rFirst = std::max(0, rcClip.top / nSquare);
    const int rLast = std::min(shown.height - 1, rcClip.bottom / nSquare);
    pDC->SetBkMode(TRANSPARENT);
    for (int r = rFirst; r <= rLast; ++r) {
        for (int c = cFirst; c <= cLast; ++c) {
            // The difference is written as it is, not stretched; a segment's square carries the
            // pixel's grey value, not its colour's index.
            const int nValue = m_showing == Showing::Difference
                                   ? std::abs(vorlix::GreyLevelAt(*pNow, r, c) - vorlix::GreyLevelAt(*pLoaded, r, c))
                               : m_showing == Showing::Segments ? vorlix::GreyLevelAt(*pNow, r, c)
                                                                : vorlix::GreyLevelAt(shown, r, c);
            pDC->SetTextColor(Luminance(shown.PixelArgb(r, c)) >= g_nLightFrom ? RGB(0, 0, 0) : RGB(255, 255, 255));
            CString text;
            text.Format("%d", nValue);
            RECT rc{c * nSquare, r * nSquare, (c + 1) * nSquare, (r + 1) * nSquare};
            pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

void CVorlixView::DrawSelection(CDC* pDC) const {
    CVorlixDoc* pDoc = GetDocument();
    int r = 0;
    int c = 0;
    if (!pDoc->SelectedPixel(r, c))
        return;
    // The square of the pixel (below 100 % the screen pixel that shows it), framed from outside.
    const CZoomMapping mapping = Mapping();
    const ZoomLevel& z = mapping.Factor();
    const int x = static_cast<int>(z.nDen == 1 ? mapping.ScreenEdgeOf(c) : c / z.nDen);
    const int y = static_cast<int>(z.nDen == 1 ? mapping.ScreenEdgeOf(r) : r / z.nDen);
    const int nSquare = z.nNum;
    const int w = g_nSelectionWidth;
    pDC->FillSolidRect(x - w, y - w, nSquare + 2 * w, w, g_clrSelection);
    pDC->FillSolidRect(x - w, y + nSquare, nSquare + 2 * w, w, g_clrSelection);
    pDC->FillSolidRect(x - w, y, w, nSquare, g_clrSelection);
    pDC->FillSolidRect(x + nSquare, y, w, nSquare, g_clrSelection);
}

void CVorlixView::DrawProfileLine(CDC* pDC, const CRect& rcClip) const {
    CVorlixDoc* pDoc = GetDocument();
    PixelLine line;
    if (!pDoc->IsProfileActive() || !pDoc->GetProfileLine(line))
        return;
    // Each pixel of the line where it shows: its square (below 100 % the screen pixel that shows
    // its block), as DrawSelection places the chosen pixel's.
    const CZoomMapping mapping = Mapping();
    const ZoomLevel& z = mapping.Factor();
    const int nSquare = z.nNum;
    const int nFrame = std::max(1, nSquare / g_nFrameShare);
    for (const PixelPos& p : BresenhamLine(line.first, line.second)) {
        const int x = static_cast<int>(z.nDen == 1 ? mapping.ScreenEdgeOf(p.c) : p.c / z.nDen);
        const int y = static_cast<int>(z.nDen == 1 ? mapping.ScreenEdgeOf(p.r) : p.r / z.nDen);
        if (x + nSquare <= rcClip.left || x >= rcClip.right || y + nSquare <= rcClip.top || y >= rcClip.bottom)
            continue;
        if (nSquare < g_nFramedFromSquare) {
            pDC->FillSolidRect(x, y, nSquare, nSquare, g_clrProfileLine);
            continue;
        }
        // Inside the grid's line on the square's top and left edges: a dark edge, then the frame,
        // and the pixel itself in the middle.
        const auto ring = [pDC](int x0, int y0, int nSide, int nWidth, COLORREF clr) {
            pDC->FillSolidRect(x0, y0, nSide, nWidth, clr);
            pDC->FillSolidRect(x0, y0 + nSide - nWidth, nSide, nWidth, clr);
            pDC->FillSolidRect(x0, y0 + nWidth, nWidth, nSide - 2 * nWidth, clr);
            pDC->FillSolidRect(x0 + nSide - nWidth, y0 + nWidth, nWidth, nSide - 2 * nWidth, clr);
        };
        ring(x + 1, y + 1, nSquare - 1, 1, g_clrProfileEdge);
        ring(x + 2, y + 2, nSquare - 3, nFrame, g_clrProfileLine);
    }
}

BOOL CVorlixView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CVorlixView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CVorlixView::OnEndPrinting(CDC*, CPrintInfo*) {}

// ---- zoom ------------------------------------------------------------------------------------

int CVorlixView::FitZoomLevel() const {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return m_nZoomLevel;
    CRect rcClient;
    GetClientRect(&rcClient);
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    return ::FitZoomLevel(dib.width, dib.height, rcClient.Width(), rcClient.Height(), Mapping().Dpi());
}

int CVorlixView::MaxZoomLevel() const {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return g_nZoomLevels - 1;
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    return LargestZoomLevel(std::max(dib.width, dib.height), g_nMaxViewExtent, Mapping().Dpi());
}

void CVorlixView::SetZoomLevel(int nLevel) {
    CRect rcClient;
    GetClientRect(&rcClient);
    SetZoomLevel(nLevel, CPoint(rcClient.Width() / 2, rcClient.Height() / 2));
}

void CVorlixView::SetZoomLevel(int nLevel, CPoint ptAnchor) {
    nLevel = std::clamp(nLevel, 0, MaxZoomLevel());
    if (nLevel == m_nZoomLevel)
        return;
    // Where the anchor lies in the picture, in image pixels with their fraction.
    const CZoomMapping before = Mapping();
    const CPoint scroll = GetScrollPosition();
    const auto imageAt = [&before](int v) {
        const ZoomLevel& z = before.Factor();
        return static_cast<double>(v) * before.Dpi() * z.nDen / (static_cast<double>(USER_DEFAULT_SCREEN_DPI) * z.nNum);
    };
    const double u = imageAt(scroll.x + ptAnchor.x);
    const double v = imageAt(scroll.y + ptAnchor.y);
    const int c = before.PixelAt(scroll.x + ptAnchor.x);
    const int r = before.PixelAt(scroll.y + ptAnchor.y);

    m_nZoomLevel = nLevel;
    m_pReduced.reset();
    m_nReducedLevel = -1;
    UpdateScrollSizes();
    const CZoomMapping after = Mapping();
    const auto viewAt = [&after](double d, int i) {
        const ZoomLevel& z = after.Factor();
        const int n = static_cast<int>(std::floor(d * USER_DEFAULT_SCREEN_DPI * z.nNum / (static_cast<double>(after.Dpi()) * z.nDen)));
        // Rounding must not carry the point out of its pixel's square.
        return std::clamp(n, after.EdgeOf(i), std::max(after.EdgeOf(i), after.EdgeOf(i + 1) - 1));
    };
    ScrollToPosition(CPoint(viewAt(u, c) - ptAnchor.x, viewAt(v, r) - ptAnchor.y));
    Invalidate(FALSE);
    // The scroll position may have stayed while the pixels moved under the pointer.
    RefreshReadout();
}

// ---- the pointer and the keys ----------------------------------------------------------------

bool CVorlixView::MappedPixel(CPoint point, int& r, int& c, CSize& size) const {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return false;
    const CPoint scroll = GetScrollPosition();
    const CZoomMapping mapping = Mapping();
    c = mapping.PixelAt(point.x + scroll.x);
    r = mapping.PixelAt(point.y + scroll.y);
    size = CSize(pDoc->GetBitmapHandle()->width, pDoc->GetBitmapHandle()->height);
    return true;
}

bool CVorlixView::PixelAt(CPoint point, int& r, int& c) const {
    CSize size;
    return MappedPixel(point, r, c, size) && r >= 0 && r < size.cy && c >= 0 && c < size.cx;
}

bool CVorlixView::NearestPixel(CPoint point, int& r, int& c) const {
    CSize size;
    if (!MappedPixel(point, r, c, size))
        return false;
    c = std::clamp(c, 0, size.cx - 1);
    r = std::clamp(r, 0, size.cy - 1);
    return true;
}

CPoint CVorlixView::ClientPointOf(int r, int c) const {
    const CPoint scroll = GetScrollPosition();
    const CZoomMapping mapping = Mapping();
    return CPoint(mapping.PointOf(c) - scroll.x, mapping.PointOf(r) - scroll.y);
}

CString CVorlixView::Readout(int r, int c) const {
    CVorlixDoc* pDoc = GetDocument();
    CString text;
    if (!pDoc || !pDoc->GetBitmapHandle())
        return text;
    // Read from the shown bitmap itself: one pixel, no repaint.
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    if (dib.bitsPerPixel != 8) {
        const std::uint32_t argb = dib.PixelArgb(r, c);
        text.Format("Zeile %d, Spalte %d: Farbe %u, %u, %u", r, c, (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu,
                    argb & 0xFFu);
        return text;
    }
    const int nNow = vorlix::GreyLevelAt(dib, r, c);
    text.Format("Zeile %d, Spalte %d: Grauwert %d", r, c, nNow);
    // The segment of the labelling shown, in grey or in colour.
    const CFilterClass* pFilter = pDoc->WorkingImage();
    if ((m_showing == Showing::Picture || m_showing == Showing::Segments) && pFilter && pFilter->HasSegments() &&
        r < pFilter->m_nHeight && c < pFilter->m_nWidth) {
        const int nSegment = pFilter->SegmentAt(r, c);
        CString segment;
        if (nSegment > 0)
            segment.Format(", Segment %d", nSegment);
        else
            segment = ", Hintergrund";
        return text + segment;
    }
    // In place of the picture, what is shown there as well.
    const int nLoaded = vorlix::GreyLevelAt(*pDoc->PictureAsLoaded(), r, c);
    CString shown;
    if (m_showing == Showing::Loaded)
        shown.Format(" (vorher %d)", nLoaded);
    else if (m_showing == Showing::Difference)
        shown.Format(" (Differenz %d)", std::abs(nNow - nLoaded));
    return text + shown;
}

void CVorlixView::OnMouseMove(UINT nFlags, CPoint point) {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return;
    int r = 0;
    int c = 0;
    // A release the view did not see (another window took the pointer) ends the drag.
    if (m_bDraggingLine && !(nFlags & MK_LBUTTON))
        m_bDraggingLine = false;
    if (m_bDraggingLine && NearestPixel(point, r, c))
        DragLineTo(r, c);
    ShowReadoutAt(point);
}

void CVorlixView::ShowReadoutAt(CPoint point) {
    CFrameWnd* pFrame = GetParentFrame();
    int r = 0;
    int c = 0;
    if (!pFrame)
        return;
    if (!PixelAt(point, r, c)) {
        OnMouseLeave();
        return;
    }
    pFrame->SetMessageText(Readout(r, c));
    m_bShowingPixel = true;
    GetDocument()->HoverPixel(r, c);
}

void CVorlixView::RefreshReadout() {
    if (!m_hWnd)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Away from the view, only a readout it left behind goes.
    if (!rcClient.PtInRect(CPoint(pt.x, pt.y))) {
        OnMouseLeave();
        return;
    }
    ShowReadoutAt(CPoint(pt.x, pt.y));
}

void CVorlixView::OnScrollPositionChanged() { RefreshReadout(); }

void CVorlixView::OnLButtonDown(UINT, CPoint point) {
    int r = 0;
    int c = 0;
    if (!PixelAt(point, r, c))
        return;
    CVorlixDoc* pDoc = GetDocument();
    // The drag starts here; the line changes once it reaches another pixel.
    m_bDraggingLine = pDoc->IsProfileActive();
    m_bLineDrawn = false;
    m_lineStart = PixelPos{r, c};
    pDoc->SelectPixel(r, c);
}

void CVorlixView::OnLButtonUp(UINT, CPoint point) {
    int r = 0;
    int c = 0;
    if (m_bDraggingLine && NearestPixel(point, r, c))
        DragLineTo(r, c);
    m_bDraggingLine = false;
}

void CVorlixView::DragLineTo(int r, int c) {
    const PixelPos end{r, c};
    // A click that stays on its pixel draws no line of one pixel over the one there was; a drag
    // that comes back to where it began does.
    if (end == m_lineStart && !m_bLineDrawn)
        return;
    m_bLineDrawn = true;
    GetDocument()->SetProfileLine(PixelLine{m_lineStart, end});
}

void CVorlixView::OnMouseLeave() {
    if (!m_bShowingPixel)
        return;
    m_bShowingPixel = false;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CVorlixView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CVorlixDoc* pDoc = GetDocument();
    int r = 0;
    int c = 0;
    const bool bArrow = nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
    if (!bArrow || !pDoc || !pDoc->GetBitmapHandle() || !pDoc->SelectedPixel(r, c)) {
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    r = std::clamp(r + (nChar == VK_DOWN) - (nChar == VK_UP), 0, dib.height - 1);
    c = std::clamp(c + (nChar == VK_RIGHT) - (nChar == VK_LEFT), 0, dib.width - 1);
    pDoc->SelectPixel(r, c);
}

void CVorlixView::ScrollToPixel(int r, int c) {
    const CZoomMapping mapping = Mapping();
    CRect rcClient;
    GetClientRect(&rcClient);
    CPoint scroll = GetScrollPosition();
    const auto follow = [](int nScroll, int nFirst, int nEnd, int nExtent) {
        if (nFirst < nScroll)
            return nFirst;
        if (nEnd > nScroll + nExtent)
            return std::min(nFirst, nEnd - nExtent);
        return nScroll;
    };
    const auto end = [&mapping](int i) { return std::max(mapping.PointOf(i) + 1, mapping.EdgeOf(i + 1)); };
    scroll.x = follow(scroll.x, mapping.PointOf(c), end(c), rcClient.Width());
    scroll.y = follow(scroll.y, mapping.PointOf(r), end(r), rcClient.Height());
    if (scroll != GetScrollPosition())
        ScrollToPosition(scroll);
}

BOOL CVorlixView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (!(nFlags & MK_CONTROL)) {
        m_nWheelRest = 0;
        return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
    }
    // A notch is a level; smaller steps add up.
    m_nWheelRest += zDelta;
    const int nSteps = m_nWheelRest / WHEEL_DELTA;
    m_nWheelRest -= nSteps * WHEEL_DELTA;
    if (nSteps != 0)
        SetZoomLevel(m_nZoomLevel + nSteps, pt);
    return TRUE;
}
