#pragma once
// The Rechenweg of the operations that read the whole picture first: the histogram equalisation,
// Otsu's binarisation and the labelling. What each computes at (r, c) of the working image, step
// by step, in German. Nothing in the image changes; r and c must lie inside it. Numbers as in
// the other explanations.
//
// ExplainEqualizeSteps appends the steps to strText, line by line, and returns the byte the
// operation itself writes at (r, c), as the bodies of the operation table do; ExplainEqualize
// gives the whole text, headed "Histogrammausgleich an Zeile r, Spalte c, Grauwert p = ..." and
// ending with "Ergebnis: N".

#include "engine/Explain.h"

#include <string>

class CFilterClass;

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
