#pragma once
// Rows of the working image one bit per pixel: bit j of word k is column 64 * k + j. The shape
// operations and the measurements work on these words, 64 pixels to an operation; bits beyond
// the width are 0. And the byte row's own test for a set pixel.

#include "platform/core/Types.h"

#include <bit>
#include <cstdint>

// True when no byte of the row is set.
bool RowIsClear(const BYTE* pRow, int nWidth);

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

// Calls run(nStart, nEnd) for each maximal run of set bits, columns [nStart, nEnd), left to
// right. A run that reaches the end of the last word ends at nWords * 64.
template <class RunFunction>
[[gnu::always_inline]] inline void ForEachRun(const std::uint64_t* pWords, int nWords, RunFunction run) {
    int nStart = -1;
    for (int k = 0; k < nWords; ++k) {
        const std::uint64_t w = pWords[k];
        // Bits at which the row changes from the bit before: a run starts or ends there.
        std::uint64_t nChanges = w ^ ((w << 1) | (nStart >= 0 ? 1 : 0));
        while (nChanges != 0) {
            const int c = k * 64 + std::countr_zero(nChanges);
            if (nStart < 0) {
                nStart = c;
            } else {
                run(nStart, c);
                nStart = -1;
            }
            nChanges &= nChanges - 1;
        }
    }
    if (nStart >= 0)
        run(nStart, nWords * 64);
}
