#include "app/ShownPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vorlix {

namespace {

// Sums of blue, green and red in one 64-bit word, 21 bits each: a block of 64 x 64 pixels of 255
// sums to 1044480, below 2^21.
constexpr int g_nChannelBits = 21;
constexpr std::uint64_t g_nChannelMask = (std::uint64_t{1} << g_nChannelBits) - 1;

std::uint64_t Packed(std::uint32_t argb) {
    return (argb & 0xFFu) | (std::uint64_t{(argb >> 8) & 0xFFu} << g_nChannelBits) |
           (std::uint64_t{(argb >> 16) & 0xFFu} << (2 * g_nChannelBits));
}

Dib MakePicture(int nWidth, int nHeight, std::uint16_t nBitsPerPixel) {
    Dib dib;
    dib.width = nWidth;
    dib.height = nHeight;
    dib.bitsPerPixel = nBitsPerPixel;
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(nHeight), 0);
    return dib;
}

Dib GreyPicture(int nWidth, int nHeight) {
    Dib dib = MakePicture(nWidth, nHeight, 8);
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    return dib;
}

} // namespace

Dib ReduceByArea(const Dib& picture, int nDen) {
    const int nWidth = (picture.width + nDen - 1) / nDen;
    const int nHeight = (picture.height + nDen - 1) / nDen;
    Dib reduced = MakePicture(nWidth, nHeight, 24);
    if (nWidth <= 0 || nHeight <= 0 || picture.bits.size() < picture.Stride() * static_cast<std::size_t>(picture.height))
        return reduced;
    // 8 bits: the colour of each index once; other depths through their pixels' colours.
    std::array<std::uint64_t, 256> colours{};
    if (picture.bitsPerPixel == 8) {
        for (std::size_t i = 0; i < picture.palette.size() && i < colours.size(); ++i) {
            const RGBQUAD& q = picture.palette[i];
            colours[i] = q.rgbBlue | (std::uint64_t{q.rgbGreen} << g_nChannelBits) |
                         (std::uint64_t{q.rgbRed} << (2 * g_nChannelBits));
        }
    }
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(nWidth));
    const std::size_t nStride = picture.Stride();
    for (int rOut = 0; rOut < nHeight; ++rOut) {
        std::fill(sums.begin(), sums.end(), 0);
        const int r0 = rOut * nDen;
        const int r1 = std::min(r0 + nDen, picture.height);
        for (int r = r0; r < r1; ++r) {
            const BYTE* pRow = picture.bits.data() + static_cast<std::size_t>(r) * nStride;
            for (int cOut = 0; cOut < nWidth; ++cOut) {
                const int c0 = cOut * nDen;
                const int c1 = std::min(c0 + nDen, picture.width);
                std::uint64_t nSum = 0;
                if (picture.bitsPerPixel == 8) {
                    for (int c = c0; c < c1; ++c)
                        nSum += colours[pRow[c]];
                } else if (picture.bitsPerPixel == 24) {
                    for (int c = c0; c < c1; ++c) {
                        const BYTE* p = pRow + static_cast<std::size_t>(c) * 3;
                        nSum += p[0] | (std::uint64_t{p[1]} << g_nChannelBits) | (std::uint64_t{p[2]} << (2 * g_nChannelBits));
                    }
                } else {
                    for (int c = c0; c < c1; ++c)
                        nSum += Packed(picture.PixelArgb(r, c));
                }
                sums[static_cast<std::size_t>(cOut)] += nSum;
            }
        }
        BYTE* pOut = reduced.bits.data() + static_cast<std::size_t>(rOut) * reduced.Stride();
        for (int cOut = 0; cOut < nWidth; ++cOut) {
            const std::uint64_t nCount =
                static_cast<std::uint64_t>(r1 - r0) * static_cast<std::uint64_t>(std::min(cOut * nDen + nDen, picture.width) - cOut * nDen);
            const std::uint64_t nSum = sums[static_cast<std::size_t>(cOut)];
            for (int k = 0; k < 3; ++k) {
                const std::uint64_t nChannel = (nSum >> (k * g_nChannelBits)) & g_nChannelMask;
                pOut[static_cast<std::size_t>(cOut) * 3 + static_cast<std::size_t>(k)] =
                    static_cast<BYTE>((nChannel + nCount / 2) / nCount);
            }
        }
    }
    return reduced;
}

int GreyLevelAt(const Dib& picture, int r, int c) {
    if (picture.bitsPerPixel != 8 || r < 0 || c < 0 || r >= picture.height || c >= picture.width)
        return -1;
    const std::size_t nOffset = static_cast<std::size_t>(r) * picture.Stride() + static_cast<std::size_t>(c);
    return nOffset < picture.bits.size() ? picture.bits[nOffset] : -1;
}

Dib StretchedDifference(const Dib& now, const Dib& loaded, int* pLargest) {
    Dib difference = GreyPicture(now.width, now.height);
    int nLargest = 0;
    const bool bComparable = now.bitsPerPixel == 8 && loaded.bitsPerPixel == 8 && now.width == loaded.width &&
                             now.height == loaded.height && now.bits.size() == loaded.bits.size() &&
                             now.Stride() == difference.Stride() &&
                             now.bits.size() >= now.Stride() * static_cast<std::size_t>(now.height);
    if (bComparable) {
        const std::size_t nStride = now.Stride();
        for (int r = 0; r < now.height; ++r) {
            const std::size_t nRow = static_cast<std::size_t>(r) * nStride;
            for (int c = 0; c < now.width; ++c) {
                const std::size_t i = nRow + static_cast<std::size_t>(c);
                const int d = std::abs(int{now.bits[i]} - int{loaded.bits[i]});
                difference.bits[i] = static_cast<BYTE>(d);
                nLargest = std::max(nLargest, d);
            }
        }
        if (nLargest > 0) {
            std::array<BYTE, 256> stretch{};
            for (int d = 0; d <= nLargest; ++d)
                stretch[static_cast<std::size_t>(d)] = static_cast<BYTE>(d * 255 / nLargest);
            for (BYTE& b : difference.bits)
                b = stretch[b];
        }
    }
    if (pLargest != nullptr)
        *pLargest = nLargest;
    return difference;
}

} // namespace vorlix
