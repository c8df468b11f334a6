/*
 * Opens a path or a memory block as a Source, sniffs its first bytes and hands it to the reader
 * for its kind. It also turns each ReadResult into one German and one English line, and encodes
 * 8-bit pictures for writing. ReadGrey and DecodeGrey both end in ReadFrom, which wraps the Source
 * and the caller's ReadResult in a Reading; the readers report through its Fail, FailRead and
 * Admit, which fill that result. ByteReader streams a Source forward through one buffer.
 * WriteImageAtomic encodes the whole file in memory by its name's extension before anything is
 * written.
 */
#include "platform/core/ImageFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/ImageFileInternal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlix::image {

namespace detail {

// Copies exactly n bytes at nOffset, from the memory block when one is held, otherwise by pread. A
// range beyond the size taken at construction fails before the source is touched.
bool Source::ReadAt(std::uint64_t nOffset, BYTE* pDest, std::size_t n) {
    // Cleared first, so that a nonzero value afterwards belongs to this call alone.
    m_nErrno = 0;
    // The second test is a subtraction so that nOffset + n cannot wrap around.
    if (nOffset > m_nSize || n > m_nSize - nOffset)
        return false;
    if (m_pData != nullptr) {
        if (n > 0)
            std::memcpy(pDest, m_pData + nOffset, n);
        return true;
    }
    while (n > 0) {
        // pread may return fewer bytes than asked, so the loop advances and asks for the rest.
        const ssize_t nGot = ::pread(m_fd, pDest, n, static_cast<off_t>(nOffset));
        // A call interrupted by a signal is retried.
        if (nGot < 0 && errno == EINTR)
            continue;
        // The errno is kept so that FailRead can answer Io rather than Truncated.
        if (nGot < 0)
            m_nErrno = errno;
        if (nGot <= 0)
            return false; // 0: the file shrank since its size was taken
        pDest += nGot;
        n -= static_cast<std::size_t>(nGot);
        nOffset += static_cast<std::uint64_t>(nGot);
    }
    return true;
}

// The start is clamped to the file's size so that Source.Size() - m_nStart in Refill and Skip
// cannot underflow.
ByteReader::ByteReader(Source& source, std::uint64_t nStart)
    : m_source(source), m_buffer(g_nBufferBytes), m_nStart(std::min(nStart, source.Size())) {}

// Copies n bytes, refilling the buffer each time it is used up. On failure, part of pDest may
// already hold bytes.
bool ByteReader::Take(BYTE* pDest, std::size_t n) {
    while (n > 0) {
        if (m_nAt == m_nHeld && !Refill())
            return false;
        const std::size_t nPart = std::min(n, m_nHeld - m_nAt);
        std::memcpy(pDest, m_buffer.data() + m_nAt, nPart);
        m_nAt += nPart;
        pDest += nPart;
        n -= nPart;
    }
    return true;
}

// Consumes held bytes first, then moves the start past the rest without reading it. With 4096
// held, 4000 used and n 200: 96 come from the buffer, then the start moves 104 bytes past the
// buffer's end.
bool ByteReader::Skip(std::uint64_t n) {
    while (n > 0) {
        if (m_nAt == m_nHeld) {
            // Past what is held the bytes need not be read at all.
            m_nStart += m_nHeld;
            // Emptying the buffer here lets the next Refill, which adds m_nHeld, start exactly at
            // m_nStart.
            m_nAt = m_nHeld = 0;
            // Compared with what remains rather than m_nStart + n, so that a huge n cannot wrap.
            if (n > m_source.Size() - m_nStart)
                return false;
            m_nStart += n;
            return true;
        }
        const auto nPart = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_nHeld - m_nAt));
        m_nAt += nPart;
        n -= nPart;
    }
    return true;
}

