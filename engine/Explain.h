#pragma once
// The worked arithmetic of one pixel ("Rechenweg"): what an operation computes at (r, c) of the
// working image, step by step, in German, ending with the byte the operation itself writes
// there. Nothing in the image changes. Doubles are written in the shortest form that reads back
// as the very double the operation used, with a decimal point whatever the locale.

#include "platform/core/Types.h"

#include <string>

class CFilterClass;

// The operations that can be explained; the ten filters in the order of their kernels.
enum class ExplainOp {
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
    Binarize,
    Invert,
    StretchGray,
    BrightnessContrast,
    Erode,
    Dilate,
};
inline constexpr int g_nExplainOpCount = static_cast<int>(ExplainOp::Dilate) + 1;

// The operation's name as the menus show it, without the mnemonic.
const char* ExplainOpName(ExplainOp op);

// The arguments of the operations that take one: Binarize's threshold, and the settings
// dialog's brightness (-127..128) and contrast (1..256) positions.
struct ExplainParams {
    int nThreshold = 127;
    int nBrightness = 0;
    int nContrast = 127;
};

struct PixelExplanation {
    std::string strText; // lines separated by "\n"
    BYTE nResult = 0;    // what the operation writes at the pixel
};

// The shortest text that reads back as d, with a decimal point whatever the locale ("inf",
// "-inf" and "nan" for the others); also what vorlix-cli's factor=X reads back exactly.
std::string RoundTripNumber(double d);

// r and c must lie inside the image.
PixelExplanation ExplainPixel(const CFilterClass& filter, ExplainOp op, int r, int c,
                              const ExplainParams& params);
