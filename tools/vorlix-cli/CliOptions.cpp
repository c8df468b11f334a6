#include "tools/vorlix-cli/CliOptions.h"

#include "engine/FilterClass.h" // g_nMaxMomentOrder only: parsing needs no engine code

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vorlix::cli {

namespace {

// What follows the '=' of an operation word.
enum class ArgShape {
    None,           // "invert"
    Double,         // "factor=X"
    OptionalInt,    // "binarize" or "binarize=T"
    DoubleInt,      // "gain-offset=G,O"
    IntInt,         // "brightness-contrast=B,C"
    Element,        // "hit-or-miss=E"
    Orders,         // "central-moment=P,Q"
};

struct OperationWord {
    const char* pszName;
    OpKind kind;
    ArgShape shape;
    const char* pszSynopsis; // the word as --help shows it
    const char* pszHelp;
};

const OperationWord kWords[] = {
    {"factor", OpKind::Factor, ArgShape::Double, "factor=X",
     "filter multiplier; above 0 it replaces each kernel's own"},
    {"low-pass-mean", OpKind::LowPassMean, ArgShape::None, "low-pass-mean", "mean low-pass"},
    {"high-pass-laplace", OpKind::HighPassLaplace, ArgShape::None, "high-pass-laplace",
     "Laplace high-pass"},
    {"edge-north", OpKind::EdgeNorth, ArgShape::None, "edge-north", "compass edges, north"},
    {"edge-north-east", OpKind::EdgeNorthEast, ArgShape::None, "edge-north-east",
     "compass edges, north-east"},
    {"edge-east", OpKind::EdgeEast, ArgShape::None, "edge-east", "compass edges, east"},
    {"edge-south-east", OpKind::EdgeSouthEast, ArgShape::None, "edge-south-east",
     "compass edges, south-east"},
    {"sobel-vertical", OpKind::SobelVertical, ArgShape::None, "sobel-vertical", "Sobel, vertical"},
    {"sobel-horizontal", OpKind::SobelHorizontal, ArgShape::None, "sobel-horizontal",
     "Sobel, horizontal"},
    {"vertical-edges", OpKind::VerticalEdges, ArgShape::None, "vertical-edges",
     "pixel below minus the pixel"},
    {"horizontal-edges", OpKind::HorizontalEdges, ArgShape::None, "horizontal-edges",
     "pixel to the right minus the pixel"},
    {"erode", OpKind::Erode, ArgShape::None, "erode", "erosion with the 3x3 square"},
    {"dilate", OpKind::Dilate, ArgShape::None, "dilate", "dilation with the 3x3 square"},
    {"opening", OpKind::Opening, ArgShape::None, "opening", "erosion, then dilation"},
    {"closing", OpKind::Closing, ArgShape::None, "closing", "dilation, then erosion"},
    {"binarize", OpKind::Binarize, ArgShape::OptionalInt, "binarize[=T]",
     "pixels below T (default 127) become 0, the others 255"},
    {"invert", OpKind::Invert, ArgShape::None, "invert", "p becomes 255 - p"},
    {"stretch-gray", OpKind::StretchGray, ArgShape::None, "stretch-gray",
     "stretch the grey levels 1..254 found onto 0..255"},
    {"gain-offset", OpKind::GainOffset, ArgShape::DoubleInt, "gain-offset=G,O",
     "trunc(G * p) + O, limited to 0..255"},
    {"brightness-contrast", OpKind::BrightnessContrast, ArgShape::IntInt,
     "brightness-contrast=B,C",
     "brightness B -127..128, contrast C 1..256 (gain 127/(255-C))"},
    {"label-components", OpKind::LabelComponents, ArgShape::None, "label-components",
     "label the 4-connected segments and print their count"},
    {"euler-number", OpKind::EulerNumber, ArgShape::None, "euler-number",
     "print the Euler number: segments minus holes"},
    {"hit-or-miss", OpKind::HitOrMiss, ArgShape::Element, "hit-or-miss=E",
     "hit-or-miss, E nine cells 1, 0 or x row by row"},
    {"skeleton", OpKind::Skeleton, ArgShape::None, "skeleton", "Zhang-Suen thinning"},
    {"thicken", OpKind::Thicken, ArgShape::None, "thicken",
     "complement of the skeleton of the complement"},
    {"boundary", OpKind::Boundary, ArgShape::None, "boundary",
     "inner boundary (4-neighbours)"},
    {"moments", OpKind::Moments, ArgShape::None, "moments",
     "print m00, m10, m01 and the centroid"},
    {"area", OpKind::Area, ArgShape::None, "area", "print m00, the area"},
    {"row-moment", OpKind::RowMoment, ArgShape::None, "row-moment", "print m10, the sum of the rows"},
    {"column-moment", OpKind::ColumnMoment, ArgShape::None, "column-moment",
     "print m01, the sum of the columns"},
    {"centroid", OpKind::Centroid, ArgShape::None, "centroid", "print the centroid (row, column)"},
    {"central-moment", OpKind::CentralMoment, ArgShape::Orders, "central-moment=P,Q",
     "print mu(P,Q), P and Q 0..9"},
    {"normalized-central-moment", OpKind::NormalizedCentralMoment, ArgShape::Orders,
     "normalized-central-moment=P,Q", "print eta(P,Q), P and Q 0..9"},
};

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

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

bool ParseOperation(std::string_view word, Operation& op, std::string& strError) {
    const auto nEquals = word.find('=');
    const std::string_view name = word.substr(0, nEquals);
    const bool bHasArg = nEquals != std::string_view::npos;
    const std::string_view arg = bHasArg ? word.substr(nEquals + 1) : std::string_view{};

    const OperationWord* pWord = nullptr;
    for (const auto& w : kWords) {
        if (name == w.pszName) {
            pWord = &w;
            break;
        }
    }
    if (!pWord) {
        strError = "unknown operation " + Quoted(word);
        return false;
    }

    op = Operation{};
    op.kind = pWord->kind;
    const auto bad = [&](const std::string& strWhy) {
        strError = "bad argument in " + Quoted(word) + ": " + strWhy;
        return false;
    };

    switch (pWord->shape) {
    case ArgShape::None:
        if (bHasArg)
            return bad("this operation takes no argument");
        return true;
    case ArgShape::Double:
        if (!bHasArg || !ParseDouble(arg, op.dValue))
            return bad("expected " + std::string(pWord->pszSynopsis) + " with a number X");
        return true;
    case ArgShape::OptionalInt:
        op.nFirst = 127;
        if (bHasArg && !ParseInt(arg, op.nFirst))
            return bad("expected " + std::string(pWord->pszSynopsis) + " with an integer T");
        return true;
    case ArgShape::DoubleInt: {
        std::string_view gain, offset;
        if (!bHasArg || !SplitPair(arg, gain, offset) || !ParseDouble(gain, op.dValue) ||
            !ParseInt(offset, op.nFirst))
            return bad("expected gain-offset=G,O with a number G and an integer O");
        return true;
    }
    case ArgShape::IntInt: {
        std::string_view brightness, contrast;
        if (!bHasArg || !SplitPair(arg, brightness, contrast) ||
            !ParseInt(brightness, op.nFirst) || !ParseInt(contrast, op.nSecond))
            return bad("expected brightness-contrast=B,C with integers B and C");
        if (op.nFirst < g_nBrightnessMin || op.nFirst > g_nBrightnessMax)
            return bad("the brightness must lie from -127 to 128");
        if (op.nSecond < g_nContrastMin || op.nSecond > g_nContrastMax)
            return bad("the contrast must lie from 1 to 256");
        return true;
    }
    case ArgShape::Element: {
        const auto element = bHasArg ? ParseHitMissElement(arg) : std::nullopt;
        if (!element)
            return bad("expected hit-or-miss=E with nine characters 1, 0 or x");
        op.element = *element;
        return true;
    }
    case ArgShape::Orders: {
        std::string_view p, q;
        if (!bHasArg || !SplitPair(arg, p, q) || !ParseInt(p, op.nFirst) || !ParseInt(q, op.nSecond))
            return bad("expected " + std::string(pWord->pszSynopsis) + " with integers P and Q");
        if (op.nFirst < 0 || op.nFirst > g_nMaxMomentOrder || op.nSecond < 0 ||
            op.nSecond > g_nMaxMomentOrder)
            return bad("P and Q must lie from 0 to " + std::to_string(g_nMaxMomentOrder));
        return true;
    }
    }
    return bad("unreadable");
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    const auto usage = [&](std::string strWhy) {
        result.action = Action::UsageError;
        result.strError = std::move(strWhy);
        return result;
    };

    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.rfind("--", 0) != 0)
            break;
        if (arg == "--help") {
            result.action = Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = Action::Version;
            return result;
        }
        if (arg == "--quiet")
            result.options.bQuiet = true;
        else
            return usage("unknown option " + Quoted(arg));
    }

    if (args.size() - i < 2)
        return usage(args.size() == i ? "missing INPUT and OUTPUT" : "missing OUTPUT");
    result.options.strInput = args[i++];
    result.options.strOutput = args[i++];
    if (result.options.strInput.empty() || result.options.strOutput.empty())
        return usage("INPUT and OUTPUT must not be empty");

    for (; i < args.size(); ++i) {
        Operation op;
        std::string strError;
        if (!ParseOperation(args[i], op, strError))
            return usage(strError);
        result.options.operations.push_back(op);
    }
    result.action = Action::Run;
    return result;
}

std::string UsageLine() {
    return std::string("usage: ") + g_pszProgram +
           " [--quiet] INPUT.bmp OUTPUT.bmp [OPERATION ...]";
}

std::string HelpText() {
    std::string text = UsageLine() + "\n\n";
    text += "Builds a working image from INPUT (an 8-bit bitmap at most 1200 pixels wide), runs the\n"
            "operations in order and writes the result as OUTPUT with INPUT's palette and size.\n"
            "Pixel values are grey levels, 0 black to 255 white.\n\n"
            "Operations:\n";
    for (const auto& w : kWords) {
        std::string line = "  ";
        line += w.pszSynopsis;
        line.resize(std::max<std::size_t>(line.size() + 1, 28), ' ');
        text += line + w.pszHelp + "\n";
    }
    text += "\nOptions:\n"
            "  --quiet                   do not print the messages (segment count, Euler number,\n"
            "                            moments)\n"
            "  --help                    show this text\n"
            "  --version                 show the version\n\n"
            "Exit status: 0 success, 1 INPUT cannot be read or processed or OUTPUT cannot be\n"
            "written, 2 usage error (also when OUTPUT names the same file as INPUT).\n";
    return text;
}

} // namespace vorlix::cli
