#include "engine/Operations.h"

#include "engine/FilterClass.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

using F = CFilterClass;

// A row's way of running: a member without arguments (what it returns is not needed), or a
// lambda for the rest.
template <auto Member>
void Call(F& filter, const Operation&) {
    (filter.*Member)();
}

constexpr ExplainBody kNoExplain = nullptr;
constexpr int kNoKernel = -1;

// clang-format off
const OpRow kRows[] = {
    {OpKind::Factor, "factor", ArgShape::Double, "factor=X",
     "filter multiplier; above 0 it replaces each kernel's own", "Multiplikator",
     false, false, false, [](F& f, const Operation& op) { f.m_dFactor = op.dValue; }, kNoExplain, kNoKernel},
    {OpKind::LowPassMean, "low-pass-mean", ArgShape::None, "low-pass-mean", "mean low-pass",
     "Tiefpass (Mittelwertoperator)", true, true, false, Call<&F::LowPassMean>, ExplainFilter, 0},
    {OpKind::HighPassLaplace, "high-pass-laplace", ArgShape::None, "high-pass-laplace", "Laplace high-pass",
     "Hochpass (Laplace)", true, true, false, Call<&F::HighPassLaplace>, ExplainFilter, 1},
    {OpKind::EdgeNorth, "edge-north", ArgShape::None, "edge-north", "compass edges, north",
     "Kantendetektion Nord", true, true, false, Call<&F::EdgeNorth>, ExplainFilter, 2},
    {OpKind::EdgeNorthEast, "edge-north-east", ArgShape::None, "edge-north-east", "compass edges, north-east",
     "Kantendetektion Nord-Ost", true, true, false, Call<&F::EdgeNorthEast>, ExplainFilter, 3},
    {OpKind::EdgeEast, "edge-east", ArgShape::None, "edge-east", "compass edges, east",
     "Kantendetektion Ost", true, true, false, Call<&F::EdgeEast>, ExplainFilter, 4},
    {OpKind::EdgeSouthEast, "edge-south-east", ArgShape::None, "edge-south-east", "compass edges, south-east",
     "Kantendetektion Süd-Ost", true, true, false, Call<&F::EdgeSouthEast>, ExplainFilter, 5},
    {OpKind::SobelVertical, "sobel-vertical", ArgShape::None, "sobel-vertical", "Sobel, vertical",
     "Sobeloperator vertikal", true, true, false, Call<&F::SobelVertical>, ExplainFilter, 6},
    {OpKind::SobelHorizontal, "sobel-horizontal", ArgShape::None, "sobel-horizontal", "Sobel, horizontal",
     "Sobeloperator horizontal", true, true, false, Call<&F::SobelHorizontal>, ExplainFilter, 7},
    {OpKind::VerticalEdges, "vertical-edges", ArgShape::None, "vertical-edges", "pixel below minus the pixel",
     "Vertikale Kanten hervorheben", true, true, false, Call<&F::VerticalEdges>, ExplainFilter, 8},
    {OpKind::HorizontalEdges, "horizontal-edges", ArgShape::None, "horizontal-edges",
     "pixel to the right minus the pixel", "Horizontale Kanten hervorheben", true, true, false,
     Call<&F::HorizontalEdges>, ExplainFilter, 9},
    {OpKind::Binarize, "binarize", ArgShape::OptionalInt, "binarize[=T]",
     "pixels below T (default 127) become 0, the others 255", "Binärisieren", false, true, false,
     [](F& f, const Operation& op) { f.Binarize(op.nFirst); }, ExplainBinarize, kNoKernel},
    {OpKind::Invert, "invert", ArgShape::None, "invert", "p becomes 255 - p", "Invertieren", false, true, false,
     Call<&F::Invert>, ExplainInvert, kNoKernel},
    {OpKind::StretchGray, "stretch-gray", ArgShape::None, "stretch-gray",
     "stretch the grey levels 1..254 found onto 0..255", "Lineares Dehnen der Graustufen", false, true, false,
     Call<&F::StretchGray>, ExplainStretch, kNoKernel},
    {OpKind::GainOffset, "gain-offset", ArgShape::DoubleInt, "gain-offset=G,O",
     "trunc(G * p) + O, limited to 0..255", "Verstärkung und Verschiebung", false, true, false,
     [](F& f, const Operation& op) { f.ApplyGainOffset(op.dValue, op.nFirst); }, kNoExplain, kNoKernel},
    {OpKind::BrightnessContrast, "brightness-contrast", ArgShape::IntInt, "brightness-contrast=B,C",
     "brightness B -127..128, contrast C 1..256 (gain 127/(255-C))", "Helligkeit/Kontrast", false, true, false,
     [](F& f, const Operation& op) { f.ApplyBrightnessContrast(op.nFirst, op.nSecond); },
     ExplainBrightnessContrast, kNoKernel},
    {OpKind::Erode, "erode", ArgShape::None, "erode", "erosion with the 3x3 square", "Erosion", false, true, false,
     Call<&F::Erode>, ExplainErode, kNoKernel},
    {OpKind::Dilate, "dilate", ArgShape::None, "dilate", "dilation with the 3x3 square", "Dilatation", false, true,
     false, Call<&F::Dilate>, ExplainDilate, kNoKernel},
    {OpKind::Opening, "opening", ArgShape::None, "opening", "erosion, then dilation", "Opening", false, true, false,
     [](F& f, const Operation&) { f.Erode(); f.Dilate(); }, kNoExplain, kNoKernel},
    {OpKind::Closing, "closing", ArgShape::None, "closing", "dilation, then erosion", "Closing", false, true, false,
     [](F& f, const Operation&) { f.Dilate(); f.Erode(); }, kNoExplain, kNoKernel},
    {OpKind::LabelComponents, "label-components", ArgShape::None, "label-components",
     "label the 4-connected segments and print their count", "Komponentenerkennung", false, true, true,
     Call<&F::LabelComponents>, kNoExplain, kNoKernel},
    {OpKind::EulerNumber, "euler-number", ArgShape::None, "euler-number",
     "print the Euler number: segments minus holes", "Eulerzahl", false, false, true,
     Call<&F::ShowEulerNumber>, kNoExplain, kNoKernel},
    {OpKind::HitOrMiss, "hit-or-miss", ArgShape::Element, "hit-or-miss=E",
     "hit-or-miss, E nine cells 1, 0 or x row by row", "Alles oder Nichts", false, true, false,
     [](F& f, const Operation& op) { f.HitOrMiss(op.element); }, kNoExplain, kNoKernel},
    {OpKind::Skeleton, "skeleton", ArgShape::None, "skeleton", "Zhang-Suen thinning", "Skelettierung", false, true,
     false, Call<&F::Skeletonize>, kNoExplain, kNoKernel},
    {OpKind::Thicken, "thicken", ArgShape::None, "thicken", "complement of the skeleton of the complement",
     "Verdickung", false, true, false, Call<&F::Thicken>, kNoExplain, kNoKernel},
    {OpKind::Boundary, "boundary", ArgShape::None, "boundary", "inner boundary (4-neighbours)", "Detektion",
     false, true, false, Call<&F::InnerBoundary>, kNoExplain, kNoKernel},
    {OpKind::Moments, "moments", ArgShape::None, "moments", "print m00, m10, m01 and the centroid", "Momente",
     false, false, true,
     [](F& f, const Operation&) {
         f.ShowArea();
         f.ShowRowMoment();
         f.ShowColumnMoment();
         f.ShowCentroid();
     },
     kNoExplain, kNoKernel},
    {OpKind::Area, "area", ArgShape::None, "area", "print m00, the area", "0-te Ordnung (Fläche)", false, false,
     true, Call<&F::ShowArea>, kNoExplain, kNoKernel},
    {OpKind::RowMoment, "row-moment", ArgShape::None, "row-moment", "print m10, the sum of the rows",
     "Zeilenanzahl", false, false, true, Call<&F::ShowRowMoment>, kNoExplain, kNoKernel},
    {OpKind::ColumnMoment, "column-moment", ArgShape::None, "column-moment", "print m01, the sum of the columns",
     "Spaltenanzahl", false, false, true, Call<&F::ShowColumnMoment>, kNoExplain, kNoKernel},
    {OpKind::Centroid, "centroid", ArgShape::None, "centroid", "print the centroid (row, column)",
     "Objektschwerpunkt", false, false, true, Call<&F::ShowCentroid>, kNoExplain, kNoKernel},
    {OpKind::CentralMoment, "central-moment", ArgShape::Orders, "central-moment=P,Q",
     "print mu(P,Q), P and Q 0..9", "Zentriertes Moment", false, false, true,
     [](F& f, const Operation& op) { f.ShowCentralMoment(op.nFirst, op.nSecond); }, kNoExplain, kNoKernel},
    {OpKind::NormalizedCentralMoment, "normalized-central-moment", ArgShape::Orders,
     "normalized-central-moment=P,Q", "print eta(P,Q), P and Q 0..9", "Normiertes zentriertes Moment", false,
     false, true, [](F& f, const Operation& op) { f.ShowNormalizedCentralMoment(op.nFirst, op.nSecond); },
     kNoExplain, kNoKernel},
};
// clang-format on

