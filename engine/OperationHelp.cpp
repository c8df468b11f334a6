#include "engine/OperationHelp.h"

#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "engine/Numbers.h"
#include "engine/Operations.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int g_nExampleSize = 5;

// A grey example: a bright patch on a ramp, so that filters and point operations have something
// to show at the pixel explained (the centre).
constexpr std::array<BYTE, 25> g_greyExample = {
    10, 20,  30,  40,  50,  //
    20, 200, 210, 60,  70,  //
    30, 210, 220, 230, 90,  //
    40, 230, 240, 250, 110, //
    50, 60,  70,  80,  90,
};

// A binary example for the shape operations and the measurements: a 3x3 block and a lone point.
constexpr std::array<BYTE, 25> g_binaryExample = {
    0, 0,   0,   0,   0,   //
    0, 255, 255, 255, 0,   //
    0, 255, 255, 255, 0,   //
    0, 255, 255, 255, 0,   //
    0, 0,   0,   0,   255,
};

std::unique_ptr<CFilterClass> Example(const std::array<BYTE, 25>& pixels) {
    BITMAP bm;
    bm.bmWidth = g_nExampleSize;
    bm.bmHeight = g_nExampleSize;
    bm.bmWidthBytes = 8;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 8;
    return std::make_unique<CFilterClass>(g_nExampleSize, g_nExampleSize, pixels.data(), &bm);
}

std::string Grid(const CFilterClass& filter) {
    std::string text;
    for (int r = 0; r < filter.m_nHeight; ++r) {
        text += "  ";
        for (int c = 0; c < filter.m_nWidth; ++c)
            text += RightAligned(std::to_string(filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)]), 5);
        text += "\n";
    }
    return text;
}

// The multiplier a filter computes with while dFactor is in force, said in a few words.
std::string FactorInForce(int nKernel, double dFactor) {
    if (dFactor > 0.0)
        return "Multiplikator in Kraft: " + RoundTripNumber(dFactor) + " (statt des eigenen).";
    return "Multiplikator in Kraft: " + RoundTripNumber(FilterKernel(nKernel).dDefaultFactor) + " (der eigene).";
}

// The kernel of one of the ten filters as its table has it.
std::string KernelText(int nKernel) {
    const ConvolutionKernel kernel = FilterKernel(nKernel);
    std::string text = "Gewichte w, Zeile für Zeile:\n";
    for (int i = 0; i < 3; ++i) {
        text += "  ";
        for (int j = 0; j < 3; ++j)
            text += RightAligned(RoundTripNumber(kernel.pWeights[3 * i + j]), 5);
        text += "\n";
    }
    text += "Eigener Multiplikator: " + RoundTripNumber(kernel.dDefaultFactor) +
            ". Liegt der Multiplikator des Bildes über 0, gilt er statt dessen.\n";
    text += "Summe: s = s + ((p × w) × f), beginnend mit s = 0, Position für Position zeilenweise, in "
            "doppelter Genauigkeit.\n";
    text += "Randregel: eine Position außerhalb des Bildes zählt mit dem Wert des Mittelpunkts.\n";
    if (kernel.bMagnitude)
        text += "Ausgaberegel Betrag: |s|, höchstens 255, zur Null hin abgeschnitten.\n";
    else
        text += "Ausgaberegel Begrenzung: s unter 0 gibt 0, über 255 gibt 255, sonst zur Null hin "
                "abgeschnitten.\n";
    return text;
}

// The step the example runs: the row's example arguments, or its defaults.
Operation ExampleStep(const OpRow& row) {
    if (!row.pszExample)
        return DefaultStep(row.kind);
    Operation op;
    std::string strError;
    const bool bRead = ParseOperation(std::string(row.pszWord) + "=" + row.pszExample, op, strError);
    assert(bRead);
    (void)bRead;
    return op;
}

