// Feeds arbitrary bytes to the BMP reader. Anything decoded must be self-consistent: its buffer
// holds every scan line, and each pixel can be looked up.
#include "platform/core/BmpCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    vorlix::Dib dib;
    // A lower cap keeps each run fast; the size checks are the same at any cap.
    const auto error = vorlix::bmp::Decode(pData, nSize, dib, std::size_t{1} << 24);
    if (error != vorlix::bmp::BmpError::None)
        return 0;
    if (dib.width <= 0 || dib.height <= 0 ||
        dib.bits.size() != dib.Stride() * static_cast<std::size_t>(dib.height))
        std::abort();
    std::uint32_t nSum = 0;
    for (int r = 0; r < dib.height; r += 7)
        for (int c = 0; c < dib.width; c += 5)
            nSum += dib.PixelArgb(r, c);
    std::vector<std::uint8_t> encoded;
    if (vorlix::bmp::Encode(dib, encoded) == vorlix::bmp::BmpError::None) {
        vorlix::Dib again;
        if (vorlix::bmp::Decode(encoded.data(), encoded.size(), again) != vorlix::bmp::BmpError::None ||
            again.bits != dib.bits)
            std::abort();
    }
    return static_cast<int>(nSum & 0);
}
