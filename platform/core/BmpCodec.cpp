#include "platform/core/BmpCodec.h"

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlix::bmp {

namespace {

constexpr std::size_t g_nFileHeaderSize = 14;

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;
constexpr std::uint32_t BI_CMYK = 11;
constexpr std::uint32_t BI_CMYKRLE4 = 13;

// Header sizes: 12 OS/2 1.x core, 16 and 64 OS/2 2.x, 40 INFO, 52 and 56 INFO with masks, 108 V4,
// 124 V5.
bool IsKnownHeaderSize(std::uint32_t nSize) {
    switch (nSize) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        return true;
    default:
        return false;
    }
}

std::uint16_t U16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const BYTE* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::int32_t I32(const BYTE* p) { return static_cast<std::int32_t>(U32(p)); }

void Put16(BYTE* p, std::uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, std::uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Sets pixel x of a top-down scan line at 4 or 8 bits per pixel.
inline void SetIndex(BYTE* pRow, std::uint32_t x, unsigned nValue, bool bFourBit) {
    if (!bFourBit) {
        pRow[x] = static_cast<BYTE>(nValue);
        return;
    }
    BYTE& b = pRow[x / 2];
    b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (nValue & 0x0F))
                : static_cast<BYTE>((b & 0x0F) | ((nValue & 0x0F) << 4));
}

// Reads exactly n bytes at nOffset; false if the file ends early or cannot be read.
bool ReadFd(int fd, BYTE* pDest, std::size_t n, std::uint64_t nOffset) {
    while (n > 0) {
        const ssize_t nGot = ::pread(fd, pDest, n, static_cast<off_t>(nOffset));
        if (nGot < 0 && errno == EINTR)
            continue;
        if (nGot <= 0)
            return false;
        pDest += nGot;
        n -= static_cast<std::size_t>(nGot);
        nOffset += static_cast<std::uint64_t>(nGot);
    }
    return true;
}

// Run-length streams are read from a file this many bytes at a time, so that a stream of any
// length takes no more memory than this. The fuzz targets build with a small odd value, so that
// codes straddle the chunks' edges in short inputs.
#ifndef VORLIX_RLE_CHUNK_BYTES
#define VORLIX_RLE_CHUNK_BYTES 65536
#endif
constexpr std::size_t g_nRleChunkBytes = VORLIX_RLE_CHUNK_BYTES;
static_assert(g_nRleChunkBytes >= 256, "an absolute run of 255 bytes must fit in a chunk");

// A run-length stream handed out a code at a time, where the file is held in memory straight from
// there, else read in chunks.
class RleStream {
public:
    RleStream(const FileBytes& bytes, std::uint64_t nOffset)
        : m_bytes(bytes), m_nOffset(nOffset), m_nSize(bytes.Size() - nOffset) {
        if (bytes.Memory() != nullptr) {
            m_p = bytes.Memory() + nOffset;
            m_nHeldEnd = m_nSize;
        } else {
            m_chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(m_nSize, g_nRleChunkBytes)));
            m_p = m_chunk.data();
        }
    }

    // Bytes not yet taken.
    std::uint64_t Left() const { return m_nSize - m_nTaken; }

    // Takes the next n bytes (n <= Left(), n <= 256) and returns where they are held until the
    // next call; null when the file cannot be read (it shrank since its size was taken).
    const BYTE* Take(std::size_t n) {
        if (m_nTaken + n > m_nHeldEnd && !Refill())
            return nullptr;
        const BYTE* p = m_p + (m_nTaken - m_nHeldBegin);
        m_nTaken += n;
        return p;
    }

