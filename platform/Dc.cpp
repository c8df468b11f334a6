/*
 * Implements device contexts on top of a QPainter. A CDC holds a CDCImpl with the painter, text
 * and background colours, background mode, and a mapping built from an origin and extents, and
 * each drawing call turns its GDI-style arguments into painter calls. A DC gets its painter from
 * AttachPainter (paint events, printing) or AttachWindowPainter (a window's GetDC). A memory DC
 * has no painter and only holds the bitmap that BitBlt and StretchBlt read. A window DC keeps its
 * mapping apart from the shared painter and, before each drawing, puts the mapping on the painter
 * and lets the window's retained image grow over the area drawn.
 */
#include "platform/Dc.h"

#include "platform/core/Bitmap.h"
#include "platform/core/Trace.h"
#include "platform/internal/DcImpl.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QTextOption>

#include <cmath>
#include <cstring>

using namespace vorlix::internal;

namespace vorlix::internal {

// Only the pointer is stored; m_hDC takes the painter's address so that a non-null handle means
// the DC can draw, and clearing m_bMemory stops it from serving as a BitBlt source.
void AttachPainter(CDC* pDC, QPainter* pPainter, bool bPrinting) {
    DcAccess::Impl(pDC)->m_pPainter = pPainter;
    DcAccess::Impl(pDC)->m_bMemory = false;
    pDC->m_hDC = reinterpret_cast<HDC>(pPainter);
    pDC->m_bPrinting = bPrinting;
}

void AttachWindowPainter(CDC* pDC, QPainter* pPainter, CWnd* pWnd) {
    AttachPainter(pDC, pPainter);
    DcAccess::Impl(pDC)->m_pWnd = pWnd;
    // A window DC starts with an identity mapping kept here rather than on the painter, which it
    // shares; ApplyMapping and the drawing calls read it from here.
    DcAccess::Impl(pDC)->m_viewport = QTransform();
}

QPainter* PainterOf(const CDC* pDC) { return pDC ? DcAccess::Impl(pDC)->m_pPainter : nullptr; }

// Returns an empty QImage when a size is not positive, when the bits are fewer than Stride() times
// height, or when part misses the bitmap. A null part means the whole bitmap. Images of 8 and 24
// bits wrap the DIB's bytes without copying, so they must not outlive or outlast changes to
// dib.bits. Other depths are copied pixel by pixel.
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
        // The stride stays the DIB's full row length, so a cropped part still steps whole rows
        // from its first pixel at top * Stride() + left.
        QImage image(pFirst, rc.width(), rc.height(), static_cast<qsizetype>(dib.Stride()), QImage::Format_Indexed8);
        // Indices beyond the DIB's palette stay black, so every byte value 0..255 has a colour.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (std::size_t i = 0; i < dib.palette.size() && i < 256; ++i) {
            const RGBQUAD& q = dib.palette[i];
            table[static_cast<qsizetype>(i)] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        image.setColorTable(table);
        return image;
    }
    if (dib.bitsPerPixel == 24) {
        // The scan lines' blue, green, red bytes as they are.
        const BYTE* pFirst = dib.bits.data() + static_cast<std::size_t>(rc.top()) * dib.Stride() +
                             static_cast<std::size_t>(rc.left()) * 3;
        return QImage(pFirst, rc.width(), rc.height(), static_cast<qsizetype>(dib.Stride()), QImage::Format_BGR888);
    }
    // Row r and column c of the copy come from DIB row top + r and column left + c, converted by
    // PixelArgb.
    QImage image(rc.size(), QImage::Format_ARGB32);
    for (int r = 0; r < rc.height(); ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < rc.width(); ++c)
            line[c] = dib.PixelArgb(rc.top() + r, rc.left() + c);
    }
    return image;
}

} // namespace vorlix::internal

