// BMP through the platform's own reader (BmpCodec): an 8-bit bitmap as it is, every other depth
// through its colours into grey levels.
#include "platform/core/BmpCodec.h"
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <utility>

namespace vorlix::image::detail {

namespace {

// Grey level of each pixel from its colour (0xAARRGGBB as the bitmap gives it), over white where
// the bitmap has an alpha channel.
void ColoursToGrey(const Dib& colour, Dib& grey) {
    const bool bAlpha = colour.alphaMask != 0;
    for (int r = 0; r < colour.height; ++r) {
        BYTE* pRow = grey.bits.data() + static_cast<std::size_t>(r) * grey.Stride();
        for (int c = 0; c < colour.width; ++c) {
            const std::uint32_t argb = colour.PixelArgb(r, c);
            std::uint32_t nRed = (argb >> 16) & 0xFF;
            std::uint32_t nGreen = (argb >> 8) & 0xFF;
            std::uint32_t nBlue = argb & 0xFF;
            if (bAlpha) {
                const std::uint32_t nAlpha = argb >> 24;
                nRed = grey::OntoWhite(nRed, nAlpha);
                nGreen = grey::OntoWhite(nGreen, nAlpha);
                nBlue = grey::OntoWhite(nBlue, nAlpha);
            }
            pRow[c] = grey::GreyOfRgb(nRed, nGreen, nBlue);
        }
    }
}

bool TableHasColour(const std::vector<RGBQUAD>& palette) {
    for (const RGBQUAD& q : palette)
        if (q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue)
            return true;
    return false;
}

ReadError FromBmpError(Reading& reading, bmp::BmpError error) {
    switch (error) {
    case bmp::BmpError::None: return ReadError::None;
    case bmp::BmpError::NotBmp: return reading.Fail(ReadError::NotImage);
    case bmp::BmpError::BadHeader: return reading.Fail(ReadError::Damaged, -1, "header");
    case bmp::BmpError::Unsupported: return reading.Fail(ReadError::Unsupported);
    case bmp::BmpError::Truncated: return reading.Fail(ReadError::Truncated);
    case bmp::BmpError::TooLarge: return reading.Fail(ReadError::TooLarge);
    case bmp::BmpError::BadPixelData: return reading.Fail(ReadError::Damaged, -1, "pixel data");
    case bmp::BmpError::Io: return reading.Fail(ReadError::Io);
    }
    return reading.Fail(ReadError::Damaged);
}

} // namespace

ReadError ReadBmp(Reading& reading, Dib& out) {
    // The bitmap at its own depth is the decoder's buffer unless it is the 8-bit picture itself.
    ReadError refusal = ReadError::None;
    const bmp::Admit admit = [&](const bmp::Header& header) {
        const std::uint64_t nOwnDepth = header.bitsPerPixel == 8
            ? 0
            : static_cast<std::uint64_t>(Dib::StrideFor(header.width, header.bitsPerPixel)) *
                  static_cast<std::uint64_t>(header.height);
        refusal = reading.Admit(header.width, header.height, nOwnDepth);
        return refusal == ReadError::None ? bmp::BmpError::None : bmp::BmpError::TooLarge;
    };
    Source& source = reading.Src();
    Dib dib;
    const bmp::FileBytes bytes = source.Memory() != nullptr
        ? bmp::FileBytes(source.Memory(), static_cast<std::size_t>(source.Size()))
        : bmp::FileBytes(source.Fd(), source.Size());
    const bmp::BmpError error = bmp::Decode(bytes, dib, admit);
    if (refusal != ReadError::None)
        return refusal; // the result says why already
    if (error != bmp::BmpError::None)
        return FromBmpError(reading, error);

    if (dib.bitsPerPixel == 8) {
        out = std::move(dib);
        return ReadError::None;
    }
    Dib grey = NewGreyPicture(dib.width, dib.height);
    ColoursToGrey(dib, grey);
    reading.Result().bFromColour = dib.bitsPerPixel > 8 || TableHasColour(dib.palette);
    out = std::move(grey);
    return ReadError::None;
}

} // namespace vorlix::image::detail
