// The worked arithmetic of one pixel. Each explanation takes its numbers from the pieces the
// operations themselves use (the kernel table, the output rule, the gain-offset arithmetic, the
// structuring elements, FindGrayRange), so its last line is the operation's own byte; the engine
// tests compare it with the operations on random images.

#include "engine/Explain.h"

#include "engine/ExplainText.h"
#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "engine/Operation.h"
#include "engine/OutputRules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace explaintext;

namespace {

// Image bounds test for the erosion and dilation steps; a neighbour outside the image is reported
// as such and never read.
bool Inside(const CFilterClass& filter, int r, int c) {
    return r >= 0 && r < filter.m_nHeight && c >= 0 && c < filter.m_nWidth;
}

// Builds the explanation from the same kernel table and FilterOutputValue that the operation uses,
// over a 3 x 3 window only. The image's multiplier wins when it is above 0; otherwise the kernel's
// dDefaultFactor is used, so 0 or a negative value never scales the sum.
BYTE FilterSteps(const CFilterClass& filter, int nKernel, int r, int c, Writer& out) {
    const ConvolutionKernel kernel = FilterKernel(nKernel);
    const bool bOwnFactor = filter.m_dFactor > 0.0;
    const double f = bOwnFactor ? filter.m_dFactor : kernel.dDefaultFactor;

    const Window window = ReadWindow(filter, 3, r, c);
    WriteWindow(filter, window, r, c, out);
    out.Line("Gewichte w:");
    for (int i = 0; i < 3; ++i) {
        std::string row = "  ";
        for (int j = 0; j < 3; ++j)
            row += RightAligned(Num(kernel.pWeights[3 * i + j]), 5) + " ";
        out.Line(row);
    }
    if (bOwnFactor)
        out.Line("Multiplikator f = " + Num(f) +
                 ": der Multiplikator des Bildes, denn er ist größer als 0.");
    else
        out.Line("Multiplikator f = " + Num(f) +
                 ": der eigene des Filters, denn der Multiplikator des Bildes (" +
                 Num(filter.m_dFactor) + ") ist nicht größer als 0.");
    out.Line(
        "Summe s = s + ((p × w) × f), beginnend mit s = 0, Position für Position zeilenweise:");
    double s = 0.0;
    // Each term is formed as (p × w) × f and added to s in window order. A different grouping or
    // order can change the last bit of s, and with it the truncated byte when s lands near an
    // integer. For example, p 100, w -1 and f 0.5 give a term of -50.
    for (std::size_t k = 0; k < 9; ++k) {
        const double p = window.values[k];
        const double w = kernel.pWeights[k];
        const double product = p * w;
        const double term = product * f;
        s = s + term;
        out.Line("  " + WindowPos(static_cast<int>(k / 3), static_cast<int>(k % 3)) + "  (" +
                 Num(p) + " × " + Num(w) + ") × " + Num(f) + " = " + Num(term) +
                 "   s = " + Num(s));
    }
    // The byte comes from the shared output rule, not from the text below, so the last line always
    // shows the value the operation itself yields.
    const BYTE nResult = FilterOutputValue(s, kernel.bMagnitude);
    if (kernel.bMagnitude) {
        out.Line("Ausgaberegel Betrag: |s| = " + Num(std::fabs(s)) +
                 ", höchstens 255, abgeschnitten zur Null hin.");
    } else {
        out.Line("Ausgaberegel Begrenzung: s unter 0 gibt 0, über 255 gibt 255, sonst zur Null hin "
                 "abgeschnitten.");
    }
    out.Line("s = " + Num(s) + "  →  " + Num(static_cast<int>(nResult)));
    return nResult;
}

// p below T gives 0, otherwise 255; for example T 128 and p 128 give 255.
BYTE BinarizeSteps(const CFilterClass& filter, int r, int c, int nThreshold, Writer& out) {
    const int p = Pixel(filter, r, c);
    const bool bBelow = p < nThreshold;
    out.Line("Schwellwert T = " + Num(nThreshold) + "; p unter T gibt 0, sonst 255.");
    out.Line("p = " + Num(p) + (bBelow ? " < " : " ≥ ") + Num(nThreshold) + "  →  " +
             (bBelow ? "0" : "255"));
    return bBelow ? BYTE{0} : BYTE{255};
}

BYTE InvertSteps(const CFilterClass& filter, int r, int c, Writer& out) {
    const int p = Pixel(filter, r, c);
    out.Line("255 - p = 255 - " + Num(p) + " = " + Num(255 - p));
    return static_cast<BYTE>(255 - p);
}

// The range comes from FindGrayRange, which the text describes as covering grey levels 1 to 254.
// When none of those occur, the text notes that dMin ends above dMax.
BYTE StretchSteps(const CFilterClass& filter, int r, int c, Writer& out) {
    double dMin = 0.0;
    double dMax = 0.0;
    filter.FindGrayRange(dMin, dMax);
    const int p = Pixel(filter, r, c);
    out.Line("Grauwerte 1 bis 254 im ganzen Bild: kleinster min = " + Num(dMin) +
             ", größter max = " + Num(dMax) + (dMin > dMax ? " (keiner kommt vor)." : "."));
    if (dMin == dMax) {
        // One level only: the quotient would be infinite.
        const bool bAbove = p > dMin;
        out.Line("Nur ein Grauwert: was darüber liegt, wird 255, alles andere 0.");
        out.Line("p = " + Num(p) + (bAbove ? " > " : " ≤ ") + Num(dMin) + "  →  " +
                 (bAbove ? "255" : "0"));
        return bAbove ? BYTE{255} : BYTE{0};
    }
    // For example, min 50 and max 200 give a factor of 1.7, and p 100 gives v 85. A p of 0 falls
    // below 0 and is clamped to 0; a p of 255 gives 348.5 and is clamped to 255.
    const double dScale = (255.0 - 0.0) / (dMax - dMin);
    double v = 0.0 + dScale * (p - dMin);
    out.Line("Faktor = 255 / (max - min) = 255 / " + Num(dMax - dMin) + " = " + Num(dScale));
    out.Line("v = 0 + Faktor × (p - min) = " + Num(dScale) + " × (" + Num(p) + " - " + Num(dMin) +
             ") = " + Num(v));
    if (v > 255.0)
        v = 255.0;
    if (v < 0.0)
        v = 0.0;
    // The clamping happens before the cast, so the truncation toward zero always sees a value
    // between 0 and 255.
    const BYTE nResult = static_cast<BYTE>(v);
    out.Line("auf 0 bis 255 begrenzt und zur Null hin abgeschnitten  →  " +
             Num(static_cast<int>(nResult)));
    return nResult;
}

// The gain, the truncated product and the final byte all come from the shared gain-offset helpers.
// The product and sum are held in 64 bits for the text, while the result is taken from
// GainOffsetValue, so an infinite gain at contrast 255 still reports the operation's own byte.
BYTE BrightnessContrastSteps(const CFilterClass& filter, int r, int c, int nBrightness, int nContrast,
                             Writer& out) {
    const int p = Pixel(filter, r, c);
    const double dGain = ContrastGain(nContrast);
    out.Line("Kontrast " + Num(nContrast) + ", Helligkeit " + Num(nBrightness) + ".");
    if (std::isinf(dGain)) {
        out.Line("Verstärkung = 127 / (255 - 255): unendlich. Jeder Wert über 0 wird 255, ein Wert "
                 "von 0 wird die "
                 "Helligkeit, auf 0 bis 255 begrenzt.");
    } else {
        out.Line("Verstärkung g = 127 / (255 - " + Num(nContrast) + ") = " + Num(dGain));
    }
    const std::int64_t nProduct = TruncatedGainProduct(dGain, p);
    const std::int64_t nSum = nProduct + nBrightness;
    const BYTE nResult = GainOffsetValue(dGain, p, nBrightness);
    out.Line("trunc(g × p) + Helligkeit = trunc(" + Num(dGain) + " × " + Num(p) + ") + " +
             Num(nBrightness) + " = " + Num(nProduct) + " + " + Num(nBrightness) +
             " = " + Num(nSum));
    out.Line("auf 0 bis 255 begrenzt  →  " + Num(static_cast<int>(nResult)));
    return nResult;
}

// Only the eight neighbours are tested: each is binarized at 127 and compared with its element at
// the origin plus the offset. A neighbour outside the image fails, so border pixels always become
// 0.
BYTE ErodeSteps(const CFilterClass& filter, int r, int c, Writer& out) {
    out.Line("Das Pixel wird 255, wenn alle acht Nachbarn im Bild liegen und jeder, bei 127 "
             "binarisiert (über 127 "
             "gibt 1), seinem Element gleicht; der Wert des Pixels selbst zählt nicht.");
    // The loop keeps going after a failure so that every neighbour is listed. strFirstFailure is
    // set only while bSurvives is still true, which means it names the first failure in row order.
    bool bSurvives = true;
    std::string strFirstFailure;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1)
                continue;
            const int rr = r + g_nOffset[i];
            const int cc = c + g_nOffset[j];
            const double dElement =
                g_dErosionSE[g_ptSEOrigin.nRow + g_nOffset[i]][g_ptSEOrigin.nCol + g_nOffset[j]];
            std::string line = "  " + WindowPos(i, j) + " ";
            bool bFails = false;
            if (!Inside(filter, rr, cc)) {
                bFails = true;
                line += "außerhalb des Bildes  →  scheitert";
            } else {
                const int p = Pixel(filter, rr, cc);
                const double x = p > 127 ? 1.0 : 0.0;
                bFails = x != dElement;
                line += Position(rr, cc) + ": p = " + Num(p) + " → " + Num(x) + ", Element " +
                        Num(dElement) + "  →  " + (bFails ? "scheitert" : "passt");
            }
            if (bFails && bSurvives)
                strFirstFailure = WindowPos(i, j);
            bSurvives = bSurvives && !bFails;
            out.Line(line);
        }
    }
    if (bSurvives)
        out.Line("Kein Nachbar scheitert  →  255");
    else
        out.Line("Erster scheiternder Nachbar " + strFirstFailure + "  →  0");
    return bSurvives ? BYTE{255} : BYTE{0};
}