std::string ExampleText(const OpRow& row, std::optional<double> dFactorInForce) {
    const std::array<BYTE, 25>& pixels = row.example == Example::Shapes ? g_binaryExample : g_greyExample;
    const Operation op = ExampleStep(row);
    // A filter's example runs with the multiplier in force, written as the Protokoll writes it.
    const double dFactor = row.bUsesFactor && dFactorInForce && *dFactorInForce > 0.0 ? *dFactorInForce : 0.0;
    std::string text = "Beispiel: vorlix-cli BILD ERGEBNIS ";
    if (dFactor > 0.0) {
        Operation factor = DefaultStep(OpKind::Factor);
        factor.adArg[0] = dFactor;
        text += FormatOperation(factor) + " ";
    }
    text += FormatOperation(op) + "\nauf dem Bild\n";
    const std::unique_ptr<CFilterClass> pBefore = Example(pixels);
    pBefore->m_dFactor = dFactor;
    text += Grid(*pBefore);
    if (row.kind == OpKind::Factor) {
        text += "ändert kein Pixel; jeder Filter danach rechnet mit f = 0.5.\n";
        return text;
    }
    if (row.pfnExplain) {
        const int nCentre = g_nExampleSize / 2;
        text += "rechnet am mittleren Pixel:\n";
        text += ExplainOperation(*pBefore, op, nCentre, nCentre).strText;
        if (!row.bReports)
            return text;
    }
    // Run on a copy; what it reports is quoted.
    const std::unique_ptr<CFilterClass> pAfter = Example(pixels);
    pAfter->m_dFactor = dFactor;
    const std::string strReport = RunOperation(*pAfter, op);
    std::size_t nFrom = 0;
    while (nFrom < strReport.size()) {
        const std::size_t nEnd = std::min(strReport.find('\n', nFrom), strReport.size());
        text += "meldet: " + strReport.substr(nFrom, nEnd - nFrom) + "\n";
        nFrom = nEnd + 1;
    }
    if (row.bChangesPixels)
        text += "und ergibt\n" + Grid(*pAfter);
    return text;
}

} // namespace

std::string OperationPrompt(const OpRow& row, double dFactor) {
    std::string text = row.pszPrompt;
    if (row.bUsesFactor && row.nKernel >= 0) {
        text += ' ';
        text += FactorInForce(row.nKernel, dFactor);
    }
    return text;
}

std::string OperationHelp(OpKind kind, std::optional<double> dFactorInForce) {
    const OpRow& row = RowOf(kind);
    // Appended piece by piece: GCC 12 at -O3 warns about chains of + on strings (-Wrestrict, a
    // known false alarm).
    std::string text = row.pszName;
    text += "\n\n";
    text += dFactorInForce ? OperationPrompt(row, *dFactorInForce) : std::string(row.pszPrompt);
    text += "\n\n";
    text += row.pszDefinition;
    text += "\n";
    if (row.nKernel >= 0) {
        text += "\n";
        text += KernelText(row.nKernel);
    }
    text += "\nvorlix-cli: ";
    text += Synopsis(row);
    text += " (";
    text += row.pszHelp;
    text += ")\n\n";
    text += ExampleText(row, dFactorInForce);
    return text;
}

namespace {

// A table cell holds one line, and '|' would end it.
std::string MarkdownCell(std::string_view text) {
    std::string cell;
    for (const char ch : text) {
        if (ch == '|') {
            cell += "\\|";
        } else if (ch == '\n') {
            cell += ' ';
        } else {
            cell += ch;
        }
    }
    return cell;
}

} // namespace

std::string OperationsMarkdown() {
    std::string text = "| vorlix-cli | Name | Definition |\n|---|---|---|\n";
    for (const OpRow& row : OperationTable()) {
        text += "| `";
        text += MarkdownCell(Synopsis(row));
        text += "` | ";
        text += MarkdownCell(row.pszName);
        text += " | ";
        text += MarkdownCell(row.pszDefinition);
        text += " |\n";
    }
    return text;
}