// strtod and strtol skip leading blanks; a strict reading does not.
bool StartsCleanly(std::string_view text) {
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text.front()));
}

// Any double strtod reads in full, including 0, negatives, "inf", "nan" and values beyond the
// range ("1e999" reads as infinity).
bool ParseDouble(std::string_view text, double& dOut) {
    if (!StartsCleanly(text))
        return false;
    const std::string str(text);
    char* pEnd = nullptr;
    errno = 0;
    const double d = std::strtod(str.c_str(), &pEnd);
    if (pEnd != str.c_str() + str.size())
        return false;
    dOut = d;
    return true;
}

bool ParseInt(std::string_view text, int& nOut) {
    if (!StartsCleanly(text))
        return false;
    const std::string str(text);
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(str.c_str(), &pEnd, 10);
    if (pEnd != str.c_str() + str.size() || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    nOut = static_cast<int>(n);
    return true;
}

bool SplitPair(std::string_view text, std::string_view& first, std::string_view& second) {
    const auto nComma = text.find(',');
    if (nComma == std::string_view::npos)
        return false;
    first = text.substr(0, nComma);
    second = text.substr(nComma + 1);
    return true;
}

// Built by appending: GCC 12 at -O3 warns about "'" + std::string (-Wrestrict, a known false
// alarm).
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

bool ParseArgument(const OpRow& row, bool bHasArg, std::string_view arg, Operation& op, std::string& strWhy) {
    switch (row.shape) {
    case ArgShape::None:
        if (bHasArg)
            strWhy = "this operation takes no argument";
        return !bHasArg;
    case ArgShape::Double:
        if (bHasArg && ParseDouble(arg, op.dValue))
            return true;
        strWhy = "expected " + std::string(row.pszSynopsis) + " with a number X";
        return false;
    case ArgShape::OptionalInt:
        op.nFirst = g_nDefaultThreshold;
        if (!bHasArg || ParseInt(arg, op.nFirst))
            return true;
        strWhy = "expected " + std::string(row.pszSynopsis) + " with an integer T";
        return false;
    case ArgShape::DoubleInt: {
        std::string_view first, second;
        if (bHasArg && SplitPair(arg, first, second) && ParseDouble(first, op.dValue) && ParseInt(second, op.nFirst))
            return true;
        strWhy = "expected gain-offset=G,O with a number G and an integer O";
        return false;
    }
    case ArgShape::IntInt: {
        std::string_view first, second;
        if (!bHasArg || !SplitPair(arg, first, second) || !ParseInt(first, op.nFirst) ||
            !ParseInt(second, op.nSecond)) {
            strWhy = "expected brightness-contrast=B,C with integers B and C";
            return false;
        }
        if (op.nFirst < g_nBrightnessMin || op.nFirst > g_nBrightnessMax) {
            strWhy = "the brightness must lie from " + std::to_string(g_nBrightnessMin) + " to " +
                     std::to_string(g_nBrightnessMax);
            return false;
        }
        if (op.nSecond < g_nContrastMin || op.nSecond > g_nContrastMax) {
            strWhy = "the contrast must lie from " + std::to_string(g_nContrastMin) + " to " +
                     std::to_string(g_nContrastMax);
            return false;
        }
        return true;
    }
    case ArgShape::Element: {
        const auto element = bHasArg ? ParseHitMissElement(arg) : std::nullopt;
        if (!element) {
            strWhy = "expected hit-or-miss=E with nine characters 1, 0 or x";
            return false;
        }
        op.element = *element;
        return true;
    }
    case ArgShape::Orders: {
        std::string_view p, q;
        if (!bHasArg || !SplitPair(arg, p, q) || !ParseInt(p, op.nFirst) || !ParseInt(q, op.nSecond)) {
            strWhy = "expected " + std::string(row.pszSynopsis) + " with integers P and Q";
            return false;
        }
        if (op.nFirst < 0 || op.nFirst > g_nMaxMomentOrder || op.nSecond < 0 || op.nSecond > g_nMaxMomentOrder) {
            strWhy = "P and Q must lie from 0 to " + std::to_string(g_nMaxMomentOrder);
            return false;
        }
        return true;
    }
    }
    strWhy = "unreadable";
    return false;
}

} // namespace