private:
    // Keeps the bytes held but not taken and reads as many more as the chunk has room for.
    bool Refill() {
        const auto nKept = static_cast<std::size_t>(m_nHeldEnd - m_nTaken);
        std::memmove(m_chunk.data(), m_chunk.data() + (m_nTaken - m_nHeldBegin), nKept);
        const auto nRead = static_cast<std::size_t>(
            std::min<std::uint64_t>(m_chunk.size() - nKept, m_nSize - m_nHeldEnd));
        if (!m_bytes.ReadAt(m_chunk.data() + nKept, nRead, m_nOffset + m_nHeldEnd))
            return false;
        m_nHeldBegin = m_nTaken;
        m_nHeldEnd += nRead;
        return true;
    }

    const FileBytes& m_bytes;
    std::uint64_t m_nOffset = 0;    // where the stream starts in the file
    const BYTE* m_p = nullptr;      // the bytes held, from stream position m_nHeldBegin
    std::uint64_t m_nSize = 0;
    std::uint64_t m_nTaken = 0;
    std::uint64_t m_nHeldBegin = 0;
    std::uint64_t m_nHeldEnd = 0;
    std::vector<BYTE> m_chunk;
};

// Run-length data, rows bottom-up. Pixels that the stream skips (delta, end of line, end of
// bitmap) stay 0. A run or a delta that would leave its row or the image is refused rather than
// clipped: such a stream is damaged, and guessing where its pixels belong would show garbage.
// A stream that ends without an end-of-bitmap code is accepted once every row has been reached.
BmpError DecodeRle(RleStream& s, bool bFourBit, Dib& dib) {
    const auto nWidth = static_cast<std::uint32_t>(dib.width);
    const auto nHeight = static_cast<std::uint32_t>(dib.height);
    const std::size_t nStride = dib.Stride();
    std::uint32_t x = 0;
    std::uint32_t y = 0; // file row, 0 = bottom
    auto row = [&]() { return dib.bits.data() + static_cast<std::size_t>(nHeight - 1 - y) * nStride; };

    for (;;) {
        if (s.Left() < 2) {
            const bool bComplete = y >= nHeight || (y == nHeight - 1 && x == nWidth);
            return bComplete ? BmpError::None : BmpError::Truncated;
        }
        const BYTE* pCode = s.Take(2);
        if (pCode == nullptr)
            return BmpError::Truncated;
        const unsigned a = pCode[0];
        const unsigned b = pCode[1];
        if (a > 0) {
            if (y >= nHeight || a > nWidth - x)
                return BmpError::BadPixelData;
            BYTE* pRow = row();
            for (unsigned k = 0; k < a; ++k, ++x)
                SetIndex(pRow, x, bFourBit ? ((k & 1) ? b & 0x0F : b >> 4) : b, bFourBit);
            continue;
        }
        switch (b) {
        case 0: // end of line
            if (y >= nHeight)
                return BmpError::BadPixelData;
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return BmpError::None;
        case 2: { // delta
            const BYTE* pDelta = s.Left() < 2 ? nullptr : s.Take(2);
            if (pDelta == nullptr)
                return BmpError::Truncated;
            const unsigned dx = pDelta[0];
            const unsigned dy = pDelta[1];
            if (dx > nWidth - x || dy > nHeight - std::min(y, nHeight))
                return BmpError::BadPixelData;
            x += dx;
            y += dy;
            break;
        }
        default: { // absolute run of b pixels, padded to a 16-bit boundary
            if (y >= nHeight || b > nWidth - x)
                return BmpError::BadPixelData;
            const std::size_t nBytes = bFourBit ? (b + 1) / 2 : b;
            const BYTE* pRun = s.Left() < nBytes ? nullptr : s.Take(nBytes);
            if (pRun == nullptr)
                return BmpError::Truncated;
            BYTE* pRow = row();
            for (unsigned k = 0; k < b; ++k, ++x) {
                const unsigned v = bFourBit ? (pRun[k / 2] >> ((k & 1) ? 0 : 4)) & 0x0F : pRun[k];
                SetIndex(pRow, x, v, bFourBit);
            }
            if ((nBytes & 1) != 0 && s.Left() > 0 && s.Take(1) == nullptr)
                return BmpError::Truncated;
            break;
        }
        }
    }
}

