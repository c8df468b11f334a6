#include "platform/Dc.h"

#include "platform/core/Bitmap.h"
#include "platform/core/Trace.h"
#include "platform/internal/DcImpl.h"
#include "platform/internal/WndImpl.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QTextOption>

#include <cstring>

using namespace vorlix::internal;

namespace vorlix::internal {

void AttachPainter(CDC* pDC, QPainter* pPainter, bool bPrinting) {
    DcAccess::Impl(pDC)->m_pPainter = pPainter;
    DcAccess::Impl(pDC)->m_bMemory = false;
    pDC->m_hDC = reinterpret_cast<HDC>(pPainter);
    pDC->m_bPrinting = bPrinting;
}

void AttachWindowPainter(CDC* pDC, QPainter* pPainter, CWnd* pWnd) {
    AttachPainter(pDC, pPainter);
    DcAccess::Impl(pDC)->m_pWnd = pWnd;
    DcAccess::Impl(pDC)->m_viewport = QTransform();
}

QPainter* PainterOf(const CDC* pDC) { return pDC ? DcAccess::Impl(pDC)->m_pPainter : nullptr; }

QImage ImageFromDib(const vorlix::Dib& dib, const QRect& part) {
    const int w = dib.width;
    const int h = dib.height;
    if (w <= 0 || h <= 0 || dib.bits.size() < dib.Stride() * static_cast<std::size_t>(h))
        return QImage();
    const QRect rc = part.isNull() ? QRect(0, 0, w, h) : part.intersected(QRect(0, 0, w, h));
    if (rc.isEmpty())
        return QImage();
    if (dib.bitsPerPixel == 8) {
        const BYTE* pFirst = dib.bits.data() + static_cast<std::size_t>(rc.top()) * dib.Stride() +
                             static_cast<std::size_t>(rc.left());
        QImage image(pFirst, rc.width(), rc.height(), static_cast<qsizetype>(dib.Stride()), QImage::Format_Indexed8);
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (std::size_t i = 0; i < dib.palette.size() && i < 256; ++i) {
            const RGBQUAD& q = dib.palette[i];
            table[static_cast<qsizetype>(i)] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        image.setColorTable(table);
        return image;
    }
    QImage image(rc.size(), QImage::Format_ARGB32);
    for (int r = 0; r < rc.height(); ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < rc.width(); ++c)
            line[c] = dib.PixelArgb(rc.top() + r, rc.left() + c);
    }
    return image;
}

} // namespace vorlix::internal

