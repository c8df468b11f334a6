// The Rechenweg of the labelling. The segments depend on the whole picture, so the explanation
// labels a copy of it with the operation itself (without its report) and reads the pixel's
// segment and label from there; the grey level is then the labelling's formula.

#include "engine/ExplainEqualize.h"

#include "engine/ExplainText.h"
#include "engine/FilterClass.h"

#include <memory>
#include <vector>

using namespace explaintext;

BYTE ExplainLabelSteps(const CFilterClass& filter, int r, int c, std::string& strText) {
    Writer out(strText);
    const int p = Pixel(filter, r, c);
    out.Line("Vordergrund sind die Pixel ungleich 0 ab Zeile 1 und Spalte 1;");
    out.Line("ein Segment hängt über die vier Nachbarn (oben, unten, links, rechts) zusammen.");
    if (r == 0 || c == 0) {
        out.Line("Das Pixel liegt in " + std::string(r == 0 ? "Zeile 0" : "Spalte 0") +
                 ": es gehört zu keinem Segment  →  0");
        return 0;
    }
    if (p == 0) {
        out.Line("p = 0: Hintergrund  →  0");
        return 0;
    }
    std::vector<BYTE> pixels(static_cast<std::size_t>(filter.m_nWidth) * static_cast<std::size_t>(filter.m_nHeight));
    filter.CopyOut(pixels.data());
    BITMAP description;
    description.bmWidth = filter.m_nWidth;
    description.bmHeight = filter.m_nHeight;
    description.bmWidthBytes = filter.m_nWidthBytes;
    description.bmPlanes = filter.m_nPlanes;
    description.bmBitsPixel = filter.m_nBitsPixel;
    const auto copy = std::make_unique<CFilterClass>(filter.m_nHeight, filter.m_nWidth, pixels.data(), &description);
    const int nSegments = copy->LabelAndCount();
    const int nSegment = copy->SegmentAt(r, c);
    const int l = copy->LabelAt(r, c);
    out.Line("Das ganze Bild ergibt " + Num(nSegments) + (nSegments == 1 ? " Segment." : " Segmente."));
    out.Line("Gezählt nach ihrem ersten Pixel, Zeile für Zeile, ist das Segment dieses Pixels das " +
             Num(nSegment) + ".");
    out.Line("Nach dem Zusammenlegen der vorläufigen Marken trägt es die Marke l = " + Num(l) +
             (nSegments > 255 || l != nSegment ? "" : " (hier gleich seiner Nummer)") + ".");
    const double dGrey = 127.0 / l + 128.0;
    const BYTE nResult = static_cast<BYTE>(static_cast<int>(dGrey));
    out.Line("Grauwert = trunc(127 / l + 128) = trunc(127 / " + Num(l) + " + 128) = trunc(" + Num(dGrey) + ")  →  " +
             Num(static_cast<int>(nResult)));
    return nResult;
}