// What the headers say, checked against the file's size: the bitmap without its pixels, and
// where and how the pixels are stored.
struct Layout {
    Dib dib;
    std::uint32_t nCompression = BI_RGB;
    std::size_t nOffBits = 0;
    bool bTopDown = false;
};

// Everything the headers, masks and colour table can occupy: 14 + 124 + 16 + 256 * 4 bytes.
constexpr std::size_t g_nHeadBytes = 4096;

// p holds the first nAvail bytes of a file of nFileSize bytes, nAvail >= min(nFileSize,
// g_nHeadBytes). Nothing is read beyond those bytes and nothing large is allocated. The caller's
// limits (admit) come right after the headers, then the cap, then whether the file holds the
// pixels: so a caller's own reason for refusing shows even for a file beyond the cap.
BmpError ParseHeaders(const BYTE* p, std::size_t nAvail, std::uint64_t nFileSize, std::size_t nMaxBytes,
                      const Admit& admit, Layout& layout) {
    if (p == nullptr || nAvail < 2 || p[0] != 'B' || p[1] != 'M')
        return BmpError::NotBmp;
    if (nFileSize < g_nFileHeaderSize + 4)
        return BmpError::Truncated;
    const std::uint32_t nOffBits = U32(p + 10);
    const std::uint32_t nHeaderSize = U32(p + 14);
    if (!IsKnownHeaderSize(nHeaderSize))
        return BmpError::BadHeader;
    if (nFileSize < g_nFileHeaderSize + nHeaderSize)
        return BmpError::Truncated;

    const BYTE* h = p + g_nFileHeaderSize;
    const bool bCore = nHeaderSize == 12;
    const bool bOs2v2 = nHeaderSize == 16 || nHeaderSize == 64;
    std::int64_t nWidth = 0;
    std::int64_t nHeight = 0;
    std::uint32_t nPlanes = 0;
    std::uint32_t nBpp = 0;
    std::uint32_t nCompression = BI_RGB;
    std::uint32_t nClrUsed = 0;
    if (bCore) {
        nWidth = U16(h + 4);
        nHeight = U16(h + 6);
        nPlanes = U16(h + 8);
        nBpp = U16(h + 10);
    } else {
        nWidth = I32(h + 4);
        nHeight = I32(h + 8);
        nPlanes = U16(h + 12);
        nBpp = U16(h + 14);
        if (nHeaderSize >= 40) {
            nCompression = U32(h + 16);
            nClrUsed = U32(h + 32);
        }
    }

    if (nPlanes != 1 || nWidth <= 0 || nHeight == 0)
        return BmpError::BadHeader;
    const bool bTopDown = nHeight < 0;
    const std::int64_t nAbsHeight = bTopDown ? -nHeight : nHeight;

    // In OS/2 2.x headers 3 is Huffman 1D and 4 is RLE24; neither is decoded.
    if (bOs2v2 && (nCompression == 3 || nCompression == 4))
        return BmpError::Unsupported;
    switch (nCompression) {
    case BI_RGB:
        if (bCore ? !(nBpp == 1 || nBpp == 2 || nBpp == 4 || nBpp == 8 || nBpp == 24)
                  : !(nBpp == 1 || nBpp == 2 || nBpp == 4 || nBpp == 8 || nBpp == 16 ||
                      nBpp == 24 || nBpp == 32))
            return BmpError::BadHeader;
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (nBpp != (nCompression == BI_RLE8 ? 8u : 4u) || bTopDown)
            return BmpError::BadHeader;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if (nBpp != 16 && nBpp != 32)
            return BmpError::BadHeader;
        break;
    case BI_JPEG:
    case BI_PNG:
        return BmpError::Unsupported;
    default:
        return nCompression >= BI_CMYK && nCompression <= BI_CMYKRLE4 ? BmpError::Unsupported
                                                                      : BmpError::BadHeader;
    }

    if (nAbsHeight > std::numeric_limits<std::int32_t>::max())
        return BmpError::TooLarge; // -2^31 rows, top-down

    Dib& dib = layout.dib;
    dib = Dib();
    dib.width = static_cast<std::int32_t>(nWidth);
    dib.height = static_cast<std::int32_t>(nAbsHeight);
    dib.bitsPerPixel = static_cast<std::uint16_t>(nBpp);

    // Channel masks follow a 40-byte header, or sit in the larger headers at the same place.
    std::size_t nPaletteStart = g_nFileHeaderSize + nHeaderSize;
    if (nCompression == BI_BITFIELDS || nCompression == BI_ALPHABITFIELDS) {
        const bool bAlphaMask = nCompression == BI_ALPHABITFIELDS || nHeaderSize >= 56;
        const std::size_t nMasksEnd = g_nFileHeaderSize + 40 + (bAlphaMask ? 16 : 12);
        if (nFileSize < nMasksEnd)
            return BmpError::Truncated;
        dib.redMask = U32(p + 54);
        dib.greenMask = U32(p + 58);
        dib.blueMask = U32(p + 62);
        dib.alphaMask = bAlphaMask ? U32(p + 66) : 0;
        nPaletteStart = std::max(nPaletteStart, nMasksEnd);
    } else if (nBpp == 16) {
        dib.redMask = 0x7C00;
        dib.greenMask = 0x03E0;
        dib.blueMask = 0x001F;
    } else if (nBpp == 32) {
        dib.redMask = 0x00FF0000;
        dib.greenMask = 0x0000FF00;
        dib.blueMask = 0x000000FF;
    }

    if (nOffBits < nPaletteStart)
        return BmpError::BadHeader;
    if (nOffBits > nFileSize)
        return BmpError::Truncated;

    if (nBpp <= 8) {
        // The table ends where the pixels start, whatever ClrUsed claims; entries past 2^bpp
        // can never be used and are dropped.
        const std::size_t nEntrySize = bCore ? 3 : 4;
        const std::size_t nMaxEntries = std::size_t{1} << nBpp;
        std::size_t nEntries = (nClrUsed == 0 || nClrUsed > nMaxEntries) ? nMaxEntries : nClrUsed;
        nEntries = std::min(nEntries, (nOffBits - nPaletteStart) / nEntrySize);
        dib.palette.resize(nEntries);
        for (std::size_t k = 0; k < nEntries; ++k) {
            const BYTE* e = p + nPaletteStart + k * nEntrySize;
            dib.palette[k].rgbBlue = e[0];
            dib.palette[k].rgbGreen = e[1];
            dib.palette[k].rgbRed = e[2];
        }
    }

    const bool bRle = nCompression == BI_RLE8 || nCompression == BI_RLE4;
    if (admit) {
        if (const BmpError e = admit(Header{dib.width, dib.height, dib.bitsPerPixel, bRle, nFileSize});
            e != BmpError::None)
            return e;
    }
    // A scan line has at least 4 bytes; divided, the largest header values cannot wrap around.
    if (static_cast<std::uint64_t>(nAbsHeight) > nMaxBytes / dib.Stride())
        return BmpError::TooLarge;

    // Uncompressed pixels must all be in the file before anything is allocated for them.
    if (!bRle && (nFileSize - nOffBits) / dib.Stride() < static_cast<std::uint64_t>(nAbsHeight))
        return BmpError::Truncated;

    layout.nCompression = nCompression;
    layout.nOffBits = nOffBits;
    layout.bTopDown = bTopDown;
    return BmpError::None;
}

