// The Rechenweg of the histogram equalisation and of Otsu's binarisation: the histogram of the
// whole picture, as the operations count it (GrayHistogram), then the formula for the pixel's
// level, or the threshold the operation itself chooses (OtsuThreshold) and the comparison.

#include "engine/ExplainEqualize.h"

#include "engine/ExplainText.h"
#include "engine/FilterClass.h"

#include <cstdint>
#include <optional>

using namespace explaintext;

// Works in exact 64-bit integers, so the level it prints is the byte it returns, and no floating
// rounding enters the result.
BYTE ExplainEqualizeSteps(const CFilterClass& filter, int r, int c, std::string& strText) {
    Writer out(strText);
    const int g = Pixel(filter, r, c);
    const GrayCounts counts = filter.GrayHistogram();
    std::int64_t n = 0;
    std::int64_t nCdf = 0;
    // One pass over all 256 levels gives both N, the sum of every count, and cdf(g), the counts of
    // the levels 0 to g inclusive.
    for (int level = 0; level < 256; ++level) {
        n += counts[static_cast<std::size_t>(level)];
        if (level <= g)
            nCdf += counts[static_cast<std::size_t>(level)];
    }
    out.Line("Pixel im ganzen Bild: N = " + Num(n));
    out.Line("Pixel mit einem Grauwert bis g = " + Num(g) + ": cdf(" + Num(g) + ") = " + Num(nCdf));
    // floor((510 × cdf + N) / (2N)) equals floor(255 × cdf / N + 1/2), so halves round up: with N
    // = 4 and cdf = 1, 514 div 8 = 64, where 255 × 1 / 4 = 63.75. Because cdf runs from 0 to N,
    // the value runs from N div 2N = 0 to 511N div 2N = 255 and fits a byte.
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

namespace {

// The two classes of a split at t: the levels below t and the levels from t on.
struct OtsuSplit {
    std::int64_t w0 = 0, s0 = 0, w1 = 0, s1 = 0;
};

// Sums the counts (w) and the level-weighted counts (s) on each side of t; with t = 1, class 0
// holds only level 0.
OtsuSplit SplitAt(const GrayCounts& counts, int t) {
    OtsuSplit split;
    for (int level = 0; level < 256; ++level) {
        const std::int64_t n = counts[static_cast<std::size_t>(level)];
        if (level < t) {
            split.w0 += n;
            split.s0 += level * n;
        } else {
            split.w1 += n;
            split.s1 += level * n;
        }
    }
    return split;
}

// w0 × w1 × (m0 - m1)², for the eye only: the threshold itself is chosen in exact integers.
double ShownVariance(const OtsuSplit& split) {
    // An empty class has no mean, so the shown variance is then 0 instead of a division by zero.
    if (split.w0 == 0 || split.w1 == 0)
        return 0.0;
    const double d = static_cast<double>(split.s0) / static_cast<double>(split.w0) -
                     static_cast<double>(split.s1) / static_cast<double>(split.w1);
    return static_cast<double>(split.w0) * static_cast<double>(split.w1) * d * d;
}

} // namespace

BYTE ExplainOtsuSteps(const CFilterClass& filter, int r, int c, std::string& strText) {
    Writer out(strText);
    const int p = Pixel(filter, r, c);
    // The histogram is of the whole picture before the step, so every pixel's explanation shows
    // the same classes and the same threshold.
    const GrayCounts counts = filter.GrayHistogram();
    const std::optional<int> threshold = OtsuThreshold(counts);
    std::int64_t n = 0;
    for (std::int64_t nCount : counts)
        n += nCount;
    out.Line("Histogramm des ganzen Bildes vor dem Schritt: N = " + Num(n) + " Pixel.");
    out.Line("Für jeden Schwellwert t von 1 bis 255: Klasse 0 sind die Grauwerte unter t, Klasse 1 die ab t;");
    out.Line("w0, w1 ihre Anzahlen, m0, m1 ihre mittleren Grauwerte (Summe / Anzahl).");
    // Without a threshold the operation leaves the image as it is, so the byte returned is p
    // itself.
    if (!threshold) {
        out.Line("Das Bild hat nur einen Grauwert: jede Teilung hat die Varianz 0, es gibt keinen Schwellwert.");
        out.Line("Das Bild bleibt, wie es ist  →  " + Num(p));
        return static_cast<BYTE>(p);
    }
    const int t = *threshold;
    const OtsuSplit split = SplitAt(counts, t);
    out.Line("Die größte Varianz zwischen den Klassen, w0 × w1 × (m0 - m1)², hat t = " + Num(t) + ":");
    out.Line("  (genau verglichen, in ganzen Zahlen; bei Gleichstand gewinnt das kleinste t)");
    out.Line("  Klasse 0: w0 = " + Num(split.w0) + ", Summe " + Num(split.s0) + ", m0 = " +
             Num(static_cast<double>(split.s0) / static_cast<double>(split.w0)));
    out.Line("  Klasse 1: w1 = " + Num(split.w1) + ", Summe " + Num(split.s1) + ", m1 = " +
             Num(static_cast<double>(split.s1) / static_cast<double>(split.w1)));
    out.Line("  Varianz bei t = " + Num(t) + ": " + Num(ShownVariance(split)));
    // Only the neighbours t - 1 and t + 1 that lie in 1 to 255, the range of thresholds the text
    // names, are shown beside t.
    for (int nNear : {t - 1, t + 1})
        if (nNear >= 1 && nNear <= 255)
            out.Line("  zum Vergleich bei t = " + Num(nNear) + ": " + Num(ShownVariance(SplitAt(counts, nNear))));
    // The comparison is strict: with t = 100, p = 99 gives 0 and p = 100 gives 255.
    const bool bBelow = p < t;
    out.Line("Schwellwert T = " + Num(t) + "; p unter T gibt 0, sonst 255.");
    out.Line("p = " + Num(p) + (bBelow ? " < " : " ≥ ") + Num(t) + "  →  " + (bBelow ? "0" : "255"));
    return bBelow ? BYTE{0} : BYTE{255};
}