// Every window position, including the centre, is compared with the single origin element of the
// dilation element rather than its own entry. If no position matches, the pixel keeps its old
// value instead of becoming 0.
BYTE DilateSteps(const CFilterClass& filter, int r, int c, Writer& out) {
    const double dOrigin = g_dDilationSE[g_ptSEOrigin.nRow][g_ptSEOrigin.nCol];
    out.Line("Ein Pixel des Fensters im Bild setzt das Pixel auf 255, wenn min(p, 1) dem "
             "Ursprungselement " +
             Num(dOrigin) + " gleicht; sonst behält das Pixel seinen Wert.");
    std::string strSetters;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int rr = r + g_nOffset[i];
            const int cc = c + g_nOffset[j];
            std::string line = "  " + WindowPos(i, j) + " ";
            if (!Inside(filter, rr, cc)) {
                line += "außerhalb des Bildes  →  setzt nicht";
            } else {
                const int p = Pixel(filter, rr, cc);
                // min(p, 1) maps 0 to 0 and any p of 1 or more to 1.
                const double x = p > 1 ? 1.0 : static_cast<double>(p);
                const bool bSets = x == dOrigin;
                line += Position(rr, cc) + ": p = " + Num(p) + ", min(p, 1) = " + Num(x) + "  →  " +
                        (bSets ? "setzt" : "setzt nicht");
                if (bSets)
                    strSetters += (strSetters.empty() ? "" : ", ") + WindowPos(i, j);
            }
            out.Line(line);
        }
    }
    if (!strSetters.empty()) {
        out.Line("Gesetzt von " + strSetters + "  →  255");
        return 255;
    }
    const BYTE p = Pixel(filter, r, c);
    out.Line("Keine Position setzt: das Pixel behält seinen Wert  →  " + Num(static_cast<int>(p)));
    return p;
}

} // namespace

