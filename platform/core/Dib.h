#pragma once
// A device-independent bitmap as the loader builds it and the bitmap object holds it: the file's
// own width, height, bits per pixel and colour table, pixels as top-down scan lines.

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlix {

struct Dib {
    std::int32_t width = 0;
    std::int32_t height = 0;         // always positive; bits holds the top line first
    std::uint16_t bitsPerPixel = 0;  // 1, 2, 4, 8, 16, 24 or 32
    // Up to 8 bpp: the file's table as far as it reaches (at most 2^bpp entries, possibly fewer).
    // An index beyond it is still a valid pixel value. Empty above 8 bpp.
    std::vector<RGBQUAD> palette;
    // 16 and 32 bpp: where each channel sits in a pixel (the BI_RGB defaults are filled in).
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::vector<BYTE> bits;          // height scan lines of Stride() bytes each

    // Bytes per scan line: width * bits per pixel rounded up to whole 32-bit words.
    static std::size_t StrideFor(std::int32_t nWidth, std::uint16_t nBitsPerPixel);
    std::size_t Stride() const { return StrideFor(width, bitsPerPixel); }

    // Colour of the pixel in row r (0 = top) and column c as 0xAARRGGBB. Alpha is 255 unless the
    // bitmap has an alpha mask; an index beyond the colour table gives opaque black. Channels
    // narrower or wider than 8 bits are scaled to 0..255 and rounded to nearest. Outside the
    // bitmap the result is 0.
    std::uint32_t PixelArgb(int r, int c) const;
};

} // namespace vorlix
