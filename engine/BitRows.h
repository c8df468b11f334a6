#pragma once
// Rows of the working image one bit per pixel: bit j of word k is column 64 * k + j. The shape
// operations and the measurements work on these words, 64 pixels to an operation; bits beyond
// the width are 0.

#include "platform/core/Types.h"

#include <cstdint>

// Words that hold nWidth pixels.
constexpr int WordsPerRow(int nWidth) {
    return (nWidth + 63) / 64;
}

// Sets bit c when pixel c is non-zero (with bInvert: when it is 0), for c below nWidth; the rest
// of the last word is 0. Writes WordsPerRow(nWidth) words.
void PackRow(const BYTE* pRow, int nWidth, bool bInvert, std::uint64_t* pWords);

// Writes 255 for a set bit and 0 for a clear one (with bInvert the other way round) into the
// first nWidth bytes of both outputs.
void UnpackRow(const std::uint64_t* pWords, int nWidth, bool bInvert, BYTE* pOut, BYTE* pOut2);