bool IsRle(const Layout& layout) {
    return layout.nCompression == BI_RLE8 || layout.nCompression == BI_RLE4;
}

// Turns bottom-up scan lines into top-down ones in place.
void FlipRows(Dib& dib) {
    const std::size_t nStride = dib.Stride();
    const auto nRows = static_cast<std::size_t>(dib.height);
    std::vector<BYTE> line(nStride);
    for (std::size_t r = 0; r < nRows / 2; ++r) {
        BYTE* pTop = dib.bits.data() + r * nStride;
        BYTE* pBottom = dib.bits.data() + (nRows - 1 - r) * nStride;
        std::memcpy(line.data(), pTop, nStride);
        std::memcpy(pTop, pBottom, nStride);
        std::memcpy(pBottom, line.data(), nStride);
    }
}

// The one decoder, for a file in memory and for an open file alike: the headers from a prefix,
// uncompressed pixels read straight into the scan lines (so that a large image is copied once and
// held once), a run-length stream a code at a time.
BmpError DecodeBytes(const FileBytes& bytes, Dib& out, std::size_t nMaxBytes, const Admit& admit) {
    const BYTE* pHead = bytes.Memory();
    auto nHead = static_cast<std::size_t>(bytes.Size());
    BYTE head[g_nHeadBytes];
    if (!bytes.InMemory()) {
        nHead = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.Size(), g_nHeadBytes));
        if (!bytes.ReadAt(head, nHead, 0))
            return BmpError::Io;
        pHead = head;
    }
    Layout layout;
    BmpError e = ParseHeaders(pHead, nHead, bytes.Size(), nMaxBytes, admit, layout);
    if (e != BmpError::None)
        return e;
    Dib& dib = layout.dib;
    if (IsRle(layout)) {
        dib.bits.assign(dib.Stride() * static_cast<std::size_t>(dib.height), 0);
        RleStream stream(bytes, layout.nOffBits);
        e = DecodeRle(stream, layout.nCompression == BI_RLE4, dib);
        if (e != BmpError::None)
            return e;
    } else {
        dib.bits.resize(dib.Stride() * static_cast<std::size_t>(dib.height));
        if (!bytes.ReadAt(dib.bits.data(), dib.bits.size(), layout.nOffBits))
            return BmpError::Truncated;
        if (!layout.bTopDown)
            FlipRows(dib);
    }
    out = std::move(dib);
    return BmpError::None;
}

