#pragma once
// The one rule by which every picture file becomes 8-bit grey levels, in integers, so that the
// workbench and vorlix-cli give the same bytes on every machine. The order for a pixel is fixed:
// each sample is first brought to 8 bits (ToByte, FromSixteen), then alpha is composited onto
// white (OntoWhite, or PremultipliedOntoWhite for associated alpha), then colour is weighted
// (GreyOfRgb). The README's "Pictures Vorlix opens" states the same.

#include <cstdint>

namespace vorlix::grey {

// A sample of 0..nMax to 0..255, rounded to nearest: (v x 255 + nMax / 2) / nMax. The identity
// for nMax 255; for nMax 65535 it is FromSixteen.
constexpr std::uint32_t ToByte(std::uint32_t v, std::uint32_t nMax) {
    return static_cast<std::uint32_t>((std::uint64_t{v} * 255 + nMax / 2) / nMax);
}

// A 16-bit sample to 8 bits: (v x 255 + 32767) / 65535.
constexpr std::uint32_t FromSixteen(std::uint32_t v) { return (v * 255 + 32767) / 65535; }

// ITU-R BT.601 weights in 16-bit fixed point; they add up to 65536, so R = G = B = v gives v.
inline constexpr std::uint32_t g_nWeightRed = 19595;
inline constexpr std::uint32_t g_nWeightGreen = 38470;
inline constexpr std::uint32_t g_nWeightBlue = 7471;
static_assert(g_nWeightRed + g_nWeightGreen + g_nWeightBlue == 65536);

constexpr std::uint8_t GreyOfRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::uint8_t>((g_nWeightRed * r + g_nWeightGreen * g + g_nWeightBlue * b + 32768) >> 16);
}

// A colour sample c with alpha a (both 0..255) over white: (c x a + 255 x (255 - a) + 127) / 255.
constexpr std::uint32_t OntoWhite(std::uint32_t c, std::uint32_t a) {
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// The same for a sample already multiplied by its alpha (TIFF's associated alpha): c + 255 - a,
// which is OntoWhite's result when c is the rounded product; a damaged sample above its alpha
// gives at most 255.
constexpr std::uint32_t PremultipliedOntoWhite(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t v = c + 255 - a;
    return v > 255 ? 255 : v;
}

} // namespace vorlix::grey
