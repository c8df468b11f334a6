#pragma once
// What the one-reader fuzz targets share: arbitrary bytes handed to one picture reader as a file in
// memory, whatever its first bytes say, under a cost cap that keeps each run fast. Anything read
// must be a sound 8-bit picture.
#include "platform/core/ImageFileInternal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vorlix::fuzz {

// Pictures and decoder buffers beyond these are refused as the workbench refuses larger ones: the
// size checks are the same at any cap.
inline constexpr std::uint64_t g_nMaxPixels = std::uint64_t{1} << 22;
inline constexpr std::uint64_t g_nMaxDecoderBytes = std::uint64_t{64} << 20;

using Reader = image::ReadError (*)(image::detail::Reading&, Dib&);

inline int ReadOneKind(const std::uint8_t* pData, std::size_t nSize, Reader read) {
    image::detail::Source source(pData, nSize);
    image::ReadResult result;
    const image::Admit admit = [](const image::Header& header) {
        const bool bSmall = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) <= g_nMaxPixels &&
                            header.nDecoderBytes <= g_nMaxDecoderBytes;
        return bSmall ? image::ReadError::None : image::ReadError::TooLarge;
    };
    image::detail::Reading reading(source, admit, result);
    Dib dib;
    const image::ReadError error = read(reading, dib);
    if (error != result.error || (error != image::ReadError::None) != dib.bits.empty())
        std::abort();
    if (error != image::ReadError::None)
        return 0;
    if (dib.width <= 0 || dib.height <= 0 || dib.bitsPerPixel != 8 ||
        dib.bits.size() != dib.Stride() * static_cast<std::size_t>(dib.height) || dib.palette.size() != 256 ||
        dib.width != result.header.width || dib.height != result.header.height)
        std::abort();
    return 0;
}

} // namespace vorlix::fuzz
