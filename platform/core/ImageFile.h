#pragma once
// Picture files in and out: every kind of file a student brings (BMP, PNG, JPEG, TIFF, PGM/PPM)
// becomes the one 8-bit grey picture the workbench and vorlix-cli work on, by one rule
// (platform/core/GreyRule.h, stated in the README's "Pictures Vorlix opens"); 8-bit pictures are
// written as BMP, PNG or PGM. The readers decode with Debian's libraries (libspng, libjpeg-turbo's
// TurboJPEG, libtiff; Netpbm and BMP are read here), check every size before allocating, never
// let a library print, and answer with one of a closed set of named reasons, each with one line
// of German for the workbench and one of English for the command line.

#include "platform/core/Dib.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlix::image {

// What the first bytes of a file say it is. Pnm covers P1 to P7; only P2, P3, P5, P6 are read.
enum class Kind { Unknown, Bmp, Png, Jpeg, Tiff, Pnm };

// "BMP", "PNG", "JPEG", "TIFF", "PGM/PPM"; "" for Unknown.
const char* KindName(Kind kind);

// Kind of a file from its first bytes (any number of them; too few give Unknown).
Kind SniffKind(const BYTE* pData, std::size_t nSize);

enum class ReadError {
    None = 0,
    NotFound,       // nothing at that path
    NoPermission,   // the file (or a folder on its path) may not be read
    Folder,         // the path names a folder
    NotRegularFile, // a pipe, a device, a socket: never opened for reading
    Io,             // the system could not read it (nErrno says why)
    NotImage,       // the first bytes are none of the kinds above
    Unsupported,    // a kind read here, in a variant that is not (strDetail says which)
    Damaged,        // a header or the pixel data is impossible (nAtByte says where, when known)
    Truncated,      // the file ends before its pixels do (nAtByte: the file's end)
    TooLarge,       // beyond the caller's limits or the readers' own cap (nCost: what it would take)
    SideChunks,     // a PNG's ancillary chunks (text, profiles, unknown ones) beyond what is held of them
};

// What a file's headers say its reading costs, known before any pixel is read or allocated.
struct Header {
    Kind kind = Kind::Unknown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Memory the reader takes while it decodes, beyond the 8-bit picture it returns: the file's
    // own pixels at their depth, rows of the library, the compressed file held whole (JPEG).
    std::uint64_t nDecoderBytes = 0;
    std::uint64_t nFileSize = 0;
};

// Decides from the headers whether a read goes on: ReadError::None or the refusal (TooLarge).
using Admit = std::function<ReadError(const Header&)>;

struct ReadResult {
    ReadError error = ReadError::None;
    Kind kind = Kind::Unknown;
    // The file holds colour (RGB, YCbCr, or a colour table with a colour that is not grey) and the
    // picture holds its grey values. 8-bit BMPs never: their indices are the grey levels.
    bool bFromColour = false;
    // JPEG only: the decoder met damage it could step over (the file ends early, bytes between
    // segments) and the picture is what it made of the rest; missing blocks come out grey (128).
    bool bRecovered = false;
    // JPEG only: the rows whose data is in the file, header.height when all are; fewer when the
    // data ends early (CutOff), the rows below are then grey or, in a file of several scans, have
    // only the earlier scans' coarser data. -1 for the other kinds, which refuse such a file.
    std::int32_t nRowsInFile = -1;
    Header header;              // once the headers were read (width 0 before)
    std::int64_t nAtByte = -1;  // Damaged, Truncated: the byte where the reader stopped; -1 unknown
    std::uint64_t nCost = 0;    // TooLarge: bytes the picture would take, when the caller said
    std::uint64_t nLimit = 0;   // TooLarge: the caller's limit it is beyond, when it said
    int nErrno = 0;             // Io: the system's reason
    std::string strDetail;      // Unsupported, Damaged: what, in English (e.g. "CMYK colours")
};

