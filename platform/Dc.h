#pragma once
// Device contexts: drawing on a window (paint, GetDC, CClientDC), on a printer page, or, for a
// memory DC, the bitmap selected into it as the source of BitBlt.

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/WinDef.h"

#include <memory>

class CBitmap;
class CDCImpl;
class CWnd;
namespace vorlix::internal {
struct DcAccess;
}

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;

    // Non-null while the DC can be used.
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }

    // A memory DC whose selected bitmap can be drawn into pDC (or onto any DC with null).
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    // Selects a bitmap into a memory DC; returns the one selected before (null the first time).
    CBitmap* SelectObject(CBitmap* pBitmap);

    // Copies nWidth x nHeight pixels from (xSrc, ySrc) of the bitmap selected into pSrcDC to
    // (x, y) here. Any bit depth; up to 8 bits per pixel through the bitmap's colour table.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    // Copies the source rectangle onto the destination rectangle (logical units), stretched or
    // shrunk, nearest neighbour (as COLORONCOLOR): every device pixel shows the one source pixel
    // it lies over, nothing is blended, so a source pixel enlarged by a whole factor is a whole
    // square. Only what can show is converted (a paint event's exposed part); on a printer or a
    // PDF the bitmap goes to the device whole, for it to scale. FALSE for empty rectangles.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);

    // Text with its cell's top-left corner at (x, y), default font, in the text colour on a cell
    // of the background colour (black on opaque white until SetTextColor, SetBkColor or
    // SetBkMode(TRANSPARENT) say otherwise). Tabs expand to the given stops (or every 8 average
    // characters). Returns the extent.
    CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                        LPINT lpnTabStopPositions, int nTabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                        int nTabOrigin);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    // The extent TextOut would give the text, without drawing it.
    CSize GetTextExtent(const CString& str) const;
    // Text in a rectangle: DT_LEFT, DT_CENTER or DT_RIGHT across; DT_SINGLELINE with DT_TOP or
    // DT_VCENTER; DT_WORDBREAK breaks lines between words to the rectangle's width; DT_NOPREFIX
    // shows & as it is. With DT_CALCRECT nothing is drawn: the rectangle's bottom (and, for one
    // line, its right edge) is set to what the text needs. Returns the text's height.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    COLORREF SetTextColor(COLORREF clr);
    COLORREF SetBkColor(COLORREF clr);
    // TRANSPARENT leaves the background under text as it is; OPAQUE fills the text's cell.
    int SetBkMode(int nBkMode);

    // Fills the rectangle (right and bottom edges excluded) with a solid colour.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);

    // MM_TEXT or MM_ANISOTROPIC (then a logical unit is viewport extent / window extent device
    // units, e.g. a physical screen pixel on a screen with more pixels than the view counts).
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    // The smallest rectangle (logical units) around what drawing can change now: a paint event's
    // exposed part, or the whole device. SIMPLEREGION, or NULLREGION when nothing can show.
    int GetClipBox(LPRECT lpRect) const;
    // HORZRES, VERTRES (the device's size in pixels), LOGPIXELSX, LOGPIXELSY (its pixels per
    // inch: a printer's resolution, 96 on a screen).
    int GetDeviceCaps(int nIndex) const;

    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

private:
    friend struct vorlix::internal::DcAccess;
    std::unique_ptr<CDCImpl> m_pImpl;
};

// A colour of the style in use: COLOR_APPWORKSPACE (the neutral grey around documents),
// COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, ... 0 for an index it does not know.
COLORREF GetSysColor(int nIndex);

// The client area of a window, like GetDC/ReleaseDC in one object.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    CWnd* m_pWnd;
    CDC* m_pDC;
};

// Inside a WM_PAINT handler: the window's paint device.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
