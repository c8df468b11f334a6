#pragma once
// The rules by which an operation turns its arithmetic into a grey level: the filters' clamp and
// magnitude rules and the gain-offset point operation. The operations' row loops inline them and
// the Rechenweg quotes them, so both give the same byte.

#include "platform/core/Types.h"

#include <cmath>
#include <cstdint>

// The filters' output rule: clamp (s limited to 0..255) or magnitude (min(255, |s|)), truncated
// toward zero; a NaN sum gives 0 and no non-finite value reaches a conversion. Written as the two
// comparisons that map onto the processor's max and min (a NaN fails the first comparison and
// becomes 0); here, so that every row loop can inline it.
template <bool bMagnitude>
inline BYTE FilterOutput(double s) {
    if constexpr (bMagnitude)
        s = std::fabs(s);
    double v = s > 0.0 ? s : 0.0;
    v = v < 255.0 ? v : 255.0;
    return static_cast<BYTE>(static_cast<int>(v));
}

inline BYTE FilterOutputValue(double s, bool bMagnitude) {
    return bMagnitude ? FilterOutput<true>(s) : FilterOutput<false>(s);
}

// trunc(dGain * p) of ApplyGainOffset, held in 64 bits and limited to +-2^40 (a NaN product,
// 0 * inf, is 0), and the whole point operation: that plus nOffset, limited to 0..255.
std::int64_t TruncatedGainProduct(double dGain, int p);
BYTE GainOffsetValue(double dGain, int p, int nOffset);