// Translation by the origin comes first, then, for MM_ANISOTROPIC with non-zero window extents, a
// scale of viewport over window extent. A logical point is therefore scaled before being moved by
// the origin in device units. For example, a window extent of 100x100 with a viewport of 200x150
// scales by 2 and 1.5.
QTransform CDCImpl::Mapping() const {
    QTransform mapping = QTransform::fromTranslate(m_org.x(), m_org.y());
    if (m_nMapMode == MM_ANISOTROPIC && m_windowExt.width() != 0 && m_windowExt.height() != 0)
        mapping.scale(static_cast<qreal>(m_viewportExt.width()) / m_windowExt.width(),
                      static_cast<qreal>(m_viewportExt.height()) / m_windowExt.height());
    return mapping;
}

namespace {

// The most pixels StretchBlt hands a device in one image.
constexpr int g_nMaxBandPixels = 1 << 22;

QColor ColorOf(COLORREF clr) { return QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)); }

// The mapping takes effect: for a DC of GetDC when it draws next, for any other at once.
void ApplyMapping(CDCImpl* impl) {
    // A memory DC has neither, so only its stored fields change.
    if (impl->m_pWnd)
        impl->m_viewport = impl->Mapping();
    else if (impl->m_pPainter)
        impl->m_pPainter->setTransform(impl->Mapping());
}

// The part of the device that drawing can change now, in the painter's logical units: a paint
// event's exposed part, else the whole device.
QRectF DrawableRect(const QPainter* painter) {
    // The system clip is in device coordinates, so it is mapped back through the inverse device
    // transform; without one, the painter's window goes through the inverse world transform.
    if (const QPaintEngine* pEngine = painter->paintEngine(); pEngine && !pEngine->systemClip().isEmpty())
        return painter->deviceTransform().inverted().mapRect(QRectF(pEngine->systemClip().boundingRect()));
    return painter->worldTransform().inverted().mapRect(QRectF(painter->window()));
}

// Whether only the exposed part of the device is painted (a paint event), so that converting
// what cannot show would be wasted.
bool PaintsExposedPart(const QPainter* painter) {
    const QPaintEngine* pEngine = painter->paintEngine();
    return pEngine && !pEngine->systemClip().isEmpty();
}

// Before a DC of GetDC draws on rc (logical units): the window's image grows to hold it, and the
// shared painter takes this DC's origin.
QPainter* PrepareWindowPainter(CDCImpl* impl, const QRectF& rc) {
    // rc is taken to device pixels with this DC's own mapping before the window's image is grown
    // to cover it.
    CoverRetained(impl->m_pWnd, impl->m_viewport.mapRect(rc).toAlignedRect());
    impl->m_pPainter->setTransform(impl->m_viewport);
    return impl->m_pPainter;
}

} // namespace

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() : m_pImpl(std::make_unique<CDCImpl>()) {}

CDC::~CDC() = default;

// Fails for a DC already in use; the handle is the impl's address, which serves only to make it
// non-null.
BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC)
        return FALSE;
    m_pImpl->m_bMemory = true;
    m_pImpl->m_pSelected = nullptr;
    m_hDC = reinterpret_cast<HDC>(m_pImpl.get());
    return TRUE;
}

