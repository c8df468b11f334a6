#pragma once
// What the picture readers share. Only ImageFile_*.cpp and the fuzz targets include it.

#include "platform/core/ImageFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::image::detail {

// Where a reader takes its bytes from: a whole file in memory, or an open regular file read
// with pread (never mapped, so a file that shrinks while it is read cannot fault).
class Source {
public:
    Source(const BYTE* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    Source(int fd, std::uint64_t nSize) : m_fd(fd), m_nSize(nSize) {}

    std::uint64_t Size() const { return m_nSize; }
    // The whole file when it is held in memory, else null.
    const BYTE* Memory() const { return m_pData; }
    // The open file, or -1 for a file in memory.
    int Fd() const { return m_fd; }

    // Reads exactly n bytes at nOffset. False when the file ends first (Errno() 0) or the system
    // cannot read it (Errno() says why).
    bool ReadAt(std::uint64_t nOffset, BYTE* pDest, std::size_t n);
    int Errno() const { return m_nErrno; }

private:
    const BYTE* m_pData = nullptr;
    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    int m_nErrno = 0;
};

// A source read from the start a buffer at a time, byte by byte or in runs, so that a scan over
// many small pieces costs no system call each.
class ByteReader {
public:
    static constexpr std::size_t g_nBufferBytes = std::size_t{32} << 10;

    explicit ByteReader(Source& source, std::uint64_t nStart = 0);

    // Offset of the next byte in the file.
    std::uint64_t Pos() const { return m_nStart + m_nAt; }
    // True once a read failed for another reason than the file's end (Source::Errno says why).
    bool Failed() const { return m_bFailed; }

    // The next byte, or -1 at the end of the file (or when it cannot be read: Failed()).
    int Peek() {
        if (m_nAt == m_nHeld && !Refill())
            return -1;
        return m_buffer[m_nAt];
    }
    int Get() {
        const int b = Peek();
        if (b >= 0)
            ++m_nAt;
        return b;
    }
    // Copies n bytes; false when the file ends first.
    bool Take(BYTE* pDest, std::size_t n);
    // Skips n bytes; false when the file ends first.
    bool Skip(std::uint64_t n);

private:
    bool Refill();

    Source& m_source;
    std::vector<BYTE> m_buffer;
    std::uint64_t m_nStart = 0; // file offset of the buffer's first byte
    std::size_t m_nAt = 0;
    std::size_t m_nHeld = 0;
    bool m_bFailed = false;
};

// One read in progress: its source, the caller's limits and the result it fills in.
class Reading {
public:
    Reading(Source& source, const image::Admit& admit, ReadResult& result)
        : m_source(source), m_admit(admit), m_result(result) {}

    Source& Src() { return m_source; }
    ReadResult& Result() { return m_result; }

    // Records the failure in the result and returns it.
    ReadError Fail(ReadError error, std::int64_t nAtByte = -1, std::string strDetail = {});
    // A failed read of the source: Io when the system refused, else Truncated at the file's end.
    ReadError FailRead();
    // Records the header, then refuses a picture of no pixels (Damaged), one beyond the readers'
    // cap (TooLarge) and what the caller's admit refuses. Call before allocating anything of the
    // picture's size.
    ReadError Admit(std::int64_t nWidth, std::int64_t nHeight, std::uint64_t nDecoderBytes);

private:
    Source& m_source;
    const image::Admit& m_admit;
    ReadResult& m_result;
};

// Each reader fills out only on success and returns the result's error.
ReadError ReadBmp(Reading& reading, Dib& out);
ReadError ReadPng(Reading& reading, Dib& out);
ReadError ReadJpeg(Reading& reading, Dib& out);
ReadError ReadTiff(Reading& reading, Dib& out);
ReadError ReadPnm(Reading& reading, Dib& out);

// What a library keeps besides the buffers counted one by one: its tables, windows and small
// buffers (zlib's 32 KiB window, Huffman tables, a TIFF directory).
inline constexpr std::uint64_t g_nLibraryStateBytes = std::uint64_t{1} << 20;

// An 8-bit picture of nWidth x nHeight with the table of 256 greys, every pixel 0. Throws
// std::bad_alloc.
Dib NewGreyPicture(std::int32_t nWidth, std::int32_t nHeight);

} // namespace vorlix::image::detail
