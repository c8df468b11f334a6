#pragma once
// Private to the layer and its tests: a CDC draws with a QPainter.

#include "platform/Dc.h"
#include "platform/core/Dib.h"

#include <QImage>
#include <QTransform>

#include <memory>

class QPainter;

class CDCImpl {
public:
    QPainter* m_pPainter = nullptr;            // where drawing goes; null for a memory DC
    bool m_bMemory = false;
    CBitmap* m_pSelected = nullptr;            // a memory DC's bitmap
    int m_nMapMode = MM_TEXT;
    CWnd* m_pWnd = nullptr;                    // the window whose retained image this DC draws into
    QTransform m_viewport;                     // such a DC's own mapping on the window's painter
    QPoint m_org;                              // the viewport origin (device units)
    QSize m_windowExt{1, 1};                   // MM_ANISOTROPIC: logical units ...
    QSize m_viewportExt{1, 1};                 // ... to device units
    COLORREF m_clrText = 0x000000;
    COLORREF m_clrBk = 0xFFFFFF;
    int m_nBkMode = 2;                         // OPAQUE

    // Logical units to device units, as the mapping mode, origin and extents say.
    QTransform Mapping() const;
};

namespace vorlix::internal {

struct DcAccess {
    static CDCImpl* Impl(const CDC* pDC) { return pDC->m_pImpl.get(); }
};

// pDC draws with painter (not owned). bPrinting makes IsPrinting() true.
void AttachPainter(CDC* pDC, QPainter* pPainter, bool bPrinting = false);
// pDC draws into pWnd's retained image with the window's painter, which all DCs of GetDC share
// (an image takes one painter at a time); each keeps its own viewport origin.
void AttachWindowPainter(CDC* pDC, QPainter* pPainter, CWnd* pWnd);
QPainter* PainterOf(const CDC* pDC);

// The bitmap's pixels, or those of the part given (in the bitmap's coordinates), as a QImage.
// 8 bits per pixel: an indexed image over the bitmap's own bits (no copy; valid while the bitmap
// is unchanged) with the colour table, indices beyond the table opaque black. Other depths: a
// copy through Dib::PixelArgb. Null when nothing of the part lies in the bitmap.
QImage ImageFromDib(const vorlix::Dib& dib, const QRect& part = QRect());

} // namespace vorlix::internal