std::span<const OpRow> OperationTable() {
    return kRows;
}

const OpRow& RowOf(OpKind kind) {
    // The rows stand in the order of the kinds.
    static_assert(std::size(kRows) == static_cast<std::size_t>(OpKind::NormalizedCentralMoment) + 1);
    return kRows[static_cast<std::size_t>(kind)];
}

Operation DefaultStep(OpKind kind) {
    Operation op;
    op.kind = kind;
    switch (RowOf(kind).shape) {
    case ArgShape::OptionalInt:
        op.nFirst = g_nDefaultThreshold;
        break;
    case ArgShape::IntInt:
        op.nFirst = g_nBrightnessStart;
        op.nSecond = g_nContrastStart;
        break;
    default:
        break;
    }
    return op;
}

bool ParseOperation(std::string_view word, Operation& op, std::string& strError) {
    const auto nEquals = word.find('=');
    const std::string_view name = word.substr(0, nEquals);
    const bool bHasArg = nEquals != std::string_view::npos;
    const std::string_view arg = bHasArg ? word.substr(nEquals + 1) : std::string_view{};

    for (const OpRow& row : kRows) {
        if (name != row.pszWord)
            continue;
        Operation parsed = DefaultStep(row.kind);
        std::string strWhy;
        if (!ParseArgument(row, bHasArg, arg, parsed, strWhy)) {
            strError = "bad argument in " + Quoted(word) + ": " + strWhy;
            return false;
        }
        op = parsed;
        return true;
    }
    strError = "unknown operation " + Quoted(word);
    return false;
}

