/*
 * Fits a picture of nWidth x nHeight pixels into a printable area measured in device dots, and
 * describes the result in German. PlacePicture takes the smaller of the fit-to-area scale and a
 * cap from g_dMaxMillimetresPerPixel at the printer's dpi. From g_dWholeFromDevicePixels on it
 * rounds down to whole dots per pixel; below that, the limiting side fills the area exactly.
 * ScaleLine writes dots per pixel, millimetres per pixel and the printed size in centimetres.
 */
#include "app/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr double g_dMillimetresPerInch = 25.4;

// A number with the given decimals and a decimal comma, as the German texts write it.
std::string Decimal(double d, int nDecimals) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.*f", nDecimals, d);
    std::string text(sz);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace

PictureOnPage PlacePicture(int nWidth, int nHeight, int cxArea, int cyArea, int nDpi) {
    PictureOnPage placed;
    // Any size or dpi of zero or below gives the default placement.
    if (nWidth <= 0 || nHeight <= 0 || cxArea <= 0 || cyArea <= 0 || nDpi <= 0)
        return placed;
    const double dFits = std::min(static_cast<double>(cxArea) / nWidth, static_cast<double>(cyArea) / nHeight);
    // Millimetres per pixel over 25.4, times dpi, gives dots per pixel: a 1 mm cap at 600 dpi
    // allows about 23.6.
    const double dMax = g_dMaxMillimetresPerPixel / g_dMillimetresPerInch * nDpi;
    placed.dScale = std::min(dFits, dMax);
    placed.bWhole = placed.dScale >= g_dWholeFromDevicePixels;
    const auto w = static_cast<std::int64_t>(nWidth);
    const auto h = static_cast<std::int64_t>(nHeight);
    if (placed.bWhole) {
        // Rounding down makes every pixel the same whole number of dots; the products are taken in
        // 64 bits.
        placed.dScale = std::floor(placed.dScale);
        placed.cx = static_cast<int>(w * static_cast<std::int64_t>(placed.dScale));
        placed.cy = static_cast<int>(h * static_cast<std::int64_t>(placed.dScale));
    } else if (w * cyArea <= h * cxArea) {
        // The height limits: the picture takes it all, its width follows in whole dots.
        placed.cy = cyArea;
        // The aspect test compares cross products, without dividing. For 3000 x 2000 in 4800 x
        // 2800, 8.4M <= 9.6M, so cy is 2800 and cx is 4200.
        placed.cx = static_cast<int>(std::max<std::int64_t>(1, w * cyArea / h));
    } else {
        placed.cx = cxArea;
        placed.cy = static_cast<int>(std::max<std::int64_t>(1, h * cxArea / w));
    }
    // Centred across the area, at its top.
    placed.x = (cxArea - placed.cx) / 2;
    placed.y = 0;
    return placed;
}

std::string ScaleLine(const PictureOnPage& placed, int nDpi) {
    // At 600 dpi a dot is 2.54 / 600, about 0.0042 cm.
    const double dCentimetresPerDot = g_dMillimetresPerInch / 10.0 / nDpi;
    const std::string strSize =
        "Bild " + Decimal(placed.cx * dCentimetresPerDot, 2) + " x " + Decimal(placed.cy * dCentimetresPerDot, 2) + " cm";
    const std::string strPixel = Decimal(placed.dScale * dCentimetresPerDot * 10.0, 2) + " mm";
    if (placed.bWhole)
        return "Maßstab: " + std::to_string(static_cast<int>(placed.dScale)) + " Druckerpunkte je Bildpixel (" +
               strPixel + "), " + strSize;
    // Below one dot per pixel, three decimals and a note that pixels merge on paper.
    if (placed.dScale >= 1.0)
        return "Maßstab: " + Decimal(placed.dScale, 2) + " Druckerpunkte je Bildpixel (" + strPixel + "), " + strSize;
    return "Verkleinert: " + Decimal(placed.dScale, 3) + " Druckerpunkte je Bildpixel, " + strSize +
           " – nicht jedes Pixel ist auf dem Blatt einzeln zu sehen";
}