// One line each, no trailing newline. German for the workbench, which shows it under
// "LoadImage failed" and the file's name: "Die Datei ist beschädigt (bei Byte 812)." English for
// vorlix-cli's stderr, in the style of bmp::BmpErrorText: "damaged PNG file (at byte 812: ...)".
std::string GermanText(const ReadResult& result);
std::string EnglishText(const ReadResult& result);

// A picture read whose data ends before its last row (a cut-off JPEG): shown as far as it goes
// by the workbench, refused by vorlix-cli.
inline bool CutOff(const ReadResult& result) {
    return result.error == ReadError::None && result.nRowsInFile >= 0 && result.nRowsInFile < result.header.height;
}
// One line each, for a cut-off picture: "Nur 16 von 3024 Zeilen standen in der Datei." and
// "JPEG file is truncated after row 16 of 3024".
std::string CutOffGerman(const ReadResult& result);
std::string CutOffEnglish(const ReadResult& result);

// The readers' own cap, whatever the caller admits: the 8-bit picture's scan lines take at most
// this many bytes (2^28: a 16384 x 16384 picture).
inline constexpr std::uint64_t g_nMaxPictureBytes = std::uint64_t{1} << 28;

// Reads a picture file into an 8-bit picture (width, height, bitsPerPixel 8, top-down scan lines
// of Dib::StrideFor bytes). An 8-bit BMP keeps its pixels and its own colour table; every other
// file becomes grey levels by the rule of GreyRule.h with a table of 256 greys (i, i, i). Only
// regular files are opened (never a pipe, so nothing blocks). admit, when given, sees the headers
// before anything of the picture's size is allocated; its refusal is the result. On failure out
// is left as it was. A file that ends before its pixels is refused (Truncated), except a JPEG,
// which is read as far as it goes (bRecovered, nRowsInFile) unless not one of its rows is in the
// file; a PNG needs its pixels, not its closing chunks.
ReadResult ReadGrey(const std::string& path, Dib& out, const Admit& admit = {});

// The same from a whole file held in memory (nFileSize is nSize).
ReadResult DecodeGrey(const BYTE* pData, std::size_t nSize, Dib& out, const Admit& admit = {});

// Writing --------------------------------------------------------------------------------------

enum class WriteError {
    None = 0,
    UnknownExtension, // the name ends in none of .bmp, .png, .pgm (any case)
    Unsupported,      // PNG and PGM take 8-bit pictures only, BMP 8 and 24 bits
    BadBitmap,        // the bitmap's fields disagree with its buffers
    TooLarge,         // too large for the file format or for memory
    Io,               // the system refused (nErrno from WriteImageAtomic says why)
};

// One line each, no trailing newline: what went wrong, without the system's reason for Io.
const char* WriteErrorText(WriteError error);   // English, e.g. "unknown file extension ..."
const char* WriteErrorGerman(WriteError error); // e.g. "Die Datei kann nicht geschrieben werden."

// The kind a file name asks for: Bmp, Png or Pnm (a PGM) by its extension, any case; Unknown
// for anything else.
Kind KindForName(const std::string& path);

// An 8-bit picture as a PNG of 8-bit grey samples (its indices as grey levels, lossless).
WriteError EncodePng(const Dib& dib, std::vector<BYTE>& out);
// An 8-bit picture as a binary PGM (P5, maxval 255), its indices as grey levels.
WriteError EncodePgm(const Dib& dib, std::vector<BYTE>& out);

// Writes the picture in the format its name's extension asks for: .bmp as bmp::Encode (the
// picture's own table), .png and .pgm as above. The write is atomic and follows links exactly as
// vorlix::WriteFileAtomically (AtomicFile.h); an unknown extension is refused before anything is
// written. On WriteError::Io, *pErrno (when given) holds the errno of the failing call; 0 after
// any other result.
WriteError WriteImageAtomic(const std::string& path, const Dib& dib, int* pErrno = nullptr);

} // namespace vorlix::image
