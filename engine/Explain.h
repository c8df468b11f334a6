#pragma once
// The worked arithmetic of one pixel ("Rechenweg"): what an operation computes at (r, c) of the
// working image, step by step, in German, ending with the byte the operation itself writes
// there. Nothing in the image changes. Doubles are written in the shortest form that reads back
// as the very double the operation used, with a decimal point whatever the locale
// (RoundTripNumber, engine/Numbers.h).
//
// The operation table (engine/Operations.h) names a body for each operation it explains;
// ExplainOperation there runs it through Explain below.

#include "engine/Numbers.h"
#include "platform/core/Types.h"

#include <functional>
#include <string>

class CFilterClass;
struct Operation;

struct PixelExplanation {
    std::string strText; // lines separated by "\n"
    BYTE nResult = 0;    // what the operation writes at the pixel
};

// What one operation computes at (r, c), appended line by line to strText (each line ending in
// "\n"); returns the byte the operation writes there. (r, c) lies inside the image.
// nKernel is the kernel of the ten filters' table for a filter, else -1.
using ExplainBody = BYTE (*)(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                             std::string& strText);

// The ten filters: the window with the border rule, the kernel nKernel, the multiplier and why,
// each term and the running sum, the output rule.
BYTE ExplainFilter(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                   std::string& strText);
// op.Whole(0) is the threshold.
BYTE ExplainBinarize(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                     std::string& strText);
BYTE ExplainInvert(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                   std::string& strText);
BYTE ExplainStretch(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                    std::string& strText);
// op.Whole(0) is the brightness position, op.Whole(1) the contrast position.
BYTE ExplainBrightnessContrast(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                               std::string& strText);
BYTE ExplainErode(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                  std::string& strText);
BYTE ExplainDilate(const CFilterClass& filter, const Operation& op, int nKernel, int r, int c,
                   std::string& strText);

// The whole text: "<strName> an Zeile r, Spalte c, Grauwert p = ...", the lines that steps appends,
// and "Ergebnis: N" with the byte steps returns.
PixelExplanation WholeExplanation(const std::string& strName, const CFilterClass& filter, int r, int c,
                                  const std::function<BYTE(std::string& strText)>& steps);

// WholeExplanation of the body.
PixelExplanation Explain(ExplainBody body, const char* pszName, const CFilterClass& filter, const Operation& op,
                         int nKernel, int r, int c);