namespace {

// Before a DC of GetDC draws on rc (logical units): the window's image grows to hold it, and the
// shared painter takes this DC's origin.
QPainter* PrepareWindowPainter(CDCImpl* impl, const QRectF& rc) {
    CoverRetained(impl->m_pWnd, impl->m_viewport.mapRect(rc).toAlignedRect());
    impl->m_pPainter->setTransform(impl->m_viewport);
    return impl->m_pPainter;
}

} // namespace

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() : m_pImpl(std::make_unique<CDCImpl>()) {}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC)
        return FALSE;
    m_pImpl->m_bMemory = true;
    m_pImpl->m_pSelected = nullptr;
    m_hDC = reinterpret_cast<HDC>(m_pImpl.get());
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    m_pImpl->m_pPainter = nullptr;
    m_pImpl->m_pSelected = nullptr;
    m_pImpl->m_bMemory = false;
    m_hDC = nullptr;
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    if (!m_pImpl->m_bMemory)
        return nullptr;
    return std::exchange(m_pImpl->m_pSelected, pBitmap);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !pSrcDC || !DcAccess::Impl(pSrcDC)->m_bMemory || nWidth < 0 || nHeight < 0)
        return FALSE;
    const CBitmap* pBitmap = DcAccess::Impl(pSrcDC)->m_pSelected;
    const HBITMAP hDib = pBitmap ? pBitmap->GetSafeHandle() : nullptr;
    if (!hDib)
        return FALSE;
    // Only the part that the bitmap covers is copied; one device pixel per bitmap pixel.
    QRect source = QRect(xSrc, ySrc, nWidth, nHeight).intersected(QRect(0, 0, hDib->width, hDib->height));
    // And only what can show: a paint event paints its exposed region (the visible part of a
    // scrolled view); converting the rest of a large bitmap for it would cost more than the
    // command that changed the picture.
    if (const QPaintEngine* pEngine = painter->paintEngine(); pEngine && !pEngine->systemClip().isEmpty()) {
        const QRect visible = painter->deviceTransform().inverted().mapRect(pEngine->systemClip().boundingRect());
        source = source.intersected(visible.translated(xSrc - x, ySrc - y));
    }
    if (source.isEmpty())
        return TRUE;
    const QImage image = ImageFromDib(*hDib, source);
    if (image.isNull())
        return FALSE;
    const QPoint at(x + source.x() - xSrc, y + source.y() - ySrc);
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), QRectF(at, source.size()));
    painter->drawImage(at, image);
    return TRUE;
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !lpszString)
        return CSize(0, 0);
    const std::size_t n = nCount < 0 ? std::strlen(lpszString) : static_cast<std::size_t>(nCount);
    const QString text = QString::fromUtf8(lpszString, static_cast<qsizetype>(n));
    const QFontMetrics fm(painter->font(), painter->device());
    // Tab stops: the given positions (relative to nTabOrigin), or one every 8 average characters.
    QList<qreal> stops;
    for (int i = 0; i < nTabPositions && lpnTabStopPositions; ++i)
        stops.append(lpnTabStopPositions[i] + nTabOrigin - x);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    if (stops.isEmpty())
        option.setTabStopDistance(8.0 * fm.averageCharWidth());
    else
        option.setTabArray(stops);
    const QRectF bounds = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    const QRectF cell(x, y, bounds.width(), fm.height());
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), cell);
    painter->save();
    painter->setPen(Qt::black);
    painter->fillRect(cell, Qt::white);
    painter->drawText(QRectF(x, y, bounds.width() + 1, fm.height()), text, option);
    painter->restore();
    return CSize(static_cast<int>(bounds.width()), fm.height());
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
    return TabbedTextOut(x, y, str, str.GetLength(), nTabPositions, lpnTabStopPositions, nTabOrigin);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    if (!m_pImpl->m_pPainter)
        return FALSE;
    TabbedTextOut(x, y, lpszString, nCount, 0, nullptr, 0);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

CSize CDC::GetTextExtent(const CString& str) const {
    const QPainter* painter = m_pImpl->m_pPainter;
    if (!painter)
        return CSize(0, 0);
    const QFontMetrics fm(painter->font(), painter->device());
    return CSize(fm.horizontalAdvance(ToQt(str)), fm.height());
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || cx <= 0 || cy <= 0)
        return;
    const QRectF rc(x, y, cx, cy);
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), rc);
    painter->fillRect(rc, QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)));
}

int CDC::SetMapMode(int nMapMode) { return std::exchange(m_pImpl->m_nMapMode, nMapMode); }

int CDC::GetMapMode() const { return m_pImpl->m_nMapMode; }

CPoint CDC::SetViewportOrg(int x, int y) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter)
        return CPoint(0, 0);
    const CPoint old = GetViewportOrg();
    if (m_pImpl->m_pWnd)
        m_pImpl->m_viewport = QTransform::fromTranslate(x, y);  // applied when this DC draws
    else
        painter->setTransform(QTransform::fromTranslate(x, y));
    return old;
}

CPoint CDC::GetViewportOrg() const {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter)
        return CPoint(0, 0);
    const QPointF o = (m_pImpl->m_pWnd ? m_pImpl->m_viewport : painter->transform()).map(QPointF(0, 0));
    return CPoint(static_cast<int>(o.x()), static_cast<int>(o.y()));
}

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd), m_pDC(pWnd ? pWnd->GetDC() : nullptr) {
    if (m_pDC)
        AttachWindowPainter(this, PainterOf(m_pDC), pWnd);
}

CClientDC::~CClientDC() {
    m_hDC = nullptr;
    if (m_pDC && m_pWnd->GetSafeHwnd())
        m_pWnd->ReleaseDC(m_pDC);
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    if (QPainter* painter = CurrentPaintPainter(pWnd))
        AttachPainter(this, painter);
}

CPaintDC::~CPaintDC() = default;
