// The Rechenweg of the histogram equalisation: the histogram of the whole picture, as the
// operation counts it (GrayHistogram), then its formula for the pixel's level.

#include "engine/ExplainEqualize.h"

#include "engine/ExplainText.h"
#include "engine/FilterClass.h"

#include <cstdint>

using namespace explaintext;

BYTE ExplainEqualizeSteps(const CFilterClass& filter, int r, int c, std::string& strText) {
    Writer out(strText);
    const int g = Pixel(filter, r, c);
    const GrayCounts counts = filter.GrayHistogram();
    std::int64_t n = 0;
    std::int64_t nCdf = 0;
    for (int level = 0; level < 256; ++level) {
        n += counts[static_cast<std::size_t>(level)];
        if (level <= g)
            nCdf += counts[static_cast<std::size_t>(level)];
    }
    out.Line("Pixel im ganzen Bild: N = " + Num(n));
    out.Line("Pixel mit einem Grauwert bis g = " + Num(g) + ": cdf(" + Num(g) + ") = " + Num(nCdf));
    const std::int64_t nNumerator = 510 * nCdf + n;
    const std::int64_t nDenominator = 2 * n;
    const std::int64_t nValue = nNumerator / nDenominator;
    out.Line("(510 × cdf(g) + N) div (2 × N) = (510 × " + Num(nCdf) + " + " + Num(n) + ") div (2 × " + Num(n) +
             ") = " + Num(nNumerator) + " div " + Num(nDenominator) + " = " + Num(nValue));
    out.Line("Das ist 255 × cdf(g) / N, gerundet (die Hälfte aufwärts).");
    return static_cast<BYTE>(nValue);
}

PixelExplanation ExplainEqualize(const CFilterClass& filter, int r, int c) {
    return WholeExplanation("Histogrammausgleich", filter, r, c,
                            [&](std::string& strText) { return ExplainEqualizeSteps(filter, r, c, strText); });
}