// All Explain wrappers share one signature so that Explain can take any of them as an ExplainBody.
// Each ignores the parameters it does not need; op.Whole(0) is the threshold for binarizing, and
// Whole(0) and Whole(1) are brightness and contrast.
BYTE ExplainFilter(const CFilterClass& filter, const Operation&, int nKernel, int r, int c,
                   std::string& strText) {
    Writer out(strText);
    return FilterSteps(filter, nKernel, r, c, out);
}

BYTE ExplainBinarize(const CFilterClass& filter, const Operation& op, int, int r, int c,
                     std::string& strText) {
    Writer out(strText);
    return BinarizeSteps(filter, r, c, op.Whole(0), out);
}

BYTE ExplainInvert(const CFilterClass& filter, const Operation&, int, int r, int c,
                   std::string& strText) {
    Writer out(strText);
    return InvertSteps(filter, r, c, out);
}

BYTE ExplainStretch(const CFilterClass& filter, const Operation&, int, int r, int c,
                    std::string& strText) {
    Writer out(strText);
    return StretchSteps(filter, r, c, out);
}

BYTE ExplainBrightnessContrast(const CFilterClass& filter, const Operation& op, int, int r, int c,
                               std::string& strText) {
    Writer out(strText);
    return BrightnessContrastSteps(filter, r, c, op.Whole(0), op.Whole(1), out);
}

BYTE ExplainErode(const CFilterClass& filter, const Operation&, int, int r, int c,
                  std::string& strText) {
    Writer out(strText);
    return ErodeSteps(filter, r, c, out);
}

BYTE ExplainDilate(const CFilterClass& filter, const Operation&, int, int r, int c,
                   std::string& strText) {
    Writer out(strText);
    return DilateSteps(filter, r, c, out);
}

// Writes a header line with the operation name, position and grey value, then lets steps append to
// the same string, then adds the result line. The reported byte is whatever steps returns.
PixelExplanation WholeExplanation(const std::string& strName, const CFilterClass& filter, int r, int c,
                                  const std::function<BYTE(std::string& strText)>& steps) {
    PixelExplanation explanation;
    Writer out(explanation.strText);
    out.Line(strName + " an " + Position(r, c) + ", Grauwert p = " + Num(static_cast<int>(Pixel(filter, r, c))));
    explanation.nResult = steps(explanation.strText);
    out.Line("Ergebnis: " + Num(static_cast<int>(explanation.nResult)));
    return explanation;
}

PixelExplanation Explain(ExplainBody body, const char* pszName, const CFilterClass& filter, const Operation& op,
                         int nKernel, int r, int c) {
    // The lambda captures by reference, which holds because WholeExplanation calls it before
    // returning.
    return WholeExplanation(pszName, filter, r, c, [&](std::string& strText) {
        return body(filter, op, nKernel, r, c, strText);
    });
}