// DecodeBytes with its failures to allocate as TooLarge; anything else thrown is damaged pixel
// data in memory and a failed read from a file.
BmpError DecodeCaught(const FileBytes& bytes, Dib& out, std::size_t nMaxBytes, const Admit& admit) {
    try {
        return DecodeBytes(bytes, out, std::min(nMaxBytes, g_nMaxBytes), admit);
    } catch (const std::bad_alloc&) {
        return BmpError::TooLarge;
    } catch (...) {
        return bytes.InMemory() ? BmpError::BadPixelData : BmpError::Io;
    }
}

} // namespace

const char* BmpErrorText(BmpError error) {
    switch (error) {
    case BmpError::None: return "no error";
    case BmpError::NotBmp: return "not a BMP file";
    case BmpError::BadHeader: return "damaged BMP header";
    case BmpError::Unsupported: return "unsupported BMP variant";
    case BmpError::Truncated: return "BMP file is truncated";
    case BmpError::TooLarge: return "image is too large";
    case BmpError::BadPixelData: return "damaged BMP pixel data";
    case BmpError::Io: return "file cannot be read or written";
    }
    return "unknown error";
}

bool FileBytes::ReadAt(BYTE* pDest, std::size_t n, std::uint64_t nOffset) const {
    if (!m_bMemory)
        return ReadFd(m_fd, pDest, n, nOffset);
    if (nOffset > m_nSize || n > m_nSize - nOffset)
        return false;
    if (n > 0)
        std::memcpy(pDest, m_pData + nOffset, n);
    return true;
}

BmpError Decode(const BYTE* pData, std::size_t nSize, Dib& out) {
    return Decode(pData, nSize, out, g_nMaxBytes);
}

BmpError Decode(const BYTE* pData, std::size_t nSize, Dib& out, std::size_t nMaxBytes) {
    return DecodeCaught(FileBytes(pData, nSize), out, nMaxBytes, {});
}

