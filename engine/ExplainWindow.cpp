// The Rechenweg of the own kernel and of the median filters. The kernel's explanation runs the
// definition's chain and the filters' output rule (FilterOutputValue), the median's sorts the
// window; the engine tests compare both with the operations on random images.

#include "engine/ExplainWindow.h"

#include "engine/ExplainText.h"
#include "engine/FilterClass.h"
#include "engine/OutputRules.h"


#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

using namespace explaintext;

namespace {

// Any size other than 3 is named 5x5; both callers assert that the size is 3 or 5.
std::string SizeName(int nSize) { return nSize == 3 ? "3x3" : "5x5"; }

} // namespace

BYTE ExplainKernelSteps(const CFilterClass& filter, const CustomKernel& kernel, int r, int c, std::string& strText) {
    assert(kernel.nSize == 3 || kernel.nSize == 5);
    const int N = kernel.nSize;
    const double f = kernel.dFactor;
    Writer out(strText);
    // Positions outside the image take the centre's value, so the window always has N × N values
    // and every weight gets a term.
    const Window window = ReadWindow(filter, N, r, c);
    WriteWindow(filter, window, r, c, out);

    // The width of the longest weight, as written, sets one column width, so the weights line up
    // under each other.
    std::size_t nCell = 0;
    for (int k = 0; k < kernel.Count(); ++k)
        nCell = std::max(nCell, Num(kernel.weights[static_cast<std::size_t>(k)]).size());
    out.Line("Gewichte w:");
    for (int i = 0; i < N; ++i) {
        std::string row = " ";
        for (int j = 0; j < N; ++j) {
            row += ' ';
            row += RightAligned(Num(kernel.weights[static_cast<std::size_t>(i * N + j)]), nCell);
        }
        out.Line(row);
    }
    out.Line("Multiplikator f = " + Num(f) + ": der der Faltmatrix, wie er ist.");
    out.Line("Summe s = s + ((p × w) × f), beginnend mit s = 0, Position für Position zeilenweise:");
    double s = 0.0;
    // Each term is (p × w) × f and is added to s in window order, row by row. With doubles this
    // order decides the rounding, so the multiplier is applied to each term rather than once to
    // the finished sum.
    for (int k = 0; k < kernel.Count(); ++k) {
        // k runs row by row: with N = 5, k = 7 is window position (1,2), as k / N and k % N give
        // it.
        const double p = window.values[static_cast<std::size_t>(k)];
        const double w = kernel.weights[static_cast<std::size_t>(k)];
        const double dTerm = (p * w) * f;
        s = s + dTerm;
        out.Line("  " + WindowPos(k / N, k % N) + "  (" + Num(p) + " × " + Num(w) + ") × " + Num(f) + " = " +
                 Num(dTerm) + "   s = " + Num(s));
    }
    // FilterOutputValue picks the rule from bMagnitude, and the line written below names the same
    // rule.
    const BYTE nResult = FilterOutputValue(s, kernel.bMagnitude);
    if (kernel.bMagnitude)
        out.Line("Ausgaberegel Betrag: |s| = " + Num(std::fabs(s)) + ", höchstens 255, abgeschnitten zur Null hin.");
    else
        out.Line("Ausgaberegel Begrenzen: s unter 0 gibt 0, über 255 gibt 255, sonst zur Null hin abgeschnitten.");
    out.Line("s = " + Num(s) + "  →  " + Num(static_cast<int>(nResult)));
    return nResult;
}

PixelExplanation ExplainKernel(const CFilterClass& filter, const CustomKernel& kernel, int r, int c) {
    // The lambda only holds references to the arguments; WholeExplanation adds the heading and the
    // result line around the steps.
    return WholeExplanation("Eigene Faltmatrix " + SizeName(kernel.nSize), filter, r, c,
                            [&](std::string& strText) { return ExplainKernelSteps(filter, kernel, r, c, strText); });
}

BYTE ExplainMedianSteps(const CFilterClass& filter, int nSize, int r, int c, std::string& strText) {
    assert(nSize == 3 || nSize == 5);
    Writer out(strText);
    const Window window = ReadWindow(filter, nSize, r, c);
    WriteWindow(filter, window, r, c, out);
    // The window holds 9 or 25 values, an odd count, so there is one middle value: index 4 or 12
    // of the sorted copy, written as the 5th or 13th.
    std::vector<int> sorted = window.values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t nMiddle = sorted.size() / 2;
    std::string line = "Die " + Num(static_cast<int>(sorted.size())) + " Werte aufsteigend:";
    for (int v : sorted) {
        line += ' ';
        line += Num(v);
    }
    out.Line(line);
    // With the values 3, 1, 4, 1, 5, 9, 2, 6, 5 the sorted list is 1 1 2 3 4 5 5 6 9, and index 4
    // gives 4.
    const BYTE nResult = static_cast<BYTE>(sorted[nMiddle]);
    out.Line("Der mittlere, der " + Num(static_cast<int>(nMiddle) + 1) + ". Wert, ist der Median  →  " +
             Num(static_cast<int>(nResult)));
    return nResult;
}

PixelExplanation ExplainMedian(const CFilterClass& filter, int nSize, int r, int c) {
    return WholeExplanation("Median " + SizeName(nSize), filter, r, c,
                            [&](std::string& strText) { return ExplainMedianSteps(filter, nSize, r, c, strText); });
}
