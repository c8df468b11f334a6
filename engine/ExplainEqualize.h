#pragma once
// The Rechenweg of the histogram equalisation: what it computes at (r, c) of the working image,
// step by step, in German. Nothing in the image changes; r and c must lie inside it. Numbers as in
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