// The selected bitmap is forgotten, not destroyed, and the DC can afterwards be made compatible or
// attached again.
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
    // Only a memory DC holds a bitmap; any other DC returns null and keeps nothing.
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
        // The exposed bounds in logical units are shifted into source coordinates. For example,
        // drawing at x 100 from source x 0, a visible range 150..250 becomes source columns
        // 50..150.
        const QRect visible = painter->deviceTransform().inverted().mapRect(pEngine->systemClip().boundingRect());
        source = source.intersected(visible.translated(xSrc - x, ySrc - y));
    }
    // Nothing that can show is success, not failure.
    if (source.isEmpty())
        return TRUE;
    const QImage image = ImageFromDib(*hDib, source);
    if (image.isNull())
        return FALSE;
    // The destination moves with the clipped source, so a source cut by 5 columns on the left is
    // drawn 5 units further right.
    const QPoint at(x + source.x() - xSrc, y + source.y() - ySrc);
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), QRectF(at, source.size()));
    painter->drawImage(at, image);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !pSrcDC || !DcAccess::Impl(pSrcDC)->m_bMemory || nWidth <= 0 || nHeight <= 0 ||
        nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    const CBitmap* pBitmap = DcAccess::Impl(pSrcDC)->m_pSelected;
    const HBITMAP hDib = pBitmap ? pBitmap->GetSafeHandle() : nullptr;
    if (!hDib)
        return FALSE;
    // Logical units per source pixel; e.g. 40 wide from 10 source columns gives 4.
    const double dScaleX = static_cast<double>(nWidth) / nSrcWidth;
    const double dScaleY = static_cast<double>(nHeight) / nSrcHeight;
    QRect source = QRect(xSrc, ySrc, nSrcWidth, nSrcHeight).intersected(QRect(0, 0, hDib->width, hDib->height));
    // The window DC's mapping has to be on the shared painter before DrawableRect reads its
    // transforms.
    if (m_pImpl->m_pWnd)
        painter->setTransform(m_pImpl->m_viewport);
    if (PaintsExposedPart(painter)) {
        // The source pixels whose squares meet the exposed part, one more each way for rounding.
        const QRectF visible = DrawableRect(painter);
        // For example, with x 0, scale 4 and a visible left of 10, floor(10 / 4) - 1 = 1 column
        // past xSrc; the right edge rounds up and adds one the same way.
        const int c0 = xSrc + static_cast<int>(std::floor((visible.left() - x) / dScaleX)) - 1;
        const int c1 = xSrc + static_cast<int>(std::ceil((visible.right() - x) / dScaleX)) + 1;
        const int r0 = ySrc + static_cast<int>(std::floor((visible.top() - y) / dScaleY)) - 1;
        const int r1 = ySrc + static_cast<int>(std::ceil((visible.bottom() - y) / dScaleY)) + 1;
        source = source.intersected(QRect(QPoint(c0, r0), QPoint(c1, r1)));
    }
    if (source.isEmpty())
        return TRUE;
    // A printer gets a large bitmap in bands of rows, each an image of its own (sharing its edges
    // with the next): a device converts what it is given to 32 bits and more before it stores it,
    // and a band costs a bounded part of that.
    const int nBandRows = std::max(1, g_nMaxBandPixels / std::max(1, source.width()));
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), QRectF(x + (source.left() - xSrc) * dScaleX,
                                                             y + (source.top() - ySrc) * dScaleY,
                                                             source.width() * dScaleX, source.height() * dScaleY));
    // save and restore keep the nearest-neighbour setting from outlasting the call, and restore
    // also runs on the failure path inside the loop.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int r0 = source.top(); r0 <= source.bottom(); r0 += nBandRows) {
        // The last band takes the rows that are left, e.g. 2500 rows in bands of 1024 gives 1024,
        // 1024 and 452.
        const QRect band(source.left(), r0, source.width(), std::min(nBandRows, source.bottom() + 1 - r0));
        const QImage image = ImageFromDib(*hDib, band);
        if (image.isNull()) {
            painter->restore();
            return FALSE;
        }
        // Every band's destination is derived from its source rows with the same scale, so
        // consecutive bands meet at the same edge.
        const QRectF at(x + (band.left() - xSrc) * dScaleX, y + (band.top() - ySrc) * dScaleY,
                        band.width() * dScaleX, band.height() * dScaleY);
        painter->drawImage(at, image);
    }
    painter->restore();
    return TRUE;
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !lpszString)
        return CSize(0, 0);
    // A negative nCount means the string runs to its terminator; the bytes are read as UTF-8.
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
    // A 1 << 20 square rectangle leaves the text room to be measured without being cut.
    const QRectF bounds = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    const QRectF cell(x, y, bounds.width(), fm.height());
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), cell);
    painter->save();
    painter->setPen(ColorOf(m_pImpl->m_clrText));
    // The background covers the measured width and one line of the font.
    if (m_pImpl->m_nBkMode != TRANSPARENT)
        painter->fillRect(cell, ColorOf(m_pImpl->m_clrBk));
    painter->drawText(QRectF(x, y, bounds.width() + 1, fm.height()), text, option);
    painter->restore();
    // The height is always one line of the font, whatever the text holds.
    return CSize(static_cast<int>(bounds.width()), fm.height());
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin) {
    return TabbedTextOut(x, y, str, str.GetLength(), nTabPositions, lpnTabStopPositions, nTabOrigin);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    if (!m_pImpl->m_pPainter)
        return FALSE;
    // With no stops given, tabs go to every 8 average characters.
    TabbedTextOut(x, y, lpszString, nCount, 0, nullptr, 0);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

CSize CDC::GetTextExtent(const CString& str) const {
    const QPainter* painter = m_pImpl->m_pPainter;
    if (!painter)
        return CSize(0, 0);
    const QFontMetrics fm(painter->font(), painter->device());
    // The width is the advance of the whole string; the height is one line of the font.
    return CSize(fm.horizontalAdvance(ToQt(str)), fm.height());
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !lpRect)
        return 0;
    // Without DT_NOPREFIX, an & underlines the next character and && shows one &.
    int nFlags = (nFormat & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    // DT_CENTER wins when both DT_CENTER and DT_RIGHT are set.
    nFlags |= (nFormat & DT_CENTER) ? Qt::AlignHCenter : (nFormat & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // DT_VCENTER counts only with DT_SINGLELINE; multi-line text is always top-aligned.
    if (nFormat & DT_SINGLELINE)
        nFlags |= Qt::TextSingleLine | ((nFormat & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop);
    else
        nFlags |= Qt::AlignTop | ((nFormat & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
    const QString text = ToQt(str);
    const QRectF rc(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    if (nFormat & DT_CALCRECT) {
        const QFontMetricsF fm(painter->font(), painter->device());
        // A height of 1e7 leaves room for any number of lines at the given width, so the bound is
        // what the text needs.
        const QRectF need = fm.boundingRect(QRectF(rc.left(), rc.top(), rc.width(), 1e7), nFlags, text);
        lpRect->bottom = lpRect->top + static_cast<LONG>(std::ceil(need.height()));
        // Only one line changes the right edge; wrapped text keeps the given width.
        if (nFormat & DT_SINGLELINE)
            lpRect->right = lpRect->left + static_cast<LONG>(std::ceil(need.width()));
        return static_cast<int>(std::ceil(need.height()));
    }
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), rc);
    painter->save();
    painter->setPen(ColorOf(m_pImpl->m_clrText));
    QRectF bounds;
    // The fill covers the text's bounds cut to rc, not all of rc.
    if (m_pImpl->m_nBkMode != TRANSPARENT)
        painter->fillRect(QFontMetricsF(painter->font(), painter->device()).boundingRect(rc, nFlags, text) & rc,
                          ColorOf(m_pImpl->m_clrBk));
    painter->drawText(rc, nFlags, text, &bounds);
    painter->restore();
    // The drawn height is rounded up, e.g. 15.2 gives 16.
    return static_cast<int>(std::ceil(bounds.height()));
}

// Each setter returns the previous value; the new one takes effect at the next text call that
// reads it.
COLORREF CDC::SetTextColor(COLORREF clr) { return std::exchange(m_pImpl->m_clrText, clr); }

COLORREF CDC::SetBkColor(COLORREF clr) { return std::exchange(m_pImpl->m_clrBk, clr); }

int CDC::SetBkMode(int nBkMode) { return std::exchange(m_pImpl->m_nBkMode, nBkMode); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    QPainter* painter = m_pImpl->m_pPainter;
    // Zero or negative sizes draw nothing.
    if (!painter || cx <= 0 || cy <= 0)
        return;
    const QRectF rc(x, y, cx, cy);
    if (m_pImpl->m_pWnd)
        painter = PrepareWindowPainter(m_pImpl.get(), rc);
    painter->fillRect(rc, QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)));
}

int CDC::SetMapMode(int nMapMode) {
    const int nOld = std::exchange(m_pImpl->m_nMapMode, nMapMode);
    ApplyMapping(m_pImpl.get());
    return nOld;
}

int CDC::GetMapMode() const { return m_pImpl->m_nMapMode; }

CPoint CDC::SetViewportOrg(int x, int y) {
    // Without a painter, as for a memory DC, the origin is not stored at all, unlike the map mode
    // and the extents.
    if (!m_pImpl->m_pPainter)
        return CPoint(0, 0);
    const CPoint old = GetViewportOrg();
    m_pImpl->m_org = QPoint(x, y);
    ApplyMapping(m_pImpl.get());
    return old;
}

CPoint CDC::GetViewportOrg() const {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter)
        return CPoint(0, 0);
    // The origin is read back from the active transform in device units and truncated; for a
    // window DC that is its own mapping, not the shared painter's.
    const QPointF o = (m_pImpl->m_pWnd ? m_pImpl->m_viewport : painter->transform()).map(QPointF(0, 0));
    return CPoint(static_cast<int>(o.x()), static_cast<int>(o.y()));
}

CSize CDC::SetWindowExt(int cx, int cy) {
    const QSize old = std::exchange(m_pImpl->m_windowExt, QSize(cx, cy));
    ApplyMapping(m_pImpl.get());
    return CSize(old.width(), old.height());
}

CSize CDC::SetViewportExt(int cx, int cy) {
    const QSize old = std::exchange(m_pImpl->m_viewportExt, QSize(cx, cy));
    ApplyMapping(m_pImpl.get());
    return CSize(old.width(), old.height());
}

int CDC::GetClipBox(LPRECT lpRect) const {
    QPainter* painter = m_pImpl->m_pPainter;
    if (!painter || !lpRect)
        return NULLREGION;
    // The DC's mapping goes on the shared painter first, so the box comes out in this DC's logical
    // units.
    if (m_pImpl->m_pWnd)
        painter->setTransform(m_pImpl->m_viewport);
    const QRect rc = DrawableRect(painter).toAlignedRect();
    *lpRect = RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
    return rc.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// Returns 0 for an index it does not know or a DC without a painter.
int CDC::GetDeviceCaps(int nIndex) const {
    const QPainter* painter = m_pImpl->m_pPainter;
    const QPaintDevice* pDevice = painter ? painter->device() : nullptr;
    if (!pDevice)
        return 0;
    switch (nIndex) {
    case HORZRES: return pDevice->width();
    case VERTRES: return pDevice->height();
    case LOGPIXELSX: return pDevice->logicalDpiX();
    case LOGPIXELSY: return pDevice->logicalDpiY();
    default: return 0;
    }
}

COLORREF GetSysColor(int nIndex) {
    // The colours come from the application palette, so they follow whatever palette the style
    // sets.
    const QPalette palette = QApplication::palette();
    QColor color;
    switch (nIndex) {
    case COLOR_WINDOW: color = palette.color(QPalette::Base); break;
    case COLOR_WINDOWTEXT: color = palette.color(QPalette::Text); break;
    // The neutral grey around documents: the style's darker shade of a window's face.
    case COLOR_APPWORKSPACE: color = palette.color(QPalette::Dark); break;
    case COLOR_HIGHLIGHT: color = palette.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: color = palette.color(QPalette::HighlightedText); break;
    case COLOR_BTNFACE: color = palette.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: color = palette.color(QPalette::Mid); break;
    case COLOR_GRAYTEXT: color = palette.color(QPalette::Disabled, QPalette::Text); break;
    default: return 0;
    }
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

// The DC from GetDC owns the painter; this object only uses the painter and becomes a window DC of
// pWnd, so its mapping stays its own.
CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd), m_pDC(pWnd ? pWnd->GetDC() : nullptr) {
    if (m_pDC)
        AttachWindowPainter(this, PainterOf(m_pDC), pWnd);
}

CClientDC::~CClientDC() {
    // The handle is cleared first; the borrowed DC goes back through ReleaseDC only while the
    // window still has a handle.
    m_hDC = nullptr;
    if (m_pDC && m_pWnd->GetSafeHwnd())
        m_pWnd->ReleaseDC(m_pDC);
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    // Without a painter the handle stays null, and every drawing call then does nothing or returns
    // FALSE.
    if (QPainter* painter = CurrentPaintPainter(pWnd))
        AttachPainter(this, painter);
}

CPaintDC::~CPaintDC() = default;
