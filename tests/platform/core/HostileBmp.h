#pragma once
// Small bitmap files that would make the workbench take hundreds of megabytes or more if it
// believed their headers. Each is a valid bitmap; LoadImage must refuse every one from its
// headers. The platform-core tests and the workbench's own tests write them into a folder of
// their choice; the large ones are sparse, so they take a few kilobytes of disk.

#include "BmpFixtures.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vorlix::test {

struct HostileBmp {
    std::string name;        // file name
    std::string what;        // what it would cost
    std::vector<BYTE> head;  // the file's first bytes: headers, palette, any pixel data given
    std::uint64_t nSize = 0; // the file's length; past head it is a hole that reads as zeros
};

// Headers with a BITMAPINFOHEADER and a one-entry palette (white) for up to 8 bits.
inline std::vector<BYTE> HostileHeaders(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBpp,
                                        std::uint32_t nCompression, std::uint64_t nFileSize) {
    const std::uint32_t nPalette = nBpp <= 8 ? 1 : 0;
    const std::uint32_t nOffBits = 14 + 40 + 4 * nPalette;
    std::vector<BYTE> head = Bytes()
        .str("BM")
        .u32(static_cast<std::uint32_t>(nFileSize))              // bfSize (not read)
        .u16(0).u16(0)
        .u32(nOffBits)                                           // bfOffBits
        .u32(40)                                                 // biSize
        .i32(nWidth)
        .i32(nHeight)                                            // bottom-up
        .u16(1)                                                  // biPlanes
        .u16(nBpp)
        .u32(nCompression)                                       // 0 BI_RGB, 1 RLE8, 2 RLE4
        .u32(static_cast<std::uint32_t>(nFileSize - nOffBits))   // biSizeImage (not read)
        .i32(0).i32(0)
        .u32(nPalette)                                           // biClrUsed
        .u32(0);
    if (nPalette != 0)
        head.insert(head.end(), {255, 255, 255, 0});
    return head;
}

// Run-length data that is nothing but the end-of-bitmap code: every pixel 0.
inline HostileBmp HostileRle(const char* name, const char* what, std::int32_t nWidth,
                             std::int32_t nHeight, std::uint16_t nBpp) {
    const std::uint64_t nSize = 14 + 40 + 4 + 2;
    std::vector<BYTE> head = HostileHeaders(nWidth, nHeight, nBpp, nBpp == 8 ? 1 : 2, nSize);
    head.insert(head.end(), {0, 1});
    return {name, what, head, nSize};
}

// Uncompressed: the file holds every scan line, all of them zero, and is nFileSize bytes long
// when that is more.
inline HostileBmp HostileUncompressed(const char* name, const char* what, std::int32_t nWidth,
                                      std::int32_t nHeight, std::uint16_t nBpp, std::uint64_t nFileSize = 0) {
    const std::uint64_t nStride = (static_cast<std::uint64_t>(nWidth) * nBpp + 31) / 32 * 4;
    const std::uint64_t nSize = std::max<std::uint64_t>(
        nFileSize, 14 + 40 + (nBpp <= 8 ? 4 : 0) + nStride * static_cast<std::uint64_t>(nHeight));
    return {name, what, HostileHeaders(nWidth, nHeight, nBpp, 0, nSize), nSize};
}

inline std::vector<HostileBmp> HostileBmps() {
    return {
        HostileRle("rle8-16384x16384.bmp", "60 bytes, a 256 MiB bitmap", 16384, 16384, 8),
        HostileRle("rle4-16384x16384.bmp", "60 bytes, a 128 MiB bitmap drawn through a 1 GiB copy",
                   16384, 16384, 4),
        HostileRle("rle8-1x200000.bmp", "60 bytes, a 720 MB working image", 1, 200000, 8),
        HostileRle("rle8-1x268435456.bmp", "60 bytes, 1 GiB of scan lines of 4 bytes", 1, 1 << 28, 8),
        HostileRle("rle4-1x268435456.bmp", "60 bytes, 1 GiB of scan lines of 4 bytes", 1, 1 << 28, 4),
        HostileUncompressed("pal8-1x150000.bmp", "600 kB, a 540 MB working image", 1, 150000, 8),
        HostileUncompressed("pal1-16384x16384.bmp", "32 MiB (sparse), drawn through a 1 GiB copy",
                            16384, 16384, 1),
        HostileUncompressed("rgb32-16384x16384.bmp", "2 GiB (sparse), a 1 GiB bitmap and a 1 GiB copy",
                            16384, 16384, 32, std::uint64_t{2} << 30),
    };
}

// Writes the file into folder dir and returns its path; empty when it cannot be written.
inline std::string WriteHostileBmp(const std::string& dir, const HostileBmp& bmp) {
    const std::string path = dir + "/" + bmp.name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    const bool bOk = ::write(fd, bmp.head.data(), bmp.head.size()) == static_cast<ssize_t>(bmp.head.size()) &&
                     ::ftruncate(fd, static_cast<off_t>(bmp.nSize)) == 0;
    return ::close(fd) == 0 && bOk ? path : std::string();
}

// Writes every hostile file into folder dir; returns their paths (empty ones for failures).
inline std::vector<std::string> WriteHostileBmps(const std::string& dir) {
    std::vector<std::string> paths;
    for (const HostileBmp& bmp : HostileBmps())
        paths.push_back(WriteHostileBmp(dir, bmp));
    return paths;
}

} // namespace vorlix::test
