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

    // Text with its cell's top-left corner at (x, y), default font, black on an opaque white
    // cell. Tabs expand to the given stops (or every 8 average characters). Returns the extent.
    CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                        LPINT lpnTabStopPositions, int nTabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                        int nTabOrigin);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    // The extent TextOut would give the text, without drawing it.
    CSize GetTextExtent(const CString& str) const;

    // Fills the rectangle (right and bottom edges excluded) with a solid colour.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);

    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;

    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

private:
    friend struct vorlix::internal::DcAccess;
    std::unique_ptr<CDCImpl> m_pImpl;
};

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