// The next window begins where the last one ended. Running out of file returns false without
// setting m_bFailed, so a reader can tell a short file from a failed read.
bool ByteReader::Refill() {
    m_nStart += m_nHeld;
    m_nAt = 0;
    // A full buffer, or whatever remains of the file when that is less.
    m_nHeld = static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_source.Size() - m_nStart));
    if (m_nHeld == 0)
        return false;
    if (!m_source.ReadAt(m_nStart, m_buffer.data(), m_nHeld)) {
        m_nHeld = 0;
        m_bFailed = true;
        return false;
    }
    return true;
}

// Records the reason in the caller's result and returns it, so that a reader can end with return
// reading.Fail(...).
ReadError Reading::Fail(ReadError error, std::int64_t nAtByte, std::string strDetail) {
    m_result.error = error;
    m_result.nAtByte = nAtByte;
    m_result.strDetail = std::move(strDetail);
    return error;
}

// A read that failed with an errno is Io; one without is the file ending early, reported as
// Truncated at the file's size.
ReadError Reading::FailRead() {
    if (m_source.Errno() != 0) {
        m_result.nErrno = m_source.Errno();
        return Fail(ReadError::Io);
    }
    return Fail(ReadError::Truncated, static_cast<std::int64_t>(m_source.Size()));
}

// Checks the header's dimensions before any pixel memory is allocated, in this order: positive,
// within int32, within the readers' cap, then the caller's callback. The cap allows
// g_nMaxPictureBytes / stride rows: a width of 16384 has stride 16384 and so allows 16384 rows.
// The stride is at least 4 here, since width is positive.
ReadError Reading::Admit(std::int64_t nWidth, std::int64_t nHeight, std::uint64_t nDecoderBytes) {
    if (nWidth <= 0 || nHeight <= 0)
        return Fail(ReadError::Damaged, -1, "no pixels");
    if (nWidth > INT32_MAX || nHeight > INT32_MAX)
        return Fail(ReadError::TooLarge);
    // The header is filled before the cap and the callback are consulted, so that a TooLarge
    // result past this point still carries the size.
    Header& header = m_result.header;
    header.width = static_cast<std::int32_t>(nWidth);
    header.height = static_cast<std::int32_t>(nHeight);
    header.nDecoderBytes = nDecoderBytes;
    header.nFileSize = m_source.Size();
    // Divided, so that no product of header values can wrap around.
    if (static_cast<std::uint64_t>(nHeight) > g_nMaxPictureBytes / Dib::StrideFor(header.width, 8))
        return Fail(ReadError::TooLarge);
    if (m_admit) {
        // A refusal from the caller's callback becomes the result.
        if (const ReadError e = m_admit(header); e != ReadError::None)
            return Fail(e);
    }
    return ReadError::None;
}

// An 8-bit picture with the identity grey table, all pixels 0; allocation failure surfaces as
// std::bad_alloc.
Dib NewGreyPicture(std::int32_t nWidth, std::int32_t nHeight) {
    Dib dib;
    dib.width = nWidth;
    dib.height = nHeight;
    dib.bitsPerPixel = 8;
    dib.palette.resize(256);
    for (std::size_t i = 0; i < dib.palette.size(); ++i) {
        const auto v = static_cast<BYTE>(i);
        dib.palette[i] = RGBQUAD{v, v, v, 0};
    }
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(nHeight), 0);
    return dib;
}

} // namespace detail

