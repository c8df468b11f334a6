#pragma once
// The Rechenweg of the own kernel, the median filters, the histogram equalisation, Otsu's
// binarisation and the labelling: what the operation computes at (r, c) of the working image,
// step by step, in German. Nothing in the image changes; r and c must lie inside it. Numbers as
// in the other explanations.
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
// EqualizeHistogram(): the pixel's level g, cdf(g), N, the formula and its result.
BYTE ExplainEqualizeSteps(const CFilterClass& filter, int r, int c, std::string& strText);
PixelExplanation ExplainEqualize(const CFilterClass& filter, int r, int c);
// BinarizeOtsu(): the histogram, the threshold t with the largest between-class variance (its
// classes, and the variance beside that of t - 1 and t + 1), and the comparison of the pixel with
// t; without a threshold (one grey level) the pixel as it is.
BYTE ExplainOtsuSteps(const CFilterClass& filter, int r, int c, std::string& strText);
// LabelComponents(), run on a copy without its report: the pixel's segment (its number in raster
// order of the segments' first pixels, of how many), the label l it ended with and its grey level
// trunc(127 / l + 128); 0 for the background, row 0 and column 0.
BYTE ExplainLabelSteps(const CFilterClass& filter, int r, int c, std::string& strText);
