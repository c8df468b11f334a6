// TIFF with libtiff, the first page: strips or tiles, uncompressed, LZW, Deflate or PackBits,
// grey (either polarity), palette, RGB, with or without alpha, 8 or 16 bits (grey and palette
// also 1, 2 and 4), samples interleaved or in planes. Read a band of rows at a time (a strip, or
// a row of tiles) through our own file functions, never mapped.
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vorlix::image::detail {

namespace {

// The file as libtiff sees it, and the first error it reported.
struct TiffIo {
    Source* pSource = nullptr;
    std::uint64_t nPos = 0;
    bool bShort = false;   // a read went past the file's end
    bool bIoError = false; // the system refused a read
    std::string strError;
};

tmsize_t TiffRead(thandle_t h, void* pDest, tmsize_t n) {
    auto& io = *static_cast<TiffIo*>(h);
    const std::uint64_t nSize = io.pSource->Size();
    const std::uint64_t nLeft = io.nPos < nSize ? nSize - io.nPos : 0;
    const auto nWant = static_cast<std::uint64_t>(std::max<tmsize_t>(n, 0));
    const std::uint64_t nGot = std::min(nWant, nLeft);
    if (nGot < nWant)
        io.bShort = true;
    if (nGot > 0 && !io.pSource->ReadAt(io.nPos, static_cast<BYTE*>(pDest), static_cast<std::size_t>(nGot))) {
        io.bIoError = io.pSource->Errno() != 0;
        io.bShort = !io.bIoError;
        return -1;
    }
    io.nPos += nGot;
    return static_cast<tmsize_t>(nGot);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffSeek(thandle_t h, toff_t nOffset, int nWhence) {
    auto& io = *static_cast<TiffIo*>(h);
    switch (nWhence) {
    case SEEK_SET: io.nPos = nOffset; break;
    case SEEK_CUR: io.nPos += nOffset; break;
    case SEEK_END: io.nPos = io.pSource->Size() + nOffset; break;
    default: return static_cast<toff_t>(-1);
    }
    return io.nPos;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffIo*>(h)->pSource->Size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffError(TIFF*, void* pUser, const char* /*module*/, const char* szFormat, va_list args) {
    auto& io = *static_cast<TiffIo*>(pUser);
    if (io.strError.empty()) {
        char szText[256];
        std::vsnprintf(szText, sizeof szText, szFormat, args);
        io.strError = szText;
    }
    return 1; // handled: nothing reaches the global handlers
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Messages libtiff gives before a file's own handlers are in place go nowhere either.
void SilenceLibtiff() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

using TiffFile = std::unique_ptr<TIFF, decltype(&TIFFClose)>;
using TiffOptions = std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)>;

// How the samples of one pixel become a grey level.
struct TiffRule {
    std::uint16_t nPhotometric = PHOTOMETRIC_MINISBLACK;
    unsigned nDepth = 8;
    unsigned nSamples = 1; // per pixel, extra samples included
    unsigned nColours = 1; // 1 grey or index, 3 RGB
    int nAlpha = 0;        // 0 none, EXTRASAMPLE_ASSOCALPHA or EXTRASAMPLE_UNASSALPHA
    std::vector<BYTE> greyOfIndex; // palette: 2^depth entries
};

void RowToGrey(const TiffRule& rule, const BYTE* pRow, BYTE* pOut, std::size_t nWidth) {
    const unsigned d = rule.nDepth;
    const std::uint32_t nMax = (d == 16) ? 65535u : (1u << d) - 1;
    for (std::size_t c = 0; c < nWidth; ++c) {
        const std::size_t i = c * rule.nSamples;
        if (rule.nPhotometric == PHOTOMETRIC_PALETTE) {
            pOut[c] = rule.greyOfIndex[Sample(pRow, i, d)];
            continue;
        }
        std::array<std::uint32_t, 3> v{};
        for (unsigned k = 0; k < rule.nColours; ++k) {
            const std::uint32_t s = Sample(pRow, i + k, d);
            v[k] = ToEight(rule.nPhotometric == PHOTOMETRIC_MINISWHITE ? nMax - s : s, d);
        }
        if (rule.nAlpha != 0) {
            const std::uint32_t a = ToEight(Sample(pRow, i + rule.nColours, d), d);
            for (unsigned k = 0; k < rule.nColours; ++k)
                v[k] = rule.nAlpha == EXTRASAMPLE_ASSOCALPHA ? grey::PremultipliedOntoWhite(v[k], a)
                                                             : grey::OntoWhite(v[k], a);
        }
        pOut[c] = rule.nColours == 3 ? grey::GreyOfRgb(v[0], v[1], v[2]) : static_cast<BYTE>(v[0]);
    }
}

const char* CompressionName(std::uint16_t nCompression) {
    switch (nCompression) {
    case COMPRESSION_CCITTRLE: case COMPRESSION_CCITTFAX3: case COMPRESSION_CCITTFAX4: return "fax compression";
    case COMPRESSION_OJPEG: case COMPRESSION_JPEG: return "JPEG compression";
    default: return "compression";
    }
}

bool IsReadCompression(std::uint16_t n) {
    return n == COMPRESSION_NONE || n == COMPRESSION_LZW || n == COMPRESSION_ADOBE_DEFLATE ||
           n == COMPRESSION_DEFLATE || n == COMPRESSION_PACKBITS;
}

} // namespace

ReadError ReadTiff(Reading& reading, Dib& out) {
    SilenceLibtiff();
    Source& source = reading.Src();
    TiffIo io;
    io.pSource = &source;
    // libtiff's own allocations (directory entries, a compressed strip) never need more than the
    // file holds; one that asks for more comes from a lying header.
    TiffOptions options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (!options)
        return reading.Fail(ReadError::TooLarge);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(
        std::min<std::uint64_t>(source.Size() + g_nLibraryStateBytes, std::uint64_t{1} << 40)));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffError, &io);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffWarning, &io);
    // A failure of libtiff's: the system's, the file's end, or the first error it reported.
    const auto fail = [&](const char* szWhat) {
        if (io.bIoError)
            return reading.Fail(ReadError::Io);
        if (io.bShort)
            return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(source.Size()));
        return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(io.nPos), io.strError.empty() ? szWhat : io.strError);
    };
    // r: read; m: no mapping; c: strips as the file has them; O: strip and tile positions read
    // when asked for, so that a lying count allocates nothing.
    TiffFile tif(TIFFClientOpenExt("picture", "rmcO", &io, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                   TiffMap, TiffUnmap, options.get()),
                 TIFFClose);
    if (!tif)
        return fail("header");

    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    std::uint16_t nPhotometric = 0;
    if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &nWidth) != 1 || TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &nHeight) != 1)
        return reading.Fail(ReadError::Damaged, -1, "no image size");
    if (TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &nPhotometric) != 1)
        return reading.Fail(ReadError::Damaged, -1, "no photometric interpretation");
    std::uint16_t nDepth = 1, nSamples = 1, nPlanar = PLANARCONFIG_CONTIG, nCompression = COMPRESSION_NONE;
    std::uint16_t nFormat = SAMPLEFORMAT_UINT;
    std::uint16_t nExtra = 0;
    std::uint16_t* pExtraTypes = nullptr;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &nDepth);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &nPlanar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &nCompression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &nFormat);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &nExtra, &pExtraTypes);

    TiffRule rule;
    rule.nPhotometric = nPhotometric;
    rule.nDepth = nDepth;
    rule.nSamples = nSamples;
    switch (nPhotometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
        rule.nColours = 1;
        break;
    case PHOTOMETRIC_RGB:
        rule.nColours = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        return reading.Fail(ReadError::Unsupported, -1, "CMYK colours");
    case PHOTOMETRIC_YCBCR:
        return reading.Fail(ReadError::Unsupported, -1, "YCbCr colours");
    default:
        return reading.Fail(ReadError::Unsupported, -1, "photometric interpretation " + std::to_string(nPhotometric));
    }
    if (!IsReadCompression(nCompression))
        return reading.Fail(ReadError::Unsupported, -1, CompressionName(nCompression));
    if (nFormat != SAMPLEFORMAT_UINT)
        return reading.Fail(ReadError::Unsupported, -1, "samples that are not unsigned integers");
    const bool bWide = nDepth == 8 || nDepth == 16;
    const bool bNarrow = nDepth == 1 || nDepth == 2 || nDepth == 4;
    if (!(bWide || (bNarrow && rule.nColours == 1 && nSamples == 1)) ||
        (nPhotometric == PHOTOMETRIC_PALETTE && nSamples != 1))
        return reading.Fail(ReadError::Unsupported, -1,
                            std::to_string(nDepth) + " bits and " + std::to_string(nSamples) + " samples per pixel");
    if (nSamples < rule.nColours)
        return reading.Fail(ReadError::Damaged, -1, "too few samples per pixel");
    // The first extra sample counts when it is alpha; any others are ignored.
    if (nSamples > rule.nColours && nExtra > 0 && pExtraTypes != nullptr &&
        (pExtraTypes[0] == EXTRASAMPLE_ASSOCALPHA || pExtraTypes[0] == EXTRASAMPLE_UNASSALPHA))
        rule.nAlpha = pExtraTypes[0];
    const bool bPlanes = nPlanar == PLANARCONFIG_SEPARATE && nSamples > 1;

    if (nPhotometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t* pRed = nullptr;
        std::uint16_t* pGreen = nullptr;
        std::uint16_t* pBlue = nullptr;
        if (TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &pRed, &pGreen, &pBlue) != 1)
            return reading.Fail(ReadError::Damaged, -1, "no colour map");
        rule.greyOfIndex.resize(std::size_t{1} << nDepth);
        for (std::size_t i = 0; i < rule.greyOfIndex.size(); ++i) {
            rule.greyOfIndex[i] = grey::GreyOfRgb(grey::FromSixteen(pRed[i]), grey::FromSixteen(pGreen[i]),
                                                  grey::FromSixteen(pBlue[i]));
            if (pRed[i] != pGreen[i] || pGreen[i] != pBlue[i])
                reading.Result().bFromColour = true;
        }
    }
    if (rule.nColours == 3)
        reading.Result().bFromColour = true;

    // A band is a strip, or a row of tiles. Each is decoded into its own buffer when the samples
    // lie in planes or in tiles; interleaved strips are decoded into the band itself.
    const bool bTiled = TIFFIsTiled(tif.get()) != 0;
    std::uint32_t nTileWidth = nWidth;
    std::uint32_t nBandRows = nHeight;
    if (bTiled) {
        std::uint32_t nTileHeight = 0;
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &nTileWidth);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &nTileHeight);
        if (nTileWidth == 0 || nTileHeight == 0)
            return reading.Fail(ReadError::Damaged, -1, "tile size");
        // Tiles are multiples of 16 pixels wide, so packed samples of a tile start on a byte.
        if (std::uint64_t{nTileWidth} * nDepth % 8 != 0)
            return reading.Fail(ReadError::Unsupported, -1, "tiles of " + std::to_string(nTileWidth) + " pixels");
        nBandRows = nTileHeight;
    } else {
        std::uint32_t nRowsPerStrip = nHeight;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &nRowsPerStrip);
        nBandRows = std::max<std::uint32_t>(1, std::min(nRowsPerStrip, nHeight));
    }
    const std::uint64_t nRowBytes = (std::uint64_t{nWidth} * nSamples * nDepth + 7) / 8;
    const std::uint64_t nPieceWidth = bTiled ? nTileWidth : nWidth;
    const std::uint64_t nPieceRowBytes = (nPieceWidth * (bPlanes ? 1 : nSamples) * nDepth + 7) / 8;
    const std::uint64_t nBandBytes = nRowBytes * nBandRows;
    const std::uint64_t nPieceBytes = (bTiled || bPlanes) ? nPieceRowBytes * nBandRows : 0;
    const std::uint64_t nDecoder = g_nLibraryStateBytes + source.Size() + nBandBytes + nPieceBytes;
    if (const ReadError e = reading.Admit(nWidth, nHeight, nDecoder); e != ReadError::None)
        return e;
    // Uncompressed rows longer than the whole file: refused before the picture is allocated.
    if (nCompression == COMPRESSION_NONE && nHeight > source.Size() / nRowBytes)
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(source.Size()));

    Dib dib = NewGreyPicture(static_cast<std::int32_t>(nWidth), static_cast<std::int32_t>(nHeight));
    std::vector<BYTE> band(static_cast<std::size_t>(nBandBytes));
    std::vector<BYTE> piece(static_cast<std::size_t>(nPieceBytes));
    const unsigned nSampleBytes = nDepth / 8; // interleaving needs whole bytes: 8 or 16 bits
    const std::uint32_t nPlanes = bPlanes ? nSamples : 1;

    // Decodes one strip or tile into dest; refuses one whose bytes lie beyond the file's end.
    const auto decode = [&](std::uint32_t nPiece, BYTE* pDest, std::uint64_t nBytes) {
        int nOffsetError = 0;
        int nCountError = 0;
        const std::uint64_t nOffset = TIFFGetStrileOffsetWithErr(tif.get(), nPiece, &nOffsetError);
        const std::uint64_t nCount = TIFFGetStrileByteCountWithErr(tif.get(), nPiece, &nCountError);
        if (nOffsetError != 0 || nCountError != 0)
            return fail("strip or tile positions");
        if (nOffset > source.Size() || nCount > source.Size() - nOffset)
            return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(source.Size()));
        const tmsize_t nGot = bTiled ? TIFFReadEncodedTile(tif.get(), nPiece, pDest, static_cast<tmsize_t>(nBytes))
                                     : TIFFReadEncodedStrip(tif.get(), nPiece, pDest, static_cast<tmsize_t>(nBytes));
        if (nGot < 0 || static_cast<std::uint64_t>(nGot) < nBytes)
            return fail("pixel data");
        return ReadError::None;
    };

    for (std::uint32_t nTop = 0; nTop < nHeight; nTop += nBandRows) {
        const std::uint32_t nRows = std::min(nBandRows, nHeight - nTop);
        for (std::uint32_t nLeft = 0; nLeft < nWidth; nLeft += static_cast<std::uint32_t>(nPieceWidth)) {
            const auto nColumns = static_cast<std::uint32_t>(std::min<std::uint64_t>(nPieceWidth, nWidth - nLeft));
            for (std::uint32_t p = 0; p < nPlanes; ++p) {
                const std::uint32_t nPiece = bTiled ? TIFFComputeTile(tif.get(), nLeft, nTop, 0, static_cast<std::uint16_t>(p))
                                                    : TIFFComputeStrip(tif.get(), nTop, static_cast<std::uint16_t>(p));
                if (!bTiled && !bPlanes) {
                    if (const ReadError e = decode(nPiece, band.data(), nRowBytes * nRows); e != ReadError::None)
                        return e;
                    continue;
                }
                // A tile's rows are whole tiles wide, whatever is left of the picture.
                const std::uint64_t nWant = bTiled ? nPieceBytes : nPieceRowBytes * nRows;
                if (const ReadError e = decode(nPiece, piece.data(), nWant); e != ReadError::None)
                    return e;
                for (std::uint32_t r = 0; r < nRows; ++r) {
                    const BYTE* pFrom = piece.data() + r * nPieceRowBytes;
                    BYTE* pTo = band.data() + r * nRowBytes;
                    if (!bPlanes) {
                        const std::uint64_t nFrom = std::uint64_t{nLeft} * nSamples * nDepth / 8;
                        const std::uint64_t nBytes = (std::uint64_t{nColumns} * nSamples * nDepth + 7) / 8;
                        std::memcpy(pTo + nFrom, pFrom, static_cast<std::size_t>(std::min(nBytes, nRowBytes - nFrom)));
                        continue;
                    }
                    for (std::uint32_t c = 0; c < nColumns; ++c)
                        std::memcpy(pTo + ((std::uint64_t{nLeft} + c) * nSamples + p) * nSampleBytes,
                                    pFrom + std::uint64_t{c} * nSampleBytes, nSampleBytes);
                }
            }
        }
        for (std::uint32_t r = 0; r < nRows; ++r)
            RowToGrey(rule, band.data() + r * nRowBytes, dib.bits.data() + (std::size_t{nTop} + r) * dib.Stride(), nWidth);
    }
    out = std::move(dib);
    return ReadError::None;
}

} // namespace vorlix::image::detail
