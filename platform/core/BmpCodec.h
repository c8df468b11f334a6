#pragma once
// BMP reading and writing. Decodes from memory, checks every size before allocating, and answers
// with one of a closed set of named errors, each with one line of text.

#include "platform/core/Dib.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorlix::bmp {

enum class BmpError {
    None = 0,
    NotBmp,       // no "BM" signature, or too short to hold one
    BadHeader,    // a header field is impossible (size, planes, width, height, offsets)
    Unsupported,  // a valid variant this reader does not decode (e.g. embedded JPEG or PNG)
    Truncated,    // the file ends before the data its header promises
    TooLarge,     // the pixel count exceeds the cap or overflows
    BadPixelData, // the pixel data is damaged (e.g. an RLE stream that runs past its rows)
    Io,           // the file cannot be opened, read or written
};

// One line, no trailing newline.
const char* BmpErrorText(BmpError error);

// The largest image the reader accepts, in pixels.
inline constexpr std::size_t g_nMaxPixels = std::size_t{1} << 28;

BmpError Decode(const BYTE* pData, std::size_t nSize, Dib& out);
BmpError ReadFile(const std::string& path, Dib& out);

// Encodes an 8-bit palettised or a 24-bit bitmap, uncompressed, with a BITMAPINFOHEADER.
// Other depths give BmpError::Unsupported.
BmpError Encode(const Dib& dib, std::vector<BYTE>& out);
// Writes through a temporary file in the same folder and a rename, so that a failed write
// leaves no file behind and never a half-written one.
BmpError WriteFileAtomic(const std::string& path, const Dib& dib);

} // namespace vorlix::bmp
