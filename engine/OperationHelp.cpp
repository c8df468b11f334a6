#include "engine/OperationHelp.h"

#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "engine/Operations.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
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

// A number right-aligned in a cell of the given width.
std::string Cell(const std::string& text, std::size_t nWidth) {
    return text.size() >= nWidth ? text : std::string(nWidth - text.size(), ' ') + text;
}

std::string Grid(const CFilterClass& filter) {
    std::string text;
    for (int r = 0; r < filter.m_nHeight; ++r) {
        text += "  ";
        for (int c = 0; c < filter.m_nWidth; ++c)
            text += Cell(std::to_string(filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)]), 5);
        text += "\n";
    }
    return text;
}

// The kernel of one of the ten filters as its table has it.
std::string KernelText(int nKernel) {
    const ConvolutionKernel kernel = FilterKernel(nKernel);
    std::string text = "Gewichte w, Zeile für Zeile:\n";
    for (int i = 0; i < 3; ++i) {
        text += "  ";
        for (int j = 0; j < 3; ++j)
            text += Cell(RoundTripNumber(kernel.pWeights[3 * i + j]), 5);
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

// The step the example runs: the workbench's first arguments.
Operation ExampleStep(OpKind kind) {
    Operation op = DefaultStep(kind);
    if (kind == OpKind::Factor)
        op.dValue = 0.5;
    else if (kind == OpKind::GainOffset) {
        op.dValue = 1.5;
        op.nFirst = -20;
    } else if (kind == OpKind::CentralMoment || kind == OpKind::NormalizedCentralMoment) {
        op.nFirst = 2;
        op.nSecond = 0;
    }
    return op;
}

std::string ExampleText(const OpRow& row) {
    // The filters and the point operations work on grey levels; the rest on shapes.
    constexpr OpKind kOnGrey[] = {OpKind::Factor,         OpKind::Binarize,           OpKind::Invert,
                                  OpKind::StretchGray,    OpKind::GainOffset,         OpKind::BrightnessContrast,
                                  OpKind::Kernel,         OpKind::KernelMagnitude,    OpKind::Median,
                                  OpKind::BinarizeOtsu,   OpKind::Equalize};
    const bool bShapes = row.nKernel < 0 && std::find(std::begin(kOnGrey), std::end(kOnGrey), row.kind) == std::end(kOnGrey);
    const std::array<BYTE, 25>& pixels = bShapes ? g_binaryExample : g_greyExample;
    const Operation op = ExampleStep(row.kind);
    std::string text = "Beispiel: vorlix-cli BILD ERGEBNIS " + FormatOperation(op) + "\nauf dem Bild\n";
    const std::unique_ptr<CFilterClass> pBefore = Example(pixels);
    text += Grid(*pBefore);
    if (row.kind == OpKind::Factor) {
        text += "ändert kein Pixel; jeder Filter danach rechnet mit f = 0.5.\n";
        return text;
    }
    if (row.pfnExplain) {
        const int nCentre = g_nExampleSize / 2;
        text += "rechnet am mittleren Pixel:\n";
        text += ExplainOperation(*pBefore, op, nCentre, nCentre).strText;
        return text;
    }
    // Run on a copy, the messages collected instead of shown.
    std::vector<std::string> messages;
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&messages](const std::string& message, UINT) {
        messages.push_back(message);
        return IDOK;
    });
    const std::unique_ptr<CFilterClass> pAfter = Example(pixels);
    RunOperation(*pAfter, op);
    AfxSetMessageBoxHandler(previous);
    for (const std::string& message : messages)
        text += "meldet: " + message + "\n";
    if (row.bChangesPixels)
        text += "und ergibt\n" + Grid(*pAfter);
    return text;
}

} // namespace

std::string OperationHelp(OpKind kind) {
    const OpRow& row = RowOf(kind);
    // Appended piece by piece: GCC 12 at -O3 warns about chains of + on strings (-Wrestrict, a
    // known false alarm).
    std::string text = row.pszName;
    text += "\n\n";
    text += row.pszPrompt;
    text += "\n\n";
    text += row.pszDefinition;
    text += "\n";
    if (row.nKernel >= 0) {
        text += "\n";
        text += KernelText(row.nKernel);
    }
    text += "\nvorlix-cli: ";
    text += row.pszSynopsis;
    text += " (";
    text += row.pszHelp;
    text += ")\n\n";
    text += ExampleText(row);
    return text;
}