namespace {

constexpr BYTE g_pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The bytes SniffKind needs at most.
constexpr std::size_t g_nSniffBytes = 8;

// The six ASCII whitespace bytes of the C locale.
bool IsPnmSpace(BYTE b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\v' || b == '\f'; }

// Reads up to 8 bytes, sniffs them and dispatches to the reader for that kind. An empty file reads
// nothing, sniffs Unknown and gives NotImage.
ReadError ReadFrom(detail::Source& source, Dib& out, const Admit& admit, ReadResult& result) {
    BYTE head[g_nSniffBytes] = {};
    const auto nHead = static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), g_nSniffBytes));
    detail::Reading reading(source, admit, result);
    if (!source.ReadAt(0, head, nHead))
        return reading.FailRead();
    result.kind = SniffKind(head, nHead);
    // No exception leaves here: running out of memory becomes TooLarge and any other exception
    // becomes Damaged.
    try {
        switch (result.kind) {
        case Kind::Bmp: return detail::ReadBmp(reading, out);
        case Kind::Png: return detail::ReadPng(reading, out);
        case Kind::Jpeg: return detail::ReadJpeg(reading, out);
        case Kind::Tiff: return detail::ReadTiff(reading, out);
        case Kind::Pnm: return detail::ReadPnm(reading, out);
        case Kind::Unknown: break;
        }
        return reading.Fail(ReadError::NotImage);
    } catch (const std::bad_alloc&) {
        return reading.Fail(ReadError::TooLarge);
    } catch (...) {
        return reading.Fail(ReadError::Damaged);
    }
}

// Why a path cannot be read, from the errno of stat or open.
ReadError FromErrno(int nErrno, ReadResult& result) {
    switch (nErrno) {
    case ENOENT:
    case ENOTDIR:
        return result.error = ReadError::NotFound;
    case EACCES:
    case EPERM:
        return result.error = ReadError::NoPermission;
    case EISDIR:
        return result.error = ReadError::Folder;
    // Any other errno is kept so that EnglishText can name it through strerror.
    default:
        result.nErrno = nErrno;
        return result.error = ReadError::Io;
    }
}

// Only a regular file of non-negative size passes, so that its st_size can be used as an unsigned
// size.
ReadError TypeOf(const struct stat& st, ReadResult& result) {
    if (S_ISDIR(st.st_mode))
        return result.error = ReadError::Folder;
    if (!S_ISREG(st.st_mode) || st.st_size < 0)
        return result.error = ReadError::NotRegularFile;
    return ReadError::None;
}

// Empty when the byte is unknown (-1). Otherwise it is the prefix and the number, for example "
// (bei Byte 812"; the caller closes the bracket.
std::string AtByte(const ReadResult& result, const char* szGerman) {
    return result.nAtByte < 0 ? std::string() : szGerman + std::to_string(result.nAtByte);
}

// Whole MiB, a cost rounded up (so that it is never shown as the limit it exceeds), a limit down.
std::string MiBUp(std::uint64_t n) { return std::to_string((n >> 20) + ((n & 0xFFFFF) != 0 ? 1 : 0)); }
// With n = 3 MiB + 1 byte, MiBUp gives 4 and MiBDown gives 3.
std::string MiBDown(std::uint64_t n) { return std::to_string(n >> 20); }

// "N of M": the rows of a cut-off JPEG that came from its file.
std::string RowsOf(const ReadResult& result) {
    // A nRowsInFile of -1 is shown as 0.
    return std::to_string(std::max(result.nRowsInFile, 0)) + " von " + std::to_string(result.header.height);
}

} // namespace

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Bmp: return "BMP";
    case Kind::Png: return "PNG";
    case Kind::Jpeg: return "JPEG";
    case Kind::Tiff: return "TIFF";
    case Kind::Pnm: return "PGM/PPM";
    case Kind::Unknown: break;
    }
    return "";
}

// Each test checks n before it reads, so a short input is never read past its end; a null pointer
// gives Unknown.
Kind SniffKind(const BYTE* p, std::size_t n) {
    if (p == nullptr)
        return Kind::Unknown;
    if (n >= 2 && p[0] == 'B' && p[1] == 'M')
        return Kind::Bmp;
    if (n >= sizeof g_pngSignature && std::equal(std::begin(g_pngSignature), std::end(g_pngSignature), p))
        return Kind::Png;
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return Kind::Jpeg;
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    if (n >= 4 && ((p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
                   (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43))))
        return Kind::Tiff;
    // The third byte must be whitespace, so "P5x" or "P8 " gives Unknown.
    if (n >= 3 && p[0] == 'P' && p[1] >= '1' && p[1] <= '7' && IsPnmSpace(p[2]))
        return Kind::Pnm;
    return Kind::Unknown;
}

