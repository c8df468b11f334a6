#pragma once
// The view's zoom: its levels, and where the picture's pixels lie in the view at a level on a
// screen of a given pixel density. Qt-free, so that the mapping is tested on its own.
//
// Three kinds of units meet here. Image pixels (row r, column c from 0 at the top left). Screen
// pixels: a level is a number of screen pixels per image pixel, so 100 % is one image pixel on
// one physical screen pixel. View units: the layer's logical pixels, in which pointer positions,
// the scroll position and the scroll size are counted; a screen of nDpi dots per inch shows
// nDpi / 96 screen pixels for each (USER_DEFAULT_SCREEN_DPI: one).

#include <cstdint>
#include <iterator>
#include <string>

// nNum / nDen screen pixels per image pixel. One of the two is 1: from 100 % up every image
// pixel is a whole square of screen pixels, below it every screen pixel a whole block of image
// pixels.
struct ZoomLevel {
    int nNum;
    int nDen;
};

inline constexpr ZoomLevel g_zoomLevels[] = {
    {1, 16}, {1, 8}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1},
    {6, 1}, {8, 1}, {12, 1}, {16, 1}, {24, 1}, {32, 1}, {48, 1}, {64, 1},
};
inline constexpr int g_nZoomLevels = static_cast<int>(std::size(g_zoomLevels));
// 100 %.
inline constexpr int g_nZoomActualSize = 5;
// From 800 % a grid on the pixels' edges, from 3200 % (squares of 32 screen pixels) each pixel's
// grey value in its square, where three digits fit it.
inline constexpr int g_nGridFromFactor = 8;
inline constexpr int g_nValuesFromFactor = 32;

// The level as the status bar shows it: "400 %", "33,3 %", "6,25 %".
std::string ZoomText(int nLevel);

// The level at which an image pixel is nearest to one view unit on a screen of nDpi: 100 % on
// an ordinary screen, 200 % where the screen shows two pixels for each (and at 1.5 of them,
// where 100 % and 200 % are as near, the larger).
int DefaultZoomLevel(unsigned nDpi);

// The largest level at which a picture of nWidth x nHeight pixels fits into cx x cy view units;
// the smallest level when none does.
int FitZoomLevel(int nWidth, int nHeight, int cx, int cy, unsigned nDpi);

// The largest level at which nPixels take at most nMaxExtent view units (never below 100 %).
int LargestZoomLevel(int nPixels, int nMaxExtent, unsigned nDpi);

// Pixels and view units at one level on one screen. Both axes follow the same rule, so each
// function takes one coordinate: a column and x, or a row and y, counted from the picture's top
// left corner (a client point plus the scroll position).
class CZoomMapping {
public:
    CZoomMapping(int nLevel, unsigned nDpi);

    int Level() const { return m_nLevel; }
    unsigned Dpi() const { return m_nDpi; }
    const ZoomLevel& Factor() const { return g_zoomLevels[m_nLevel]; }

    // The pixel under view coordinate v (which may lie beyond the picture, or before it).
    int PixelAt(int v) const;
    // The first view coordinate at or after the leading edge of pixel i: the left (top) edge of
    // its square. Below 100 % several pixels share one view unit, and the view unit shows the
    // first of them.
    int EdgeOf(int i) const;
    // The view coordinate that shows pixel i: the first of its square, or, where a view unit
    // holds several pixels, the unit that holds i (and shows the first of them).
    int PointOf(int i) const;
    // A picture of nPixels in view units (the scroll size).
    int ExtentOf(int nPixels) const { return EdgeOf(nPixels); }

    // The leading edge of pixel i in screen pixels, and a picture of nPixels in screen pixels.
    std::int64_t ScreenEdgeOf(int i) const;
    std::int64_t ScreenExtentOf(int nPixels) const { return ScreenEdgeOf(nPixels); }

private:
    int m_nLevel;
    unsigned m_nDpi;
};
