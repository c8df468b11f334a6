// PNG with libspng: read a row at a time (an interlaced file needs its whole image at the file's
// depth first), written as 8-bit grey.
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <spng.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace vorlix::image::detail {

namespace {

// Ancillary chunks (text, profiles, unknown ones) are held by the library up to these sizes; a
// file that needs more for them is refused rather than believed.
constexpr std::size_t g_nPngChunkBytes = std::size_t{4} << 20;
constexpr std::size_t g_nPngChunkCacheBytes = std::size_t{8} << 20;
// Besides the row handed out, the library keeps a few rows of the file: the scan line, the one
// before it for the filters, the row it unpacks into.
constexpr std::uint64_t g_nPngLibraryRows = 4;
// The most a deflate stream can expand: a match of 258 bytes coded in one bit and its distance in
// another, 1032 bytes from a byte.
constexpr std::uint64_t g_nDeflateMostRatio = 1032;

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// The file handed to the library in the pieces it asks for, remembering how far it got.
struct PngStream {
    Source* pSource = nullptr;
    std::uint64_t nPos = 0;
    bool bIoError = false;
};

int ReadPngBytes(spng_ctx* /*ctx*/, void* pUser, void* pDest, std::size_t n) {
    auto& stream = *static_cast<PngStream*>(pUser);
    if (!stream.pSource->ReadAt(stream.nPos, static_cast<BYTE*>(pDest), n)) {
        stream.bIoError = stream.pSource->Errno() != 0;
        return stream.bIoError ? SPNG_IO_ERROR : SPNG_IO_EOF;
    }
    stream.nPos += n;
    return 0;
}

// How the samples of one row become grey levels.
struct PngRule {
    int nColourType = 0;
    unsigned nDepth = 8;
    // Grey and RGB: one colour of the file's samples stands for transparent (tRNS).
    bool bKey = false;
    std::uint32_t nKeyGrey = 0, nKeyRed = 0, nKeyGreen = 0, nKeyBlue = 0;
    // Indexed: the grey level of each index, over white by its tRNS alpha; black beyond the table.
    std::array<BYTE, 256> greyOfIndex{};
};

void RowToGrey(const PngRule& rule, const BYTE* pRow, BYTE* pOut, std::size_t nWidth) {
    const unsigned d = rule.nDepth;
    switch (rule.nColourType) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
        for (std::size_t c = 0; c < nWidth; ++c) {
            const std::uint32_t v = Sample(pRow, c, d);
            pOut[c] = rule.bKey && v == rule.nKeyGrey ? 255 : static_cast<BYTE>(ToEight(v, d));
        }
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        for (std::size_t c = 0; c < nWidth; ++c)
            pOut[c] = static_cast<BYTE>(grey::OntoWhite(ToEight(Sample(pRow, 2 * c, d), d),
                                                        ToEight(Sample(pRow, 2 * c + 1, d), d)));
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
        if (d == 8 && !rule.bKey) {
            for (std::size_t c = 0; c < nWidth; ++c)
                pOut[c] = grey::GreyOfRgb(pRow[3 * c], pRow[3 * c + 1], pRow[3 * c + 2]);
            break;
        }
        for (std::size_t c = 0; c < nWidth; ++c) {
            const std::uint32_t nRed = Sample(pRow, 3 * c, d);
            const std::uint32_t nGreen = Sample(pRow, 3 * c + 1, d);
            const std::uint32_t nBlue = Sample(pRow, 3 * c + 2, d);
            const bool bClear = rule.bKey && nRed == rule.nKeyRed && nGreen == rule.nKeyGreen && nBlue == rule.nKeyBlue;
            pOut[c] = bClear ? 255 : grey::GreyOfRgb(ToEight(nRed, d), ToEight(nGreen, d), ToEight(nBlue, d));
        }
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        for (std::size_t c = 0; c < nWidth; ++c) {
            const std::uint32_t nAlpha = ToEight(Sample(pRow, 4 * c + 3, d), d);
            pOut[c] = grey::GreyOfRgb(grey::OntoWhite(ToEight(Sample(pRow, 4 * c, d), d), nAlpha),
                                      grey::OntoWhite(ToEight(Sample(pRow, 4 * c + 1, d), d), nAlpha),
                                      grey::OntoWhite(ToEight(Sample(pRow, 4 * c + 2, d), d), nAlpha));
        }
        break;
    case SPNG_COLOR_TYPE_INDEXED:
        for (std::size_t c = 0; c < nWidth; ++c)
            pOut[c] = rule.greyOfIndex[Sample(pRow, c, d)];
        break;
    default:
        break;
    }
}

unsigned Channels(int nColourType) {
    switch (nColourType) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
    }
}

// The library's reason as a ReadError: running out of the file is truncation, the limits on
// ancillary chunks are a size refusal, anything else the file's damage.
ReadError FromSpng(Reading& reading, const PngStream& stream, int nError) {
    switch (nError) {
    case SPNG_IO_EOF:
    case SPNG_EOF:
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(reading.Src().Size()));
    case SPNG_IO_ERROR:
    case SPNG_EIO:
        if (stream.bIoError)
            return reading.FailRead();
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(reading.Src().Size()));
    case SPNG_EMEM:
        return reading.Fail(ReadError::TooLarge);
    case SPNG_ECHUNK_LIMITS:
        return reading.Fail(ReadError::SideChunks, static_cast<std::int64_t>(stream.nPos));
    default:
        return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(stream.nPos), spng_strerror(nError));
    }
}

} // namespace