ReadResult ReadGrey(const std::string& path, Dib& out, const Admit& admit) {
    ReadResult result;
    // The type first, so that a pipe or a device is never opened; then the open file's own type,
    // in case the path changed in between (O_NONBLOCK: a pipe put there cannot block the open).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FromErrno(errno, result);
        return result;
    }
    if (TypeOf(st, result) != ReadError::None)
        return result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        FromErrno(errno, result);
        return result;
    }
    // The opened file is checked again, and its own size bounds every read of the Source.
    if (::fstat(fd, &st) != 0)
        FromErrno(errno, result);
    else if (TypeOf(st, result) == ReadError::None) {
        detail::Source source(fd, static_cast<std::uint64_t>(st.st_size));
        ReadFrom(source, out, admit, result);
    }
    ::close(fd);
    return result;
}

// A null pointer is read as an empty block. s_empty keeps the Source's pointer non-null so that it
// takes the memory path, and the result is NotImage.
ReadResult DecodeGrey(const BYTE* pData, std::size_t nSize, Dib& out, const Admit& admit) {
    ReadResult result;
    static const BYTE s_empty = 0;
    detail::Source source(pData != nullptr ? pData : &s_empty, pData != nullptr ? nSize : 0);
    ReadFrom(source, out, admit, result);
    return result;
}

// Each error gives one sentence. Damaged and Truncated add the byte when it is known.
std::string GermanText(const ReadResult& result) {
    switch (result.error) {
    case ReadError::None: return "Kein Fehler.";
    case ReadError::NotFound: return "Die Datei wurde nicht gefunden.";
    case ReadError::NoPermission: return "Keine Leseberechtigung.";
    case ReadError::Folder: return "Das ist ein Ordner, keine Datei.";
    case ReadError::NotRegularFile: return "Das ist keine gewöhnliche Datei, sondern etwa eine Pipe oder ein Gerät.";
    case ReadError::Io: return "Die Datei kann nicht gelesen werden.";
    case ReadError::NotImage: return "Die Datei ist kein Bild, das Vorlix lesen kann.";
    case ReadError::Unsupported:
        return std::string("Diese Art von ") + KindName(result.kind) + "-Datei kann Vorlix nicht lesen.";
    case ReadError::Damaged: {
        const std::string strWhere = AtByte(result, " (bei Byte ");
        // With nAtByte 812 this gives "Die Datei ist beschädigt (bei Byte 812).", and without a
        // byte, "Die Datei ist beschädigt.".
        return "Die Datei ist beschädigt" + (strWhere.empty() ? "" : strWhere + ")") + ".";
    }
    case ReadError::Truncated: {
        // A Truncated result with nRowsInFile 0 is a JPEG with not one row in the file, so the row
        // count is given instead of a byte.
        if (result.nRowsInFile == 0)
            return "Die Datei ist unvollständig: Keine der " + std::to_string(result.header.height) +
                   " Zeilen des Bildes steht darin.";
        const std::string strWhere = AtByte(result, " (sie endet nach Byte ");
        return "Die Datei ist unvollständig" + (strWhere.empty() ? "" : strWhere + ")") + ".";
    }
    case ReadError::TooLarge:
        // Three levels of detail: no cost known, a cost without a limit, or both.
        if (result.nCost == 0)
            return "Das Bild ist zu groß für den Arbeitsspeicher.";
        if (result.nLimit == 0)
            return "Das Bild ist zu groß für den Arbeitsspeicher (" + MiBUp(result.nCost) + " MiB).";
        return "Das Bild ist zu groß für den Arbeitsspeicher, den Vorlix einem Bild gibt: Es bräuchte " +
               MiBUp(result.nCost) + " MiB, die Grenze ist " + MiBDown(result.nLimit) + " MiB.";
    case ReadError::SideChunks:
        return "Die Datei hat zu viele Nebenblöcke (Texte, Profile, unbekannte Blöcke): mehr, als Vorlix "
               "von einem Bild liest.";
    }
    return "Unbekannter Fehler.";
}

