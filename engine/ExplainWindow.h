#pragma once
// The Rechenweg of the window operations with a size of their own, the own kernel (3 x 3 or 5 x 5)
// and the median filters: what the operation computes at (r, c) of the working image, step by
// step, in German. Nothing in the image changes; r and c must lie inside it. Numbers as in the
// other explanations.
//
// The ...Steps functions append the steps to strText, line by line, and return the byte the
// operation itself writes at (r, c), as the bodies of the operation table do; the others give
// the whole text, headed "<name> an Zeile r, Spalte c, Grauwert p = ..." and ending with
// "Ergebnis: N".

#include "engine/CustomKernel.h"
#include "engine/Explain.h"

#include <string>

class CFilterClass;

// ApplyKernel(kernel): the window with the centre's value at the positions outside the image,
// the weights, the multiplier, each term and the running sum, the output rule.
BYTE ExplainKernelSteps(const CFilterClass& filter, const CustomKernel& kernel, int r, int c, std::string& strText);
PixelExplanation ExplainKernel(const CFilterClass& filter, const CustomKernel& kernel, int r, int c);
// Median(nSize), nSize 3 or 5: the window, its values in ascending order, the middle one.
BYTE ExplainMedianSteps(const CFilterClass& filter, int nSize, int r, int c, std::string& strText);
PixelExplanation ExplainMedian(const CFilterClass& filter, int nSize, int r, int c);
