#pragma once
// BMP reading and writing. Decodes from memory, checks every size before allocating, and answers
// with one of a closed set of named errors, each with one line of text.

#include "platform/core/Dib.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlix::bmp {

enum class BmpError {
    None = 0,
    NotBmp,       // no "BM" signature, or too short to hold one
    BadHeader,    // a header field is impossible (size, planes, width, height, offsets)
    Unsupported,  // a valid variant this reader does not decode (e.g. embedded JPEG or PNG)
    Truncated,    // the file ends before the data its header promises
    TooLarge,     // the scan lines would take more bytes than the cap
    BadPixelData, // the pixel data is damaged (e.g. an RLE stream that runs past its rows)
    Io,           // the file cannot be opened, read or written
};

// One line, no trailing newline.
const char* BmpErrorText(BmpError error);

// The most bytes of scan lines the reader takes for one image, padding included: 2^28 pixels at
// 8 bits, 2^26 at 32 bits, and an image one pixel wide has 4 bytes a row whatever its depth.
inline constexpr std::size_t g_nMaxBytes = std::size_t{1} << 28;

// Decodes a whole BMP file held in memory. On success out holds the image (top-down scan lines at
// the file's depth, the file's colour table, channel masks for 16 and 32 bits); on failure out is
// left as it was. Run-length pixels that the stream skips become index 0; a stream that runs past
// its row or past the image is refused (BadPixelData).
BmpError Decode(const BYTE* pData, std::size_t nSize, Dib& out);
// The same with a lower cap on the bytes of scan lines (values above g_nMaxBytes are lowered to it).
BmpError Decode(const BYTE* pData, std::size_t nSize, Dib& out, std::size_t nMaxBytes);

// What a file's headers say about its pixels, known before any pixel is read or allocated.
struct Header {
    std::int32_t width = 0;
    std::int32_t height = 0;         // rows, always positive
    std::uint16_t bitsPerPixel = 0;
    bool bRunLength = false;         // RLE4 or RLE8: the file need not hold a byte per pixel
    std::uint64_t nFileSize = 0;     // the whole file, in bytes
};

// Decides from the headers whether a read goes on: BmpError::None, or the error the read gives.
using Admit = std::function<BmpError(const Header&)>;

// The bytes of a BMP file: the whole file held in memory, or a regular file open for reading,
// nSize bytes long, read with pread (never mapped, so a file that shrinks while it is read cannot
// fault). The decoder reads both the same way: the headers from a prefix, uncompressed pixels
// straight into the scan lines, a run-length stream in memory or a chunk at a time.
class FileBytes {
public:
    FileBytes(const BYTE* pData, std::size_t nSize)
        : m_pData(pData), m_nSize(nSize), m_bMemory(true) {}
    FileBytes(int fd, std::uint64_t nSize) : m_fd(fd), m_nSize(nSize) {}

    std::uint64_t Size() const { return m_nSize; }
    // The whole file when it is held in memory, else null.
    const BYTE* Memory() const { return m_bMemory ? m_pData : nullptr; }
    bool InMemory() const { return m_bMemory; }
    // Copies exactly n bytes from nOffset on; false when the file ends first or cannot be read.
    bool ReadAt(BYTE* pDest, std::size_t n, std::uint64_t nOffset) const;

private:
    const BYTE* m_pData = nullptr;
    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    bool m_bMemory = false;
};

// Decodes the bytes; a file that cannot be read gives BmpError::Io. admit, when given, sees the
// headers once they are found sound, before the reader's own cap, before the file is checked to
// hold uncompressed pixels, and before any memory is taken for the pixels; its refusal is the
// read's result.
BmpError Decode(const FileBytes& bytes, Dib& out, const Admit& admit = {});
// Opens a regular file and decodes it as above; anything that cannot be opened gives
// BmpError::Io.
BmpError ReadFile(const std::string& path, Dib& out, const Admit& admit = {});

// Encodes an 8-bit palettised or a 24-bit bitmap, uncompressed, bottom-up, with a
// BITMAPINFOHEADER. An 8-bit bitmap's table is written as held (ClrUsed = its size, at most 256);
// an empty table is written as the 256-entry grey ramp. Other depths give BmpError::Unsupported,
// a bitmap whose fields disagree with its buffers BmpError::BadHeader.
BmpError Encode(const Dib& dib, std::vector<BYTE>& out);
// Encodes, then writes as vorlix::WriteFileAtomically does (platform/core/AtomicFile.h): the file
// appears complete or not at all, also when a signal ends the process while it writes; a symbolic
// link at path is written through; anything but a regular file at the target is left alone. On
// BmpError::Io, *pErrno (when given) says why (the errno of the call that failed, EISDIR for a
// folder at the target, EEXIST for anything else there that is not a regular file); 0 after any
// other result.
BmpError WriteFileAtomic(const std::string& path, const Dib& dib, int* pErrno = nullptr);

} // namespace vorlix::bmp