ReadError ReadPng(Reading& reading, Dib& out) {
    // Every chunk's CRC covers the compressed bytes already; the zlib stream's own checksum would
    // check them a second time.
    SpngContext ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32), spng_ctx_free);
    if (!ctx)
        return reading.Fail(ReadError::TooLarge);
    PngStream stream;
    stream.pSource = &reading.Src();
    spng_set_chunk_limits(ctx.get(), g_nPngChunkBytes, g_nPngChunkCacheBytes);
    spng_set_png_stream(ctx.get(), ReadPngBytes, &stream);

    spng_ihdr ihdr{};
    if (const int e = spng_get_ihdr(ctx.get(), &ihdr); e != 0)
        return FromSpng(reading, stream, e);
    PngRule rule;
    rule.nColourType = ihdr.color_type;
    rule.nDepth = ihdr.bit_depth;
    const bool bInterlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    // Rows as the file holds them (spng has checked width and height to be 1 .. 2^31 - 1).
    const std::uint64_t nRowBytes = (std::uint64_t{ihdr.width} * Channels(ihdr.color_type) * ihdr.bit_depth + 7) / 8;
    const std::uint64_t nDecoder = g_nLibraryStateBytes + g_nPngChunkCacheBytes +
                                   (g_nPngLibraryRows + 1) * (nRowBytes + 1) + (bInterlaced ? nRowBytes * ihdr.height : 0);
    if (const ReadError e = reading.Admit(ihdr.width, ihdr.height, nDecoder); e != ReadError::None)
        return e;
    // A file whose every byte, inflated as far as deflate goes, would not make the picture's samples
    // cannot hold the picture: refused before it is allocated.
    const std::uint64_t nRowBits = std::uint64_t{ihdr.width} * Channels(ihdr.color_type) * ihdr.bit_depth;
    if (const std::uint64_t nFileSize = reading.Src().Size();
        nFileSize < (std::uint64_t{1} << 40) && ihdr.height > nFileSize * g_nDeflateMostRatio * 8 / nRowBits)
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(nFileSize));

    spng_trns trns{};
    const int nTrns = spng_get_trns(ctx.get(), &trns);
    if (nTrns != 0 && nTrns != SPNG_ECHUNKAVAIL)
        return FromSpng(reading, stream, nTrns);
    const bool bTrns = nTrns == 0;
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        if (const int e = spng_get_plte(ctx.get(), &plte); e != 0)
            return e == SPNG_ECHUNKAVAIL ? reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(stream.nPos), "no palette")
                                         : FromSpng(reading, stream, e);
        for (std::uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
            const spng_plte_entry& e = plte.entries[i];
            const std::uint32_t nAlpha = bTrns && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
            rule.greyOfIndex[i] = grey::GreyOfRgb(grey::OntoWhite(e.red, nAlpha), grey::OntoWhite(e.green, nAlpha),
                                                  grey::OntoWhite(e.blue, nAlpha));
            if (e.red != e.green || e.green != e.blue)
                reading.Result().bFromColour = true;
        }
    } else if (bTrns) {
        rule.bKey = true;
        rule.nKeyGrey = trns.gray;
        rule.nKeyRed = trns.red;
        rule.nKeyGreen = trns.green;
        rule.nKeyBlue = trns.blue;
    }
    if (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA)
        reading.Result().bFromColour = true;

    if (const int e = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE); e != 0)
        return FromSpng(reading, stream, e);
    Dib dib = NewGreyPicture(static_cast<std::int32_t>(ihdr.width), static_cast<std::int32_t>(ihdr.height));
    const auto nRow = static_cast<std::size_t>(nRowBytes);
    std::vector<BYTE> pixels(bInterlaced ? nRow * ihdr.height : nRow);
    int e = 0;
    do {
        spng_row_info info{};
        e = spng_get_row_info(ctx.get(), &info);
        if (e != 0)
            break;
        BYTE* pRow = pixels.data() + (bInterlaced ? nRow * info.row_num : 0);
        e = spng_decode_row(ctx.get(), pRow, nRow);
        if (!bInterlaced && (e == 0 || e == SPNG_EOI))
            RowToGrey(rule, pRow, dib.bits.data() + dib.Stride() * info.row_num, ihdr.width);
    } while (e == 0);
    if (e != SPNG_EOI)
        return FromSpng(reading, stream, e);
    if (bInterlaced)
        for (std::size_t r = 0; r < ihdr.height; ++r)
            RowToGrey(rule, pixels.data() + nRow * r, dib.bits.data() + dib.Stride() * r, ihdr.width);
    out = std::move(dib);
    return ReadError::None;
}

} // namespace vorlix::image::detail

namespace vorlix::image {

WriteError EncodePng(const Dib& dib, std::vector<BYTE>& out) {
    if (dib.bitsPerPixel != 8)
        return WriteError::Unsupported;
    if (dib.width <= 0 || dib.height <= 0 || dib.bits.size() / dib.Stride() < static_cast<std::size_t>(dib.height))
        return WriteError::BadBitmap;
    detail::SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx)
        return WriteError::TooLarge;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(dib.width);
    ihdr.height = static_cast<std::uint32_t>(dib.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    int e = spng_set_ihdr(ctx.get(), &ihdr);
    if (e == 0)
        e = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    for (std::size_t r = 0; e == 0 && r < static_cast<std::size_t>(dib.height); ++r)
        e = spng_encode_row(ctx.get(), dib.bits.data() + r * dib.Stride(), static_cast<std::size_t>(dib.width));
    if (e != SPNG_EOI)
        return e == SPNG_EMEM ? WriteError::TooLarge : WriteError::BadBitmap;
    std::size_t nSize = 0;
    std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(ctx.get(), &nSize, &e), std::free);
    if (!png || e != 0)
        return WriteError::TooLarge;
    const auto* p = static_cast<const BYTE*>(png.get());
    out.assign(p, p + nSize);
    return WriteError::None;
}

} // namespace vorlix::image
