#pragma once
// Where the picture goes on a printed page, and what the caption under it says about the scale.
// Qt-free, so that the rules are tested on their own: the picture as large as the area allows
// with its shape kept, whole device pixels per image pixel when that is at least 2 (so every
// pixel prints as an even square), never more than 10 mm per image pixel.

#include <string>

// The most paper one image pixel may take.
inline constexpr double g_dMaxMillimetresPerPixel = 10.0;
// From this many device pixels per image pixel on, only whole numbers of them.
inline constexpr double g_dWholeFromDevicePixels = 2.0;

struct PictureOnPage {
    // The picture's place in device pixels, counted from the area's top left.
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    // Device pixels per image pixel; whole when bWhole.
    double dScale = 0.0;
    bool bWhole = false;
};

// A picture of nWidth x nHeight pixels in an area of cxArea x cyArea device pixels at nDpi:
// centred across, at the top.
PictureOnPage PlacePicture(int nWidth, int nHeight, int cxArea, int cyArea, int nDpi);

// The caption's line about the scale, e.g. "Maßstab: 18 Druckerpunkte je Bildpixel (0,38 mm),
// Bild 18,29 x 13,72 cm"; below one device pixel per image pixel it says that not every pixel
// can be seen on the sheet.
std::string ScaleLine(const PictureOnPage& placed, int nDpi);
