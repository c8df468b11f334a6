#pragma once
// Small BMP files written out field by field, for the codec and bitmap tests.

#include "platform/core/Types.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorlix::test {

// Little-endian byte writer: each call appends one header field.
class Bytes {
public:
    Bytes& str(const char* s) {
        for (; *s != 0; ++s)
            m_data.push_back(static_cast<BYTE>(*s));
        return *this;
    }
    Bytes& u8(std::initializer_list<unsigned> values) {
        for (unsigned v : values)
            m_data.push_back(static_cast<BYTE>(v));
        return *this;
    }
    Bytes& u16(std::uint32_t v) { return u8({v & 0xFF, (v >> 8) & 0xFF}); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    operator std::vector<BYTE>() const { return m_data; }

private:
    std::vector<BYTE> m_data;
};

// 3 x 2, 8 bits, 4-entry table, bottom-up. Top row 0 1 250 (250 lies beyond the table), bottom
// row 3 2 1. This is exactly what the writer produces for that bitmap.
inline std::vector<BYTE> Pal8Fixture() {
    return Bytes()
        .str("BM")          // signature
        .u32(78)            // bfSize: 14 + 40 + 4 * 4 + 2 * 4
        .u16(0).u16(0)      // reserved
        .u32(70)            // bfOffBits: 14 + 40 + 16
        .u32(40)            // biSize: BITMAPINFOHEADER
        .i32(3)             // biWidth
        .i32(2)             // biHeight: positive, bottom row first
        .u16(1)             // biPlanes
        .u16(8)             // biBitCount
        .u32(0)             // biCompression: BI_RGB
        .u32(8)             // biSizeImage: 2 rows of 4 bytes
        .i32(0).i32(0)      // pixels per metre
        .u32(4)             // biClrUsed
        .u32(0)             // biClrImportant
        .u8({0, 0, 0, 0})   // 0 black        (blue, green, red, reserved)
        .u8({255, 0, 0, 0}) // 1 blue
        .u8({0, 255, 0, 0}) // 2 green
        .u8({0, 0, 255, 0}) // 3 red
        .u8({3, 2, 1, 0})   // bottom row, one padding byte
        .u8({0, 1, 250, 0}); // top row
}

// 2 x 1, 16 bits, BI_BITFIELDS 5-6-5 with the masks after a 40-byte header.
inline std::vector<BYTE> Rgb565Fixture() {
    return Bytes()
        .str("BM").u32(70).u16(0).u16(0)
        .u32(66)            // bfOffBits: 14 + 40 + 12 bytes of masks
        .u32(40).i32(2).i32(1).u16(1)
        .u16(16)            // biBitCount
        .u32(3)             // biCompression: BI_BITFIELDS
        .u32(4).i32(0).i32(0).u32(0).u32(0)
        .u32(0xF800)        // red mask
        .u32(0x07E0)        // green mask
        .u32(0x001F)        // blue mask
        .u16(0xF800)        // pure red
        .u16(0x0063);       // green 3 of 63, blue 3 of 31
}

// 4 x 3 RLE8 with every code: absolute run, end of line, single run, delta, end of bitmap.
// Top-down result: 0 0 0 4 / 5 0 0 0 / 9 8 7 6 (the zeros are skipped pixels).
inline std::vector<BYTE> Rle8Fixture(const std::vector<BYTE>& stream = {}) {
    std::vector<BYTE> pixels = stream.empty()
        ? std::vector<BYTE>(Bytes()
              .u8({0, 4, 9, 8, 7, 6}) // bottom row: absolute run of 4
              .u8({0, 0})             // end of line
              .u8({1, 5})             // middle row: one pixel of 5
              .u8({0, 2, 2, 1})       // delta: 2 right, 1 up
              .u8({1, 4})             // top row, column 3: one pixel of 4
              .u8({0, 1}))            // end of bitmap
        : stream;
    std::vector<BYTE> file = Bytes()
        .str("BM").u32(static_cast<std::uint32_t>(62 + pixels.size())).u16(0).u16(0)
        .u32(62)            // bfOffBits: 14 + 40 + 2 * 4
        .u32(40).i32(4).i32(3).u16(1)
        .u16(8)             // biBitCount
        .u32(1)             // biCompression: BI_RLE8
        .u32(static_cast<std::uint32_t>(pixels.size())).i32(0).i32(0)
        .u32(2).u32(0)      // biClrUsed 2
        .u8({0, 0, 0, 0}).u8({255, 255, 255, 0});
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// 5 x 2 RLE4: an odd absolute run (padded to a word) and an alternating encoded run.
// Top-down result: A B A B A / 1 2 3 4 5.
inline std::vector<BYTE> Rle4Fixture() {
    return Bytes()
        .str("BM").u32(14 + 40 + 16 * 4 + 12).u16(0).u16(0)
        .u32(14 + 40 + 16 * 4)
        .u32(40).i32(5).i32(2).u16(1)
        .u16(4)             // biBitCount
        .u32(2)             // biCompression: BI_RLE4
        .u32(12).i32(0).i32(0).u32(16).u32(0)
        .u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0})
        .u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0})
        .u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0})
        .u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0}).u8({0, 0, 0, 0})
        .u8({0, 5, 0x12, 0x34, 0x50, 0}) // bottom row: absolute 5 nibbles, 3 bytes + 1 pad
        .u8({0, 0})                      // end of line
        .u8({5, 0xAB})                   // top row: 5 pixels alternating A and B
        .u8({0, 1});                     // end of bitmap
}

} // namespace vorlix::test