BmpError Decode(const FileBytes& bytes, Dib& out, const Admit& admit) {
    return DecodeCaught(bytes, out, g_nMaxBytes, admit);
}

BmpError ReadFile(const std::string& path, Dib& out, const Admit& admit) {
    // O_NONBLOCK so that a FIFO cannot block the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return BmpError::Io;
    struct stat st {};
    BmpError e = BmpError::Io;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
        e = Decode(FileBytes(fd, static_cast<std::uint64_t>(st.st_size)), out, admit);
    ::close(fd);
    return e;
}

BmpError Encode(const Dib& dib, std::vector<BYTE>& out) {
    if (dib.bitsPerPixel != 8 && dib.bitsPerPixel != 24)
        return BmpError::Unsupported;
    if (dib.width <= 0 || dib.height <= 0 || dib.palette.size() > 256)
        return BmpError::BadHeader;
    const std::size_t nStride = dib.Stride();
    const auto nRows = static_cast<std::size_t>(dib.height);
    if (dib.bits.size() / nStride < nRows)
        return BmpError::BadHeader;

    // A palettised file without a table means nothing to other readers; since pixel values are
    // grey levels here, an empty table is written as the grey ramp.
    const bool bIndexed = dib.bitsPerPixel == 8;
    const bool bGreyRamp = bIndexed && dib.palette.empty();
    const std::size_t nEntries = bIndexed ? (bGreyRamp ? 256 : dib.palette.size()) : 0;
    const std::size_t nOffBits = g_nFileHeaderSize + 40 + nEntries * 4;
    const std::uint64_t nImageSize = static_cast<std::uint64_t>(nStride) * nRows;
    if (nOffBits + nImageSize > 0xFFFFFFFFu)
        return BmpError::TooLarge;

    try {
        out.assign(nOffBits + static_cast<std::size_t>(nImageSize), 0);
    } catch (const std::bad_alloc&) {
        return BmpError::TooLarge;
    }
    BYTE* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<std::uint32_t>(out.size()));          // bfSize
    Put32(p + 10, static_cast<std::uint32_t>(nOffBits));           // bfOffBits
    Put32(p + 14, 40);                                             // biSize
    Put32(p + 18, static_cast<std::uint32_t>(dib.width));          // biWidth
    Put32(p + 22, static_cast<std::uint32_t>(dib.height));         // biHeight > 0: bottom-up
    Put16(p + 26, 1);                                              // biPlanes
    Put16(p + 28, dib.bitsPerPixel);                               // biBitCount
    Put32(p + 30, BI_RGB);                                         // biCompression
    Put32(p + 34, static_cast<std::uint32_t>(nImageSize));         // biSizeImage
    Put32(p + 46, static_cast<std::uint32_t>(nEntries));           // biClrUsed
    BYTE* e = p + g_nFileHeaderSize + 40;
    for (std::size_t k = 0; k < nEntries; ++k, e += 4) {
        if (bGreyRamp) {
            e[0] = e[1] = e[2] = static_cast<BYTE>(k);
        } else {
            e[0] = dib.palette[k].rgbBlue;
            e[1] = dib.palette[k].rgbGreen;
            e[2] = dib.palette[k].rgbRed;
        }
    }
    for (std::size_t r = 0; r < nRows; ++r)
        std::memcpy(p + nOffBits + r * nStride, dib.bits.data() + (nRows - 1 - r) * nStride, nStride);
    return BmpError::None;
}

BmpError WriteFileAtomic(const std::string& strPath, const Dib& dib, int* pErrno) {
    if (pErrno != nullptr)
        *pErrno = 0;
    std::vector<BYTE> data;
    if (const BmpError e = Encode(dib, data); e != BmpError::None)
        return e;
    const int nErrno = WriteFileAtomically(strPath, data);
    if (pErrno != nullptr)
        *pErrno = nErrno;
    return nErrno == 0 ? BmpError::None : BmpError::Io;
}

} // namespace vorlix::bmp
