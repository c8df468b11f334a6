#pragma once
// The Rechenweg of the own kernel, the median filters and the histogram equalisation: what the
// operation computes at (r, c) of the working image, step by step, in German, ending with the
// line "Ergebnis: N" and N, the byte the operation itself writes there. Nothing in the image
// changes; r and c must lie inside it. Numbers as in ExplainPixel.

#include "engine/CustomKernel.h"
#include "engine/Explain.h"

class CFilterClass;

// ApplyKernel(kernel): the window with the centre's value at the positions outside the image,
// the weights, the multiplier, each term and the running sum, the output rule.
PixelExplanation ExplainKernel(const CFilterClass& filter, const CustomKernel& kernel, int r, int c);
// Median(nSize), nSize 3 or 5: the window, its values in ascending order, the middle one.
PixelExplanation ExplainMedian(const CFilterClass& filter, int nSize, int r, int c);
// EqualizeHistogram(): the pixel's level g, cdf(g), N, the formula and its result.
PixelExplanation ExplainEqualize(const CFilterClass& filter, int r, int c);
