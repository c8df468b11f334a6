#pragma once
// Small PNG, JPEG, TIFF and PGM/PPM files whose headers describe pictures that would take
// gigabytes: LoadImage must refuse each from its headers (ReadError::TooLarge), before anything of
// the picture's size is allocated. Written field by field, like HostileBmp.h, whose HostileBmp
// record and writer they share.

#include "HostileBmp.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::test {

// The CRC-32 of PNG chunks (ISO 3309, reflected, polynomial 0xEDB88320).
inline std::uint32_t PngCrc(const BYTE* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Appends a chunk: big-endian length, type, data, CRC over type and data.
inline void PutPngChunk(std::vector<BYTE>& file, const char* type, const std::vector<BYTE>& data) {
    const auto nLength = static_cast<std::uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(static_cast<BYTE>(nLength >> s));
    const std::size_t nStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const std::uint32_t crc = PngCrc(file.data() + nStart, file.size() - nStart);
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(static_cast<BYTE>(crc >> s));
}

inline std::vector<BYTE> BigEndian32(std::uint32_t v) {
    return {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
}

// Signature, IHDR, an IDAT with the start of a zlib stream of zero rows, IEND.
inline std::vector<BYTE> HostilePng(std::uint32_t nWidth, std::uint32_t nHeight, BYTE nDepth, BYTE nColourType,
                                    BYTE nInterlace) {
    std::vector<BYTE> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<BYTE> ihdr = BigEndian32(nWidth);
    const std::vector<BYTE> height = BigEndian32(nHeight);
    ihdr.insert(ihdr.end(), height.begin(), height.end());
    ihdr.insert(ihdr.end(), {nDepth, nColourType, 0, 0, nInterlace});
    PutPngChunk(file, "IHDR", ihdr);
    PutPngChunk(file, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00}); // zlib header, a partial block
    PutPngChunk(file, "IEND", {});
    return file;
}

// SOI, a frame header, a scan header, EOI: all a decoder needs to believe the size.
inline std::vector<BYTE> HostileJpeg(BYTE nFrameMarker, std::uint16_t nWidth, std::uint16_t nHeight, int nComponents) {
    std::vector<BYTE> file = {0xFF, 0xD8};
    const auto nFrameLength = static_cast<std::uint16_t>(8 + 3 * nComponents);
    file.insert(file.end(), {0xFF, nFrameMarker, static_cast<BYTE>(nFrameLength >> 8), static_cast<BYTE>(nFrameLength), 8,
                             static_cast<BYTE>(nHeight >> 8), static_cast<BYTE>(nHeight), static_cast<BYTE>(nWidth >> 8),
                             static_cast<BYTE>(nWidth), static_cast<BYTE>(nComponents)});
    for (int i = 0; i < nComponents; ++i)
        file.insert(file.end(), {static_cast<BYTE>(i + 1), static_cast<BYTE>(i == 0 ? 0x22 : 0x11), 0});
    const auto nScanLength = static_cast<std::uint16_t>(6 + 2 * nComponents);
    file.insert(file.end(), {0xFF, 0xDA, static_cast<BYTE>(nScanLength >> 8), static_cast<BYTE>(nScanLength),
                             static_cast<BYTE>(nComponents)});
    for (int i = 0; i < nComponents; ++i)
        file.insert(file.end(), {static_cast<BYTE>(i + 1), 0});
    file.insert(file.end(), {0, 63, 0, 0xFF, 0xD9});
    return file;
}

// A little-endian TIFF whose one IFD holds the given (tag, type, value) entries, all inline.
inline std::vector<BYTE> HostileTiff(const std::vector<std::array<std::uint32_t, 3>>& entries) {
    std::vector<BYTE> file = Bytes().str("II").u16(42).u32(8).u16(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [nTag, nType, nValue] : entries) {
        std::vector<BYTE> entry = Bytes().u16(nTag).u16(nType).u32(1);
        file.insert(file.end(), entry.begin(), entry.end());
        const std::vector<BYTE> value = nType == 3 ? std::vector<BYTE>(Bytes().u16(nValue).u16(0))
                                                   : std::vector<BYTE>(Bytes().u32(nValue));
        file.insert(file.end(), value.begin(), value.end());
    }
    const std::vector<BYTE> next = Bytes().u32(0);
    file.insert(file.end(), next.begin(), next.end());
    file.insert(file.end(), 64, 0); // room for the strip the entries point at
    return file;
}

inline HostileBmp HostileText(const char* name, const char* what, const std::string& text) {
    std::vector<BYTE> head(text.begin(), text.end());
    head.insert(head.end(), 16, 0);
    return {name, what, head, head.size()};
}

inline HostileBmp Hostile(const char* name, const char* what, std::vector<BYTE> head) {
    const std::uint64_t nSize = head.size();
    return {name, what, std::move(head), nSize};
}

inline std::vector<HostileBmp> HostileImages() {
    // TIFF tags: 256 width, 257 length, 258 bits, 259 compression, 262 photometric, 273 strip
    // offsets, 277 samples, 278 rows per strip, 279 strip byte counts, 322/323 tile size,
    // 324/325 tile offsets and byte counts. Types: 3 SHORT, 4 LONG.
    return {
        Hostile("png-100000x100000.png", "84 bytes, a 9.3 GiB grey picture",
                HostilePng(100000, 100000, 8, 0, 0)),
        Hostile("png-rgba16-30000x30000-adam7.png", "84 bytes, interlaced, 6.7 GiB at the file's depth",
                HostilePng(30000, 30000, 16, 6, 1)),
        Hostile("png-1x2000000000.png", "84 bytes, a column of 2 * 10^9 rows",
                HostilePng(1, 2000000000, 1, 0, 0)),
        Hostile("jpeg-65500x65500.jpg", "40 bytes, a 4 GiB picture", HostileJpeg(0xC0, 65500, 65500, 3)),
        Hostile("jpeg-progressive-20000x20000.jpg", "30 bytes, 800 MB of coefficients",
                HostileJpeg(0xC2, 20000, 20000, 1)),
        Hostile("tiff-100000x100000.tif", "170 bytes, one LZW strip of 9.3 GiB",
                HostileTiff({{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8}, {259, 3, 5}, {262, 3, 1},
                             {273, 4, 8}, {277, 3, 1}, {278, 4, 100000}, {279, 4, 64}})),
        Hostile("tiff-tile-65520.tif", "180 bytes, 16 x 16 pixels in one tile of 4 GiB",
                HostileTiff({{256, 4, 16}, {257, 4, 16}, {258, 3, 8}, {259, 3, 5}, {262, 3, 1}, {277, 3, 1},
                             {322, 4, 65520}, {323, 4, 65520}, {324, 4, 8}, {325, 4, 64}})),
        HostileText("pgm-100000x100000.pgm", "37 bytes, a 9.3 GiB picture", "P5\n100000 100000\n255\n"),
        HostileText("ppm-1x200000000.ppm", "37 bytes, a column of 2 * 10^8 rows", "P6\n1 200000000\n65535\n"),
    };
}

} // namespace vorlix::test
