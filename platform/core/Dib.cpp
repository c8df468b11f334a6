/*
 * Computes scan-line sizes and reads single pixels of a Dib as 0xAARRGGBB. PixelArgb finds the row
 * by Stride and bounds-checks it against the bits buffer. It then unpacks the pixel by depth:
 * depths up to 8 bits are an index into the palette, 24 bits are blue, green and red bytes, and 16
 * or 32 bits are little-endian words whose channels ScaleChannel extracts through the masks.
 */
#include "platform/core/Dib.h"

#include <bit>

namespace vorlix {

namespace {

// Scales the channel under mask to 0..255, rounding to nearest: a 5-bit 3 gives 25, not 24.
// A mask with holes is measured from its lowest to its highest bit, so the value stays in range.
std::uint32_t ScaleChannel(std::uint32_t nPixel, std::uint32_t nMask) {
    if (nMask == 0)
        return 0;
    const int nShift = std::countr_zero(nMask);
    // The channel's width runs from its lowest to its highest set bit; for mask 0x7C00 that is 32
    // - 17 - 10 = 5 bits, so nMax is 32 and nTop 31. The 64-bit shift keeps a full 32-bit mask
    // from shifting by 32.
    const std::uint64_t nMax = std::uint64_t{1} << (32 - std::countl_zero(nMask) - nShift);
    const std::uint64_t nTop = nMax - 1;
    const std::uint64_t nValue = (nPixel & nMask) >> nShift;
    // An 8-bit channel is already 0..255; the formula would return it unchanged, so it is skipped.
    if (nTop == 255)
        return static_cast<std::uint32_t>(nValue);
    // For the 5-bit value 3: (3 x 255 + 15) / 31 = 780 / 31 = 25.
    return static_cast<std::uint32_t>((nValue * 255 + nTop / 2) / nTop);
}

} // namespace

std::size_t Dib::StrideFor(std::int32_t nWidth, std::uint16_t nBitsPerPixel) {
    if (nWidth <= 0)
        return 0;
    // The product is taken in 64 bits so that a large width at 32 bpp cannot wrap.
    const std::uint64_t nBits = static_cast<std::uint64_t>(nWidth) * nBitsPerPixel;
    // For example, width 3 at 24 bpp is 72 bits, rounded up to 3 words, giving 12 bytes.
    return static_cast<std::size_t>((nBits + 31) / 32 * 4);
}

std::uint32_t Dib::PixelArgb(int r, int c) const {
    if (r < 0 || c < 0 || r >= height || c >= width)
        return 0;
    const std::size_t nStride = Stride();
    const std::size_t nOffset = static_cast<std::size_t>(r) * nStride;
    // A bits buffer shorter than its height's scan lines gives 0 rather than a read past its end.
    if (nOffset + nStride > bits.size())
        return 0;
    const BYTE* pRow = bits.data() + nOffset;
    const auto col = static_cast<std::size_t>(c);

    if (bitsPerPixel <= 8) {
        const std::size_t nBit = col * bitsPerPixel;
        // The leftmost pixel sits in the byte's high bits; at 4 bpp, column 1 has nBit 4 and shift
        // 8 - 4 - 4 = 0, the low nibble.
        const unsigned nShift = 8u - bitsPerPixel - static_cast<unsigned>(nBit % 8);
        const unsigned nIndex = (pRow[nBit / 8] >> nShift) & ((1u << bitsPerPixel) - 1u);
        if (nIndex >= palette.size())
            return 0xFF000000u;
        const RGBQUAD& q = palette[nIndex];
        return 0xFF000000u | (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) |
               q.rgbBlue;
    }
    if (bitsPerPixel == 24) {
        const BYTE* p = pRow + col * 3;
        return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::uint32_t nPixel = 0;
    if (bitsPerPixel == 16) {
        const BYTE* p = pRow + col * 2;
        nPixel = p[0] | (std::uint32_t{p[1]} << 8);
    } else if (bitsPerPixel == 32) {
        const BYTE* p = pRow + col * 4;
        nPixel = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                 (std::uint32_t{p[3]} << 24);
    } else {
        // Any other depth has no defined layout here and gives 0.
        return 0;
    }
    const std::uint32_t nAlpha = alphaMask != 0 ? ScaleChannel(nPixel, alphaMask) : 255u;
    return (nAlpha << 24) | (ScaleChannel(nPixel, redMask) << 16) |
           (ScaleChannel(nPixel, greenMask) << 8) | ScaleChannel(nPixel, blueMask);
}

} // namespace vorlix
