#pragma once
// The view: shows and prints the document's bitmap, follows it when the document announces a
// change, shows the grey value under the pointer and reports the pointer and clicks on the
// picture to the document. It zooms in whole steps (app/Zoom.h): from 100 % up every image pixel
// is a square of screen pixels, from 800 % with a grid on the pixels' edges, from 3200 % with
// each pixel's grey value in its square; below 100 % the picture is reduced by averaging. Around
// the picture lies a canvas of the style's neutral grey, so that its edges show whatever its
// colours. In place of the picture it can show the picture as loaded, the difference, or the
// segments of the last labelling in colour. While the line profile is open, a drag on the
// picture draws its line, which the view shows over the picture.

#include "app/LineProfile.h"
#include "app/Zoom.h"
#include "platform/Afx.h"

#include <memory>

class CVorlixDoc;
namespace vorlix {
struct Dib;
}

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
    // A new picture: its size at the zoom level becomes the scroll size. Then, as after new
    // pixels, the frame is laid out and repainted before this returns, so the change is on the
    // screen when the command ends. Another chosen pixel repaints the view.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The printed page: the picture as large as the printable area allows, its file and its
    // Protokoll under it (VorlixView_Print.cpp).
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // ---- the zoom: the commands of "&Ansicht" ----
    int GetZoomLevel() const { return m_nZoomLevel; }
    // Sets the level (limited to the levels there are). The pixel under ptAnchor (client
    // coordinates) stays under it where the scroll range allows; without an anchor, the centre
    // of the client area.
    void SetZoomLevel(int nLevel);
    void SetZoomLevel(int nLevel, CPoint ptAnchor);
    // The largest level at which the whole picture fits the client area.
    int FitZoomLevel() const;
    // The largest level at which the picture's extent stays within what a window can scroll over
    // (below 6400 % only for pictures of hundreds of thousands of rows).
    int MaxZoomLevel() const;
    // Where pixels lie at the level on this screen.
    CZoomMapping Mapping() const;

    // What the view shows: the picture, the picture as loaded from the file ("Vorher"),
    // |picture - loaded| stretched to 0..255 ("Differenz"), or each segment of the last labelling
    // in its colour on black ("Segmente farbig", app/SegmentColours.h). None of the last three
    // changes the working image, the bitmap or the Protokoll; zoom, scroll position and readout
    // stay. They exclude each other: each shows a picture in place of the one picture. The
    // segments are those of the picture now, so they cannot go over the loaded one or the
    // difference; and the view has no way to show two pictures at once.
    enum class Showing { Picture, Loaded, Difference, Segments };
    Showing GetShowing() const { return m_showing; }
    // Showing::Segments only while the working image has segments; it ends by itself (back to
    // the picture) with the next command that drops them.
    void SetShowing(Showing showing);
    bool CanShowSegments() const;

    // The picture's pixel under a point of the client area (which counts from what shows, so the
    // scroll position is added); false off the picture.
    bool PixelAt(CPoint point, int& r, int& c) const;
    // The client point of the top left corner of pixel (r, c)'s square, or below 100 % of the
    // screen pixel that shows its block (beyond the client area when it is out of sight).
    CPoint ClientPointOf(int r, int c) const;
    // What the status bar's message pane says about pixel (r, c): its grey value, and, while the
    // working image has segments and the view shows the picture or them, its segment's number.
    CString Readout(int r, int c) const;
    // The picture's pixel nearest a point of the client area: on it, or the edge pixel towards
    // it (a drag may go beyond the picture); false without a picture.
    bool NearestPixel(CPoint point, int& r, int& c) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The grey value under the pointer in the status bar's message pane, and the pointer's pixel
    // to the document; a click chooses the pixel in the document.
    void OnMouseMove(UINT nFlags, CPoint point);
    // While the line profile is open, a drag from a pixel of the picture draws the profile's
    // line to the pixel under the pointer (the nearest edge pixel beyond the picture); a click
    // without moving to another pixel leaves the line as it was.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseLeave();
    // The arrow keys move the chosen pixel by one (the view scrolls to keep it in sight); without
    // a chosen pixel they scroll.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Ctrl with the wheel zooms about the pixel under the pointer; the wheel alone scrolls.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    DECLARE_MESSAGE_MAP()

private:
    // The readout of the pixel under a client point in the message pane, and the pixel to the
    // document as hovered; off the picture the pane goes back to idle.
    void ShowReadoutAt(CPoint point);
    // The readout again from where the pointer is now: the pixels under it moved (a zoom, a
    // scroll) or show something else (Vorher, Differenz), though the pointer did not.
    void RefreshReadout();
    void OnScrollPositionChanged() override;
    // The pixel position under a client point, on the picture or beyond it, and the picture's
    // size; false without a picture.
    bool MappedPixel(CPoint point, int& r, int& c, CSize& size) const;
    // The picture the view shows now (null without one): the bitmap, the loaded copy or the
    // difference.
    const vorlix::Dib* ShownDib();
    // The scroll size at the level, and the steps: those of the platform at 100 %.
    void UpdateScrollSizes();
    // Forgets what was made from the picture for the screen (the reduction, the difference).
    void ForgetShownCopies();
    // Scrolls as little as needed to show pixel (r, c).
    void ScrollToPixel(int r, int c);
    // The grid, the grey values and the chosen pixel's mark over the picture.
    void DrawGrid(CDC* pDC, const CRect& rcClip, int nWidth, int nHeight) const;
    void DrawValues(CDC* pDC, const vorlix::Dib& shown, const CRect& rcClip);
    void DrawSelection(CDC* pDC) const;
    void DrawProfileLine(CDC* pDC, const CRect& rcClip) const;
    // The drag of the profile's line reached pixel (r, c).
    void DragLineTo(int r, int c);

    int m_nZoomLevel = g_nZoomActualSize;
    // The file of the picture shown last: a new file opens at the screen's own level.
    CString m_strShownPath;
    Showing m_showing = Showing::Picture;
    // Made for the screen from the picture, kept until it changes.
    std::unique_ptr<CBitmap> m_pDifference;
    std::unique_ptr<CBitmap> m_pReduced;
    std::unique_ptr<CBitmap> m_pSegments;
    int m_nReducedLevel = -1;
    // Wheel turns not yet a whole notch (touchpads send small steps).
    int m_nWheelRest = 0;
    // The message pane shows a pixel's value (and "Bereit" must come back when the pointer leaves).
    bool m_bShowingPixel = false;
    // A drag for the profile's line is on, from this pixel.
    bool m_bDraggingLine = false;
    bool m_bLineDrawn = false;
    PixelPos m_lineStart;
};

// The one view while it exists, else null.
extern CVorlixView* g_pView;
