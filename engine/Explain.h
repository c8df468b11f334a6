#pragma once
// The worked arithmetic of one pixel ("Rechenweg"): what an operation computes at (r, c) of the
// working image, step by step, in German, ending with the byte the operation itself writes
// there. Nothing in the image changes. Doubles are written in the shortest form that reads back
// as the very double the operation used, with a decimal point whatever the locale.
//
// ExplainOperation (engine/Operations.h) heads the text and ends it; the bodies below write the
// steps between and are named by the operation table.

#include "platform/core/Types.h"

#include <string>

class CFilterClass;
struct Operation;
struct OpRow;

struct PixelExplanation {
    std::string strText; // lines separated by "\n"
    BYTE nResult = 0;    // what the operation writes at the pixel
};

// The shortest text that reads back as d, with a decimal point whatever the locale ("inf",
// "-inf" and "nan" for the others); also what vorlix-cli's factor=X reads back exactly.
std::string RoundTripNumber(double d);

// What one operation computes at (r, c), appended line by line to strText (each line ending in
// "\n"); returns the byte the operation writes there. (r, c) lies inside the image.
using ExplainBody = BYTE (*)(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                             std::string& strText);

// The ten filters: the window with the border rule, the kernel of row.nKernel, the multiplier and
// why, each term and the running sum, the output rule.
BYTE ExplainFilter(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                   std::string& strText);
// op.nFirst is the threshold.
BYTE ExplainBinarize(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                     std::string& strText);
BYTE ExplainInvert(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                   std::string& strText);
BYTE ExplainStretch(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                    std::string& strText);
// op.nFirst is the brightness position, op.nSecond the contrast position.
BYTE ExplainBrightnessContrast(const CFilterClass& filter, const OpRow& row, const Operation& op, int r,
                               int c, std::string& strText);
BYTE ExplainErode(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                  std::string& strText);
BYTE ExplainDilate(const CFilterClass& filter, const OpRow& row, const Operation& op, int r, int c,
                   std::string& strText);