std::string FormatOperation(const Operation& op) {
    const OpRow& row = RowOf(op.kind);
    std::string word = row.pszWord;
    // Appended piece by piece, for the same reason as in Quoted.
    const auto arg = [&word](const std::string& strFirst) {
        word += '=';
        word += strFirst;
    };
    const auto pair = [&word, &arg](const std::string& strFirst, const std::string& strSecond) {
        arg(strFirst);
        word += ',';
        word += strSecond;
    };
    switch (row.shape) {
    case ArgShape::None:
        break;
    case ArgShape::Double:
        arg(RoundTripNumber(op.dValue));
        break;
    case ArgShape::OptionalInt:
        if (op.nFirst != g_nDefaultThreshold)
            arg(std::to_string(op.nFirst));
        break;
    case ArgShape::DoubleInt:
        pair(RoundTripNumber(op.dValue), std::to_string(op.nFirst));
        break;
    case ArgShape::IntInt:
    case ArgShape::Orders:
        pair(std::to_string(op.nFirst), std::to_string(op.nSecond));
        break;
    case ArgShape::Element:
        arg(FormatHitMissElement(op.element));
        break;
    }
    return word;
}

void RunOperation(CFilterClass& filter, const Operation& op) {
    RowOf(op.kind).pfnRun(filter, op);
}

PixelExplanation ExplainOperation(const CFilterClass& filter, const Operation& op, int r, int c) {
    const OpRow& row = RowOf(op.kind);
    return Explain(row.pfnExplain, row.pszName, filter, op, row.nKernel, r, c);
}
