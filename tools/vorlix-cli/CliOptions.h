#pragma once
// The command line of vorlix-cli: options, the operation words and their strict parsing.
// Parsing only looks at the text; whether the files exist is for the run to find out.

#include "engine/HitMissElement.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorlix::cli {

inline constexpr int g_nExitOk = 0;
inline constexpr int g_nExitFailure = 1; // input unreadable or unprocessable, output not written
inline constexpr int g_nExitUsage = 2;   // the command line itself is wrong

inline constexpr const char* g_pszProgram = "vorlix-cli";
inline constexpr const char* g_pszVersion = "vorlix-cli 1.0";

// Brightness and contrast take the positions of the settings dialog's sliders.
inline constexpr int g_nBrightnessMin = -127;
inline constexpr int g_nBrightnessMax = 128;
inline constexpr int g_nContrastMin = 1;
inline constexpr int g_nContrastMax = 256;

enum class OpKind {
    Factor,
    LowPassMean,
    HighPassLaplace,
    EdgeNorth,
    EdgeNorthEast,
    EdgeEast,
    EdgeSouthEast,
    SobelVertical,
    SobelHorizontal,
    VerticalEdges,
    HorizontalEdges,
    Erode,
    Dilate,
    Opening,
    Closing,
    Binarize,
    Invert,
    StretchGray,
    GainOffset,
    BrightnessContrast,
    LabelComponents,
    EulerNumber,
    HitOrMiss,
    Skeleton,
    Thicken,
    Boundary,
    Moments,
    Area,
    RowMoment,
    ColumnMoment,
    Centroid,
    CentralMoment,
    NormalizedCentralMoment,
};

// One operation word. Factor and GainOffset use dValue (the multiplier, the gain); Binarize,
// GainOffset, BrightnessContrast and the two central moments use nFirst (threshold, offset,
// brightness, p) and BrightnessContrast and the central moments nSecond (contrast, q);
// HitOrMiss uses element.
struct Operation {
    OpKind kind = OpKind::Invert;
    double dValue = 0.0;
    int nFirst = 0;
    int nSecond = 0;
    HitMissElement element = g_hmeIsolatedPoint;
};

struct Options {
    bool bQuiet = false;
    std::string strInput;
    std::string strOutput;
    std::vector<Operation> operations;
};

enum class Action { Run, Help, Version, UsageError };

struct ParseResult {
    Action action = Action::UsageError;
    Options options;
    std::string strError; // one line, set for Action::UsageError
};

// args are the words after the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Parses one operation word such as "binarize=100". False with a one-line reason when the word
// is unknown or its argument is malformed or out of range.
bool ParseOperation(std::string_view word, Operation& op, std::string& strError);

// The short usage line, and the full --help text with every operation on one line.
std::string UsageLine();
std::string HelpText();

} // namespace vorlix::cli