std::string EnglishText(const ReadResult& result) {
    const std::string strKind = KindName(result.kind);
    switch (result.error) {
    case ReadError::None: return "no error";
    case ReadError::NotFound: return "no such file";
    case ReadError::NoPermission: return "no permission to read the file";
    case ReadError::Folder: return "is a folder";
    case ReadError::NotRegularFile: return "not a regular file";
    // The system's own text when an errno was kept.
    case ReadError::Io: return result.nErrno != 0 ? std::strerror(result.nErrno) : "file cannot be read";
    case ReadError::NotImage: return "not a picture file (BMP, PNG, JPEG, TIFF, PGM or PPM)";
    case ReadError::Unsupported:
        return "unsupported " + strKind + " variant" + (result.strDetail.empty() ? "" : " (" + result.strDetail + ")");
    case ReadError::Damaged: {
        // A BMP names the part that is damaged, as bmp::BmpErrorText does.
        if (result.kind == Kind::Bmp && !result.strDetail.empty())
            return "damaged BMP " + result.strDetail;
        // With nAtByte 812 and strDetail D this gives "damaged PNG file (at byte 812: D)"; either
        // part may be absent.
        std::string strWhy = AtByte(result, "at byte ");
        if (!result.strDetail.empty())
            strWhy += (strWhy.empty() ? "" : ": ") + result.strDetail;
        return "damaged " + strKind + " file" + (strWhy.empty() ? "" : " (" + strWhy + ")");
    }
    case ReadError::Truncated: {
        if (result.nRowsInFile == 0)
            return strKind + " file is truncated after row 0 of " + std::to_string(result.header.height);
        const std::string strWhere = AtByte(result, " (it ends after byte ");
        return strKind + " file is truncated" + (strWhere.empty() ? "" : strWhere + ")");
    }
    case ReadError::TooLarge:
        if (result.nCost == 0)
            return "image is too large";
        if (result.nLimit == 0)
            return "image is too large (it would take " + MiBUp(result.nCost) + " MiB)";
        return "image is too large (it would take " + MiBUp(result.nCost) + " MiB of memory, the limit is " +
               MiBDown(result.nLimit) + " MiB)";
    case ReadError::SideChunks:
        return "too many side chunks in the " + strKind + " file (text, profiles, unknown chunks): more than Vorlix reads";
    }
    return "unknown error";
}

std::string CutOffGerman(const ReadResult& result) {
    return "Nur " + RowsOf(result) + " Zeilen standen in der Datei.";
}

// Where CutOff holds, nRowsInFile is 0 or more, so no clamp is applied here, unlike RowsOf.
std::string CutOffEnglish(const ReadResult& result) {
    return std::string(KindName(result.kind)) + " file is truncated after row " + std::to_string(result.nRowsInFile) +
           " of " + std::to_string(result.header.height);
}

// Writing ------------------------------------------------------------------------------------

const char* WriteErrorText(WriteError error) {
    switch (error) {
    case WriteError::None: return "no error";
    case WriteError::UnknownExtension: return "unknown file extension (the name must end in .bmp, .png or .pgm)";
    case WriteError::Unsupported: return "this picture cannot be written in that format (PNG and PGM take 8 bits per pixel)";
    case WriteError::BadBitmap: return "damaged bitmap";
    case WriteError::TooLarge: return "image is too large to write";
    case WriteError::Io: return "file cannot be written";
    }
    return "unknown error";
}

const char* WriteErrorGerman(WriteError error) {
    switch (error) {
    case WriteError::None: return "Kein Fehler.";
    case WriteError::UnknownExtension: return "Unbekannte Dateiendung: Der Name muss auf .bmp, .png oder .pgm enden.";
    case WriteError::Unsupported: return "Dieses Bild kann in diesem Format nicht gespeichert werden.";
    case WriteError::BadBitmap: return "Das Bild ist beschädigt.";
    case WriteError::TooLarge: return "Das Bild ist zu groß zum Speichern.";
    case WriteError::Io: return "Die Datei kann nicht geschrieben werden.";
    }
    return "Unbekannter Fehler.";
}

