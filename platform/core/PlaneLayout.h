#pragma once
// The layout of a working image's planes, which the engine allocates and the loader counts
// before a picture is read: one rule, so that both agree on what a picture costs.

#include <cstdint>

namespace vorlix {

// Rows of pictures up to this width take exactly this many bytes in each plane.
inline constexpr std::int64_t g_nNarrowRowStride = 1200;
// Wider rows are rounded up to whole multiples of this many bytes.
inline constexpr std::int64_t g_nWideRowAlign = 64;
// Every working image has three planes: current, result and mark.
inline constexpr std::int64_t g_nPlaneCount = 3;

// Bytes per row of each plane of a working image nWidth pixels wide.
constexpr std::int64_t RowStrideFor(std::int64_t nWidth) {
    return nWidth <= g_nNarrowRowStride ? g_nNarrowRowStride
                                        : (nWidth + g_nWideRowAlign - 1) / g_nWideRowAlign * g_nWideRowAlign;
}

} // namespace vorlix