// The extension counts only when the last dot comes after the last slash: "dir.v2/file" gives
// Unknown, "a.PNG" gives Png, and a trailing dot leaves an empty extension and gives Unknown.
Kind KindForName(const std::string& path) {
    const std::size_t nSlash = path.find_last_of('/');
    const std::size_t nDot = path.find_last_of('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return Kind::Unknown;
    std::string strExt = path.substr(nDot + 1);
    for (char& ch : strExt)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (strExt == "bmp")
        return Kind::Bmp;
    if (strExt == "png")
        return Kind::Png;
    if (strExt == "pgm")
        return Kind::Pnm;
    return Kind::Unknown;
}

namespace {

// The checks every 8-bit writer makes: the depth, then the buffers against the fields.
WriteError CheckEightBit(const Dib& dib) {
    // The depth is tested first, so a non-8-bit picture is Unsupported even when its buffers are
    // wrong.
    if (dib.bitsPerPixel != 8)
        return WriteError::Unsupported;
    // The width test comes before Stride() is used, so the divisor is never 0. The buffer is
    // compared by division so that no product can overflow.
    if (dib.width <= 0 || dib.height <= 0 || dib.bits.size() / dib.Stride() < static_cast<std::size_t>(dib.height))
        return WriteError::BadBitmap;
    return WriteError::None;
}

} // namespace

// Writes the header, then only width bytes of each scan line, so the stride's padding is left out;
// width 3 writes 3 of its 4 bytes per row.
WriteError EncodePgm(const Dib& dib, std::vector<BYTE>& out) {
    if (const WriteError e = CheckEightBit(dib); e != WriteError::None)
        return e;
    const std::string strHeader = "P5\n" + std::to_string(dib.width) + " " + std::to_string(dib.height) + "\n255\n";
    const auto nWidth = static_cast<std::size_t>(dib.width);
    const auto nRows = static_cast<std::size_t>(dib.height);
    try {
        out.assign(strHeader.begin(), strHeader.end());
        out.reserve(strHeader.size() + nWidth * nRows);
        for (std::size_t r = 0; r < nRows; ++r) {
            const BYTE* pRow = dib.bits.data() + r * dib.Stride();
            out.insert(out.end(), pRow, pRow + nWidth);
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return WriteError::TooLarge;
    }
    return WriteError::None;
}

// The whole file is encoded in memory first, so an unknown extension or a failed encoding never
// reaches the disk.
WriteError WriteImageAtomic(const std::string& path, const Dib& dib, int* pErrno) {
    if (pErrno != nullptr)
        *pErrno = 0;
    std::vector<BYTE> data;
    WriteError e = WriteError::None;
    switch (KindForName(path)) {
    case Kind::Bmp:
        switch (bmp::Encode(dib, data)) {
        case bmp::BmpError::None: break;
        case bmp::BmpError::Unsupported: return WriteError::Unsupported;
        case bmp::BmpError::TooLarge: return WriteError::TooLarge;
        // Every other BmpError means the bitmap's fields disagree with its buffers.
        default: return WriteError::BadBitmap;
        }
        break;
    case Kind::Png: e = EncodePng(dib, data); break;
    case Kind::Pnm: e = EncodePgm(dib, data); break;
    default: return WriteError::UnknownExtension;
    }
    if (e != WriteError::None)
        return e;
    // The returned errno is 0 on success and decides between None and Io.
    const int nErrno = WriteFileAtomically(path, data);
    if (pErrno != nullptr)
        *pErrno = nErrno;
    return nErrno == 0 ? WriteError::None : WriteError::Io;
}

} // namespace vorlix::image
