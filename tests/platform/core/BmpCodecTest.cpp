/*
 * Checks the BMP decoder, encoder and file reader and writer by their returned BmpError and the
 * Dib they fill. Decode tests start from fixtures, patch header fields in place and check that
 * every refused input leaves a sentinel Dib's bits unchanged. An allocation probe bounds memory
 * use on hostile sizes. Round-trip tests feed Encode's output back to Decode. The BmpFiles fixture
 * gives each test a fresh directory, created in SetUp and removed in TearDown, where
 * WriteFileAtomic and ReadFile meet links, FIFOs, lost permissions and a child process killed
 * mid-write.
 */
#include "platform/core/BmpCodec.h"

#include "AllocationProbe.h"
#include "BmpFixtures.h"
#include "HostileBmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vorlix::Dib;
using vorlix::bmp::BmpError;
using vorlix::bmp::Decode;
using vorlix::bmp::Encode;
using namespace vorlix::test;

BmpError DecodeBytes(const std::vector<BYTE>& file, Dib& dib) {
    // Passes the whole vector, so the length Decode sees is exactly the file's size and no byte
    // past it is readable.
    return Decode(file.data(), file.size(), dib);
}

// Rows of a decoded 8-bit bitmap without the padding, top row first.
std::vector<std::vector<int>> Rows8(const Dib& dib) {
    std::vector<std::vector<int>> rows;
    // Row r starts at r * Stride() and only its first width bytes are kept; a Dib of height 0
    // gives no rows. The Dib's bits must hold at least height * Stride() bytes.
    for (int r = 0; r < dib.height; ++r) {
        const BYTE* p = dib.bits.data() + static_cast<std::size_t>(r) * dib.Stride();
        rows.emplace_back(p, p + dib.width);
    }
    return rows;
}

void Patch(std::vector<BYTE>& file, std::size_t nOffset, int nBytes, std::uint32_t v) {
    // Writes the low nBytes bytes of v little-endian without a bounds check, so nOffset + nBytes
    // must lie inside the file. Example: Patch(file, 22, 4, -2) writes FE FF FF FF, a height of
    // -2.
    for (int i = 0; i < nBytes; ++i)
        file[nOffset + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

// A Dib that no failed decode may change.
Dib Sentinel() {
    Dib dib;
    dib.width = 1;
    dib.height = 1;
    dib.bitsPerPixel = 8;
    // One 8-bit pixel of 42 followed by three padding bytes, since a one-pixel 8-bit row is padded
    // to a stride of 4.
    dib.bits = {42, 0, 0, 0};
    return dib;
}

TEST(BmpDecode, Pal8FixtureGivesTopDownRowsTableAndPadding) {
    Dib dib;
    // The expectations below treat PixelArgb's arguments as row, then column: (1, 0) reads index
    // 3, whose RGBQUAD {blue 0, green 0, red 255} is red.
    ASSERT_EQ(DecodeBytes(Pal8Fixture(), dib), BmpError::None);
    EXPECT_EQ(dib.width, 3);
    EXPECT_EQ(dib.height, 2);
    EXPECT_EQ(dib.bitsPerPixel, 8);
    EXPECT_EQ(dib.Stride(), 4u);
    EXPECT_EQ(dib.bits, (std::vector<BYTE>{0, 1, 250, 0, 3, 2, 1, 0}));
    ASSERT_EQ(dib.palette.size(), 4u);
    EXPECT_EQ(dib.palette[3], (RGBQUAD{0, 0, 255, 0}));
    EXPECT_EQ(dib.PixelArgb(1, 0), 0xFFFF0000u); // red
    EXPECT_EQ(dib.PixelArgb(0, 1), 0xFF0000FFu); // blue
    EXPECT_EQ(dib.PixelArgb(0, 2), 0xFF000000u) << "an index beyond the table shows black";
}

TEST(BmpDecode, TopDownFileKeepsItsRowOrder) {
    std::vector<BYTE> file = Pal8Fixture();
    // A negative height marks a top-down file. Because the bottom-up fixture stores {3,2,1} first,
    // the same bytes read top-down put that row on top, and the height is reported as 2, not -2.
    Patch(file, 22, 4, static_cast<std::uint32_t>(-2));
    Dib dib;
    ASSERT_EQ(DecodeBytes(file, dib), BmpError::None);
    EXPECT_EQ(dib.height, 2);
    EXPECT_EQ(Rows8(dib), (std::vector<std::vector<int>>{{3, 2, 1}, {0, 1, 250}}));
}

TEST(BmpDecode, BitfieldsScaleChannelsWithRounding) {
    Dib dib;
    ASSERT_EQ(DecodeBytes(Rgb565Fixture(), dib), BmpError::None);
    // The 16-bit fixture uses five red bits at the top of the word.
    EXPECT_EQ(dib.redMask, 0xF800u);
    EXPECT_EQ(dib.PixelArgb(0, 0), 0xFFFF0000u);
    // green 3/63 -> 12.14 -> 12, blue 3/31 -> 24.68 -> 25 (not 24 as bit copying would give)
    EXPECT_EQ(dib.PixelArgb(0, 1), 0xFF000C19u);
}

TEST(BmpDecode, DefaultMasksForUncompressed16And32Bits) {
    for (const auto& [bpp, red, green, blue] :
         {std::tuple{16, 0x7C00u, 0x03E0u, 0x001Fu}, std::tuple{32, 0xFF0000u, 0xFF00u, 0xFFu}}) {
        // 58 bytes in all: 14 file header, 40 info header with compression 0 and image size 4,
        // then one 4-byte pixel at offset 54.
        std::vector<BYTE> file = Bytes()
            .str("BM").u32(14 + 40 + 4).u16(0).u16(0).u32(54)
            .u32(40).i32(1).i32(1).u16(1).u16(static_cast<std::uint32_t>(bpp)).u32(0)
            .u32(4).i32(0).i32(0).u32(0).u32(0)
            .u8({0xFF, 0x7F, 0, 0}); // 16 bits: white; 32 bits: blue 255, green 127
        Dib dib;
        ASSERT_EQ(DecodeBytes(file, dib), BmpError::None) << bpp;
        EXPECT_EQ(std::tuple(dib.redMask, dib.greenMask, dib.blueMask, dib.alphaMask),
                  std::tuple(red, green, blue, 0u));
        // With no alpha mask the pixel is reported opaque. For 16 bits the little-endian word
        // 0x7FFF sets all fifteen 5-5-5 bits; for 32 bits the bytes are blue FF, green 7F, red 00.
        EXPECT_EQ(dib.PixelArgb(0, 0), bpp == 16 ? 0xFFFFFFFFu : 0xFF007FFFu) << bpp;
    }
}

TEST(BmpDecode, Rle8CodesAndSkippedPixels) {
    Dib dib;
    ASSERT_EQ(DecodeBytes(Rle8Fixture(), dib), BmpError::None);
    // Rows8 lists the top row first; run-length rows are stored from the bottom, so the stream's
    // first row is the last vector here.
    EXPECT_EQ(Rows8(dib), (std::vector<std::vector<int>>{{0, 0, 0, 4}, {5, 0, 0, 0}, {9, 8, 7, 6}}));
}

TEST(BmpDecode, Rle4OddAbsoluteRunAndAlternatingRun) {
    Dib dib;
    ASSERT_EQ(DecodeBytes(Rle4Fixture(), dib), BmpError::None);
    EXPECT_EQ(dib.bitsPerPixel, 4);
    // Width 5 at 4 bits fills 2.5 bytes, so each row takes 3 bytes padded to a stride of 4. The
    // unused low nibble of the third byte stays 0, as does the padding.
    EXPECT_EQ(dib.bits, (std::vector<BYTE>{0xAB, 0xAB, 0xA0, 0, 0x12, 0x34, 0x50, 0}));
}

struct RleCase {
    const char* name;
    // Replaces the fixture's run-length data, so each case is read by the same 4 x 3 headers.
    std::vector<BYTE> stream; // for the 4 x 3 RLE8 image
    BmpError expected;
};

TEST(BmpDecode, DamagedRleStreams) {
    // Traces: a run of 5 or a 3-pixel run then 2 more overflows a 4-pixel row; delta (5, 0) passes
    // the right edge; delta (0, 4) lands on row 4 of 3. Three end-of-line codes put the cursor
    // above the last row, where pixels or a fourth end-of-line fail. A stream that stops mid-code
    // is Truncated, but one that has filled the image, or ends with end-of-bitmap, succeeds.
    const RleCase cases[] = {
        {"RunPastRowEnd", {5, 1, 0, 1}, BmpError::BadPixelData},
        {"AbsoluteRunPastRowEnd", {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}, BmpError::BadPixelData},
        {"RunAfterPartialRowPastEnd", {3, 1, 2, 1, 0, 1}, BmpError::BadPixelData},
        {"DeltaPastRightEdge", {0, 2, 5, 0, 0, 1}, BmpError::BadPixelData},
        {"DeltaPastTop", {0, 2, 0, 4, 0, 1}, BmpError::BadPixelData},
        {"PixelsAboveLastRow", {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, BmpError::BadPixelData},
        {"EndOfLinePastLastRow", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, BmpError::BadPixelData},
        {"EndsInsideImage", {1, 5}, BmpError::Truncated},
        {"EndsInsideAbsoluteRun", {0, 4, 9, 8}, BmpError::Truncated},
        {"EndsInsideDelta", {0, 2, 1}, BmpError::Truncated},
        {"EndOfBitmapAtOnce", {0, 1}, BmpError::None},
        {"AllRowsWithoutEndOfBitmap", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}, BmpError::None},
        {"LastRowFullWithoutEndCode", {0, 2, 0, 2, 4, 7}, BmpError::None},
    };
    for (const RleCase& c : cases) {
        Dib dib = Sentinel();
        EXPECT_EQ(DecodeBytes(Rle8Fixture(c.stream), dib), c.expected) << c.name;
        // A successful decode replaces the bits, so only failures are held to the sentinel.
        if (c.expected != BmpError::None) {
            EXPECT_EQ(dib.bits, Sentinel().bits) << c.name;
        }
    }
}

TEST(BmpDecode, EveryTruncatedPrefixFailsCleanly) {
    for (const std::vector<BYTE>& file : {Pal8Fixture(), Rgb565Fixture(), Rle4Fixture()}) {
        // n stops before the full size, so each input here lacks at least one byte.
        for (std::size_t n = 0; n < file.size(); ++n) {
            // An exact-size copy, so that ASan sees any read past the prefix.
            std::vector<BYTE> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            Dib dib = Sentinel();
            const BmpError e = Decode(prefix.data(), prefix.size(), dib);
            // The last two bytes of the 4-bit fixture are its end-of-bitmap code, so prefixes
            // missing only those bytes still describe a complete image.
            if (file == Rle4Fixture() && n + 2 >= file.size()) {
                // Only the end-of-bitmap code is missing: the image is complete.
                EXPECT_EQ(e, BmpError::None) << n;
                continue;
            }
            // Under 2 bytes the "BM" signature cannot be present; every longer prefix, even one
            // that is exactly "BM", must report Truncated.
            EXPECT_EQ(e, n < 2 ? BmpError::NotBmp : BmpError::Truncated) << "prefix of " << n;
            EXPECT_EQ(dib.bits, Sentinel().bits);
        }
    }
}

struct HeaderCase {
    const char* name;
    std::size_t offset;
    // How many low bytes of value Patch writes at offset.
    int bytes;
    std::uint32_t value;
    BmpError expected;
};

// Offsets in Pal8Fixture: 0 signature, 10 bfOffBits, 14 biSize, 18 width, 22 height, 26 planes,
// 28 bit count, 30 compression, 46 ClrUsed.
const HeaderCase kDamagedHeaders[] = {
    {"NoSignature", 0, 2, 'B' | ('X' << 8), BmpError::NotBmp},
    {"HeaderSize41", 14, 4, 41, BmpError::BadHeader},
    {"HeaderSize66", 14, 4, 66, BmpError::BadHeader},
    {"HeaderSizeHuge", 14, 4, 0xFFFFFFF0u, BmpError::BadHeader},
    {"HeaderLongerThanFile", 14, 4, 124, BmpError::Truncated},
    {"PlanesZero", 26, 2, 0, BmpError::BadHeader},
    {"PlanesTwo", 26, 2, 2, BmpError::BadHeader},
    {"WidthZero", 18, 4, 0, BmpError::BadHeader},
    {"WidthNegative", 18, 4, static_cast<std::uint32_t>(-3), BmpError::BadHeader},
    {"HeightZero", 22, 4, 0, BmpError::BadHeader},
    {"HeightMostNegative", 22, 4, 0x80000000u, BmpError::TooLarge},
    {"BitCountZero", 28, 2, 0, BmpError::BadHeader},
    {"BitCount3", 28, 2, 3, BmpError::BadHeader},
    {"BitCount30000", 28, 2, 30000, BmpError::BadHeader},
    {"Rle8WithFourBits", 30, 4, 1, BmpError::BadHeader}, // combined with bit count 4 below
    {"Rle4WithEightBits", 30, 4, 2, BmpError::BadHeader},
    {"BitfieldsWithEightBits", 30, 4, 3, BmpError::BadHeader},
    {"EmbeddedJpeg", 30, 4, 4, BmpError::Unsupported},
    {"EmbeddedPng", 30, 4, 5, BmpError::Unsupported},
    {"Cmyk", 30, 4, 11, BmpError::Unsupported},
    {"UnknownCompression", 30, 4, 7, BmpError::BadHeader},
    {"PixelsInsideHeader", 10, 4, 20, BmpError::BadHeader},
    {"PixelsPastEnd", 10, 4, 200, BmpError::Truncated},
    {"RowsPastEnd", 22, 4, 3, BmpError::Truncated},
};

TEST(BmpDecode, DamagedHeaders) {
    // Each case patches a fresh 78-byte fixture whose pixels start at 70 (54 header bytes plus 4
    // table entries). So a 124-byte header ends at 138, past the file; pixels at 200 lie past it;
    // height 3 needs 12 pixel bytes from 70, four more than exist; and height 0x80000000 has no
    // positive int32 magnitude, so it is TooLarge rather than BadHeader.
    for (const HeaderCase& c : kDamagedHeaders) {
        std::vector<BYTE> file = Pal8Fixture();
        Patch(file, c.offset, c.bytes, c.value);
        // Compression 1 alone would meet 8 bits and pass, so this case also sets the bit count to
        // 4 to make the pair a mismatch.
        if (std::string(c.name) == "Rle8WithFourBits")
            Patch(file, 28, 2, 4);
        Dib dib = Sentinel();
        EXPECT_EQ(DecodeBytes(file, dib), c.expected) << c.name;
        // Every refusal, Truncated and TooLarge included, must leave the sentinel's bits as they
        // were.
        EXPECT_EQ(dib.bits, Sentinel().bits) << c.name;
    }
}

TEST(BmpDecode, RleWithNegativeHeightIsRefused) {
    std::vector<BYTE> file = Rle8Fixture();
    // A negative height asks for top-down rows, which run-length data here is refused with.
    Patch(file, 22, 4, static_cast<std::uint32_t>(-3));
    Dib dib;
    EXPECT_EQ(DecodeBytes(file, dib), BmpError::BadHeader);
}

TEST(BmpDecode, ColourTableEndsWherePixelsStart) {
    // ClrUsed says 2^32 - 1, the gap before the pixels holds 4 entries.
    std::vector<BYTE> file = Pal8Fixture();
    Patch(file, 46, 4, 0xFFFFFFFFu);
    Dib dib;
    ASSERT_EQ(DecodeBytes(file, dib), BmpError::None);
    // The gap from offset 54 to the pixels at 70 holds 16 bytes, room for 4 entries of 4 bytes.
    EXPECT_EQ(dib.palette.size(), 4u);
    // ClrUsed 0 means 2^bpp, also capped by the gap.
    Patch(file, 46, 4, 0);
    // The same Dib is reused; each successful decode sets its palette anew, so the count of 2
    // below proves the old table is not kept.
    ASSERT_EQ(DecodeBytes(file, dib), BmpError::None);
    EXPECT_EQ(dib.palette.size(), 4u);
    // ClrUsed 2 with room for 4: the file's own count wins.
    Patch(file, 46, 4, 2);
    ASSERT_EQ(DecodeBytes(file, dib), BmpError::None);
    EXPECT_EQ(dib.palette.size(), 2u);
}

TEST(BmpDecode, HostileSizesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::uint16_t bpp;
        std::uint32_t compression;
        BmpError expected;
    };
    // The cap counts bytes of scan lines, 2^28 of them, padding included. Below it, uncompressed
    // pixels must be in the file.
    const Case cases[] = {
        {"AtCapWithoutData", 8192, 8192, 32, 0, BmpError::Truncated},
        {"TopDownAtCapWithoutData", 65536, -1024, 32, 0, BmpError::Truncated},
        {"OneRowOverCap", 8192, 8193, 32, 0, BmpError::TooLarge},
        {"WideOneBitRowUnderCap", (1 << 28) + 1, 1, 1, 0, BmpError::Truncated},
        // 2^26 + 1 pixels, but each row of one pixel takes 4 bytes.
        {"NarrowRowsCountTheirPadding", 1, (1 << 26) + 1, 1, 0, BmpError::TooLarge},
        {"ProductOverflows32Bits", 0x7FFFFFFF, 0x7FFFFFFF, 8, 0, BmpError::TooLarge},
        {"RowsBeyondInt32", 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u), 32, 0, BmpError::TooLarge},
        {"TallAndNarrow", 1, 0x7FFFFFFF, 32, 0, BmpError::TooLarge},
        // Run-length pixels need no bytes in the file: only the cap stands in their way.
        {"Rle8OneColumnOverCap", 16385, 16384, 8, 1, BmpError::TooLarge},
        {"Rle4ColumnOf2To28", 1, 1 << 28, 4, 2, BmpError::TooLarge},
    };
    for (const Case& c : cases) {
        // The patched Pal8Fixture still holds only 8 pixel bytes, so uncompressed images under the
        // cap fail as Truncated.
        std::vector<BYTE> file = Pal8Fixture();
        Patch(file, 18, 4, static_cast<std::uint32_t>(c.width));
        Patch(file, 22, 4, static_cast<std::uint32_t>(c.height));
        Patch(file, 28, 2, c.bpp);
        Patch(file, 30, 4, c.compression);
        Dib dib;
        StartAllocationTracking();
        const BmpError e = DecodeBytes(file, dib);
        const std::size_t nLargest = StopAllocationTracking();
        EXPECT_EQ(e, c.expected) << c.name;
        // The largest allocation seen while decoding stays under 4096 bytes, so no buffer may be
        // sized from the header's dimensions before the cap check.
        EXPECT_LT(nLargest, 4096u) << c.name;
    }
}

TEST(BmpDecode, LowerCapRefusesLargerImages) {
    Dib dib;
    const std::vector<BYTE> file = Pal8Fixture(); // two scan lines of 4 bytes
    // The optional argument is the cap in bytes of scan lines; the fixture needs 2 * 4 = 8, so the
    // cap is inclusive: 7 refuses and 8 admits.
    EXPECT_EQ(Decode(file.data(), file.size(), dib, 7), BmpError::TooLarge);
    EXPECT_EQ(Decode(file.data(), file.size(), dib, 8), BmpError::None);
}

// A few dozen bytes of run-length file describing a column of 2^28 pixels: 2^28 scan lines of 4
// bytes, 1 GiB. The cap counts those bytes, so the headers alone refuse it, from memory and from
// a file alike.
TEST(BmpDecode, ColumnOfTwoTo28PixelsCostsOnlyItsHeaders) {
    const std::string dir = ::testing::TempDir();
    for (const HostileBmp& bmp : {HostileRle("column-rle8.bmp", "", 1, 1 << 28, 8),
                                  HostileRle("column-rle4.bmp", "", 1, 1 << 28, 4)}) {
        const std::string path = WriteHostileBmp(dir, bmp);
        ASSERT_FALSE(path.empty());
        Dib fromMemory;
        Dib fromFile;
        StartAllocationTracking();
        // Only the headers are held in memory; the decode must refuse them without needing the
        // pixel data.
        const BmpError eMemory = Decode(bmp.head.data(), bmp.head.size(), fromMemory);
        const BmpError eFile = vorlix::bmp::ReadFile(path, fromFile);
        const std::size_t nLargest = StopAllocationTracking();
        // Removed before the checks, so a failed expectation still leaves no file behind.
        std::filesystem::remove(path);
        EXPECT_EQ(eMemory, BmpError::TooLarge) << bmp.name;
        EXPECT_EQ(eFile, BmpError::TooLarge) << bmp.name;
        // 64 KiB is far below the 1 GiB of scan lines the headers describe.
        EXPECT_LT(nLargest, 64u << 10) << bmp.name;
    }
}

// Encoding ----------------------------------------------------------------------------------

TEST(BmpEncode, WritesTheHandWrittenFixtureByteForByte) {
    Dib dib;
    dib.width = 3;
    dib.height = 2;
    dib.bitsPerPixel = 8;
    dib.palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    dib.bits = {0, 1, 250, 0, 3, 2, 1, 0};
    std::vector<BYTE> out;
    ASSERT_EQ(Encode(dib, out), BmpError::None);
    // Matching the fixture byte for byte pins the encoder's header fields, its 4-entry table and
    // its bottom-up row order, which writes {3,2,1} first.
    EXPECT_EQ(out, Pal8Fixture());
}

TEST(BmpEncode, EmptyTableIsWrittenAsGreyRamp) {
    Dib dib;
    dib.width = 1;
    dib.height = 1;
    dib.bitsPerPixel = 8;
    dib.bits = {200, 0, 0, 0};
    std::vector<BYTE> out;
    ASSERT_EQ(Encode(dib, out), BmpError::None);
    Dib back;
    ASSERT_EQ(DecodeBytes(out, back), BmpError::None);
    ASSERT_EQ(back.palette.size(), 256u);
    // Index 200 is 0xC8, so the grey ramp entry gives 0xC8 in each channel and an opaque alpha.
    EXPECT_EQ(back.PixelArgb(0, 0), 0xFFC8C8C8u);
}

TEST(BmpEncode, RefusesWhatItCannotWrite) {
    Dib dib;
    dib.width = 2;
    dib.height = 2;
    dib.bitsPerPixel = 16;
    dib.bits.assign(8, 0);
    std::vector<BYTE> out;
    // Only 8 and 24 bits per pixel are written in the shown cases; 16 is refused before the size
    // checks.
    EXPECT_EQ(Encode(dib, out), BmpError::Unsupported);
    dib.bitsPerPixel = 8;
    // Width 2 at 8 bits pads to a stride of 4, so two rows need 8 bytes.
    dib.bits.assign(7, 0); // one byte short of two scan lines
    EXPECT_EQ(Encode(dib, out), BmpError::BadHeader);
    dib.bits.assign(8, 0);
    dib.palette.resize(257);
    // 257 entries cannot be indexed by 8-bit pixels, so the table is refused.
    EXPECT_EQ(Encode(dib, out), BmpError::BadHeader);
}

class BmpRoundTrip : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(BmpRoundTrip, WriteThenReadGivesSamePixelsAndTable) {
    const auto [nWidth, nBpp] = GetParam();
    // A seed derived from the parameters keeps each case's data reproducible.
    std::mt19937 rng(static_cast<unsigned>(nWidth * 31 + nBpp));
    Dib dib;
    dib.width = nWidth;
    dib.height = 3;
    dib.bitsPerPixel = static_cast<std::uint16_t>(nBpp);
    if (nBpp == 8) {
        dib.palette.resize(77); // shorter than 256: pixels above 76 still round-trip
        for (RGBQUAD& q : dib.palette)
            q = {static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), 0};
    }
    // Padding stays zero and only the row bytes are randomised, so comparing the whole bits also
    // checks that padding comes back as zeros.
    dib.bits.assign(dib.Stride() * 3, 0);
    const std::size_t nRowBytes = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nBpp / 8);
    for (int r = 0; r < 3; ++r)
        for (std::size_t i = 0; i < nRowBytes; ++i)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + i] = static_cast<BYTE>(rng());

    std::vector<BYTE> file;
    ASSERT_EQ(Encode(dib, file), BmpError::None);
    // 54 header bytes, 4 per table entry, then the rows. Example: width 101 at 8 bits has a stride
    // of 104 and 77 entries, so 54 + 308 + 312 = 674; at 24 bits the table is empty.
    EXPECT_EQ(file.size(), 54 + dib.palette.size() * 4 + dib.Stride() * 3);
    Dib back;
    ASSERT_EQ(DecodeBytes(file, back), BmpError::None);
    EXPECT_EQ(back.width, dib.width);
    EXPECT_EQ(back.height, dib.height);
    EXPECT_EQ(back.bitsPerPixel, dib.bitsPerPixel);
    EXPECT_EQ(back.palette, dib.palette);
    EXPECT_EQ(back.bits, dib.bits);
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpRoundTrip,
                         testing::Combine(testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 101, 1199, 1200, 1201),
                                          testing::Values(8, 24)));

// Files -------------------------------------------------------------------------------------

class BmpFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the directory unique per process and per test, and any
        // leftover of the same name is removed first.
        m_dir = std::filesystem::temp_directory_path() /
                ("vorlix-codec-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        // Sorted, so comparisons do not depend on the order the directory is listed.
        std::sort(names.begin(), names.end());
        return names;
    }
    static Dib SmallDib() {
        Dib dib;
        // The decode result is not checked here; the tests that use SmallDib compare against it.
        DecodeBytes(Pal8Fixture(), dib);
        return dib;
    }

    std::filesystem::path m_dir;
};

TEST_F(BmpFiles, WriteThenReadFile) {
    const std::string path = (m_dir / "out.bmp").string();
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(path, SmallDib()), BmpError::None);
    // A single entry means the writer's temporary is gone after a successful write.
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.bmp"}) << "no temporary left behind";
    Dib dib;
    ASSERT_EQ(vorlix::bmp::ReadFile(path, dib), BmpError::None);
    EXPECT_EQ(dib.bits, SmallDib().bits);
}

TEST_F(BmpFiles, FailedWriteLeavesExistingTargetAndNoTemporary) {
    const std::string path = (m_dir / "keep.bmp").string();
    { std::ofstream(path) << "old"; }
    Dib dib = SmallDib();
    dib.bitsPerPixel = 16;
    int nErrno = -1;
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic(path, dib, &nErrno), BmpError::Unsupported);
    // Encoding fails before any file is touched, and the error number reported is then 0.
    EXPECT_EQ(nErrno, 0);
    // Each failure says why.
    std::filesystem::create_directory(m_dir / "dir.bmp");
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "dir.bmp").string(), SmallDib(), &nErrno), BmpError::Io);
    EXPECT_EQ(nErrno, EISDIR);
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "missing" / "x.bmp").string(), SmallDib(), &nErrno),
              BmpError::Io);
    EXPECT_EQ(nErrno, ENOENT);
    // A device or a pipe is not replaced by a file.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.bmp").c_str(), 0600), 0);
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "pipe.bmp").string(), SmallDib(), &nErrno), BmpError::Io);
    // The FIFO is refused with EEXIST rather than opened, and it stays a FIFO.
    EXPECT_EQ(nErrno, EEXIST);
    EXPECT_TRUE(std::filesystem::is_fifo(m_dir / "pipe.bmp"));
    // None of the four failed writes may leave a temporary behind.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir.bmp", "keep.bmp", "pipe.bmp"}));
    std::ifstream in(path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
}

// A run killed while it writes (here by going over its file size limit) leaves neither a
// temporary nor a changed target.
TEST_F(BmpFiles, KilledWhileWritingLeavesNothingBehind) {
    // Probes whether this directory supports O_TMPFILE, which the test needs; otherwise it is
    // skipped.
    if (const int fd = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY, 0600); fd >= 0)
        ::close(fd);
    else
        GTEST_SKIP() << "the file system has no unnamed files; the temporary is named throughout";
    const std::string path = (m_dir / "keep.bmp").string();
    { std::ofstream(path) << "old"; }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        // 40 bytes is below the 78-byte bitmap, so the write exceeds the limit and the default
        // action of SIGXFSZ kills the child; no core is written.
        const rlimit smallFiles{40, 40}; // the bitmap has 78 bytes
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &smallFiles);
        // _exit is reached only if the write did not go over the limit, which the parent's checks
        // then reject.
        vorlix::bmp::WriteFileAtomic(path, SmallDib());
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    // The child must have died from the file size signal, not exited, so the write was really
    // interrupted.
    ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << nStatus;
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.bmp"});
    std::ifstream in(path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
}

// A link at the target's name is written through, whether its target exists yet or not; the
// links stay links. A loop of links is a failure that leaves nothing.
TEST_F(BmpFiles, WritesThroughSymbolicLinks) {
    namespace fs = std::filesystem;
    fs::create_directory(m_dir / "sub");
    { std::ofstream(m_dir / "sub" / "real.bmp") << "old"; }
    fs::create_symlink("sub/real.bmp", m_dir / "link.bmp");
    // chain.bmp points to link.bmp, which points to sub/real.bmp relative to its own folder;
    // ahead.bmp points to sub/new.bmp, which does not exist yet; loop1 and loop2 point to each
    // other.
    fs::create_symlink(m_dir / "link.bmp", m_dir / "chain.bmp");
    fs::create_symlink("new.bmp", m_dir / "sub" / "ahead.bmp");
    fs::create_symlink("loop2.bmp", m_dir / "loop1.bmp");
    fs::create_symlink("loop1.bmp", m_dir / "loop2.bmp");

    ASSERT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "chain.bmp").string(), SmallDib()), BmpError::None);
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "sub" / "ahead.bmp").string(), SmallDib()),
              BmpError::None);
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / "loop1.bmp").string(), SmallDib()), BmpError::Io);

    for (const char* name : {"link.bmp", "chain.bmp", "sub/ahead.bmp", "loop1.bmp", "loop2.bmp"})
        EXPECT_TRUE(fs::is_symlink(m_dir / name)) << name;
    for (const char* name : {"sub/real.bmp", "sub/new.bmp"}) {
        Dib dib;
        ASSERT_EQ(vorlix::bmp::ReadFile((m_dir / name).string(), dib), BmpError::None) << name;
        EXPECT_EQ(dib.bits, SmallDib().bits) << name;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"chain.bmp", "link.bmp", "loop1.bmp", "loop2.bmp", "sub"}));
    // sub holds real.bmp, ahead.bmp and the newly created new.bmp, and no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "sub"), fs::directory_iterator()), 3);
}

// In a sticky folder that everyone can write, someone else's link must not aim the write at the
// caller's files; the caller's own links there are followed.
TEST_F(BmpFiles, OthersLinksInASharedFolderAreNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    namespace fs = std::filesystem;
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    // 01777 makes the folder sticky and writable by all.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string victim = (m_dir / "victim.bmp").string();
    { std::ofstream(victim) << "old"; }
    fs::create_symlink(victim, shared / "out.bmp");
    // The link is given to an owner other than the caller, so the writer must not follow it.
    ASSERT_EQ(::lchown((shared / "out.bmp").c_str(), 65534, 65534), 0);

    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((shared / "out.bmp").string(), SmallDib()), BmpError::Io);
    std::ifstream in(victim);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(fs::is_symlink(shared / "out.bmp"));
    // The refused write leaves only the link in the shared folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);

    // Once the link belongs to the caller, the write follows it and the victim becomes a readable
    // bitmap.
    ASSERT_EQ(::lchown((shared / "out.bmp").c_str(), 0, 0), 0);
    EXPECT_EQ(vorlix::bmp::WriteFileAtomic((shared / "out.bmp").string(), SmallDib()), BmpError::None);
    Dib dib;
    EXPECT_EQ(vorlix::bmp::ReadFile(victim, dib), BmpError::None);
}

// The temporary's name does not grow with the target's: a name of the longest length works.
TEST_F(BmpFiles, LongestNameIsWritten) {
    // 251 + 4 gives a 255-character name.
    const std::string name = std::string(251, 'n') + ".bmp";
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic((m_dir / name).string(), SmallDib()), BmpError::None);
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

// ReadFile reads headers and pixels separately from the file; it must give what Decode gives for
// the same bytes, on every suite file and every prefix of the fixtures.
TEST_F(BmpFiles, FileAndMemoryReadersAgree) {
    std::vector<std::vector<BYTE>> inputs;
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(VORLIX_BMPSUITE_DIR) + "/" + folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const std::vector<BYTE>& file : {Pal8Fixture(), Rgb565Fixture(), Rle4Fixture(), Rle8Fixture()})
        for (std::size_t n = 0; n <= file.size(); ++n)
            inputs.emplace_back(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    const std::string path = (m_dir / "in.bmp").string();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // The same path is truncated and rewritten for each input.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(inputs[i].data()), static_cast<std::streamsize>(inputs[i].size()));
        Dib fromFile = Sentinel();
        Dib fromMemory = Sentinel();
        // Both readers start from the sentinel, so on failure their untouched bits must still
        // agree.
        ASSERT_EQ(vorlix::bmp::ReadFile(path, fromFile), DecodeBytes(inputs[i], fromMemory)) << "input " << i;
        EXPECT_EQ(fromFile.bits, fromMemory.bits) << "input " << i;
        EXPECT_EQ(fromFile.palette, fromMemory.palette) << "input " << i;
        EXPECT_EQ(std::tuple(fromFile.width, fromFile.height, fromFile.bitsPerPixel, fromFile.redMask, fromFile.alphaMask),
                  std::tuple(fromMemory.width, fromMemory.height, fromMemory.bitsPerPixel, fromMemory.redMask,
                             fromMemory.alphaMask)) << "input " << i;
    }
}

// A run-length stream may be of any length, and the file reader takes it a chunk at a time: it
// must give what the memory reader gives, wherever the chunks' edges fall. The first case holds
// 16,400 zero-length deltas (00 02 00 00) before the one pixel of a 1 x 1 image; in the others an
// absolute run of 3 bytes starts 2 bytes before the 64 KiB edge.
TEST_F(BmpFiles, LongRunLengthStreamsReadAsFromMemory) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::size_t nDeltas;
        std::vector<BYTE> tail;
        BmpError expected;
        std::vector<std::vector<int>> rows;
    };
    const Case cases[] = {
        {"OnePixelAfter16400Deltas", 1, 16400, {1, 7, 0, 1}, BmpError::None, {{7}}},
        {"AbsoluteRunAcrossTheEdge", 4, 16383, {0, 3, 9, 8, 7, 0, 1, 6, 0, 1}, BmpError::None, {{9, 8, 7, 6}}},
        {"EndsInsideTheRunPastTheEdge", 4, 16383, {0, 3, 9, 8}, BmpError::Truncated, {}},
        {"RunPastRowEndPastTheEdge", 1, 16400, {2, 7}, BmpError::BadPixelData, {}},
    };
    const std::string path = (m_dir / "long.bmp").string();
    for (const Case& c : cases) {
        std::vector<BYTE> stream;
        // Each delta is 4 bytes, so 16400 of them fill 65600 bytes, past 65536. 16383 of them fill
        // 65532, so the run code sits at 65532 and its pixels 9, 8, 7 start at 65534.
        for (std::size_t k = 0; k < c.nDeltas; ++k)
            stream.insert(stream.end(), {0, 2, 0, 0});
        stream.insert(stream.end(), c.tail.begin(), c.tail.end());
        // The last argument counts 14 + 40 + 4 header bytes plus the stream; the stream follows
        // directly.
        std::vector<BYTE> file = HostileHeaders(c.width, 1, 8, 1, 14 + 40 + 4 + stream.size());
        file.insert(file.end(), stream.begin(), stream.end());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

        Dib fromFile;
        Dib fromMemory;
        EXPECT_EQ(vorlix::bmp::ReadFile(path, fromFile), c.expected) << c.name;
        EXPECT_EQ(DecodeBytes(file, fromMemory), c.expected) << c.name;
        // Failed cases expect no rows, so the default Dib must still have a height of zero
        // afterwards.
        EXPECT_EQ(Rows8(fromFile), c.rows) << c.name;
        EXPECT_EQ(Rows8(fromMemory), c.rows) << c.name;
    }
}

TEST_F(BmpFiles, ReplacedFileKeepsItsPermissions) {
    const std::string path = (m_dir / "mode.bmp").string();
    { std::ofstream(path) << "old"; }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(path, SmallDib()), BmpError::None);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The new contents must keep the old file's 0640, not get a fresh file's default mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(BmpFiles, ReadFileRefusesWhatIsNotARegularFile) {
    Dib dib = Sentinel();
    EXPECT_EQ(vorlix::bmp::ReadFile((m_dir / "absent.bmp").string(), dib), BmpError::Io);
    EXPECT_EQ(vorlix::bmp::ReadFile(m_dir.string(), dib), BmpError::Io);
    // Opening a FIFO for reading would wait for a writer; it must be refused at once.
    const std::string fifo = (m_dir / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(vorlix::bmp::ReadFile(fifo, dib), BmpError::Io);
    // None of the three refusals may change the Dib.
    EXPECT_EQ(dib.bits, Sentinel().bits);
}

// The admission callback sees what the headers say, and its refusal stops the read before the
// pixels are read or allocated.
TEST_F(BmpFiles, ReadFileAsksBeforeTakingMemoryForPixels) {
    const std::vector<BYTE> rle = Rle8Fixture();
    const std::string path = (m_dir / "rle.bmp").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(rle.data()), static_cast<std::streamsize>(rle.size()));
    vorlix::bmp::Header seen;
    Dib dib = Sentinel();
    EXPECT_EQ(vorlix::bmp::ReadFile(path, dib,
                                    [&](const vorlix::bmp::Header& h) {
                                        seen = h;
                                        // Any error returned by the callback becomes ReadFile's
                                        // own result.
                                        return BmpError::TooLarge;
                                    }),
              BmpError::TooLarge);
    EXPECT_EQ(dib.bits, Sentinel().bits);
    // nFileSize is the byte count of the whole file on disk.
    EXPECT_EQ(std::tuple(seen.width, seen.height, seen.bitsPerPixel, seen.bRunLength, seen.nFileSize),
              std::tuple(4, 3, std::uint16_t{8}, true, std::uint64_t{rle.size()}));

    // The caller is asked right after the headers: what it admits is still read in full, and
    // uncompressed pixels that the file does not hold are refused.
    std::vector<BYTE> shortFile = Pal8Fixture();
    // Drops the last row's final padding byte, so the 8 pixel bytes the headers promise are one
    // short.
    shortFile.pop_back();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(shortFile.data()), static_cast<std::streamsize>(shortFile.size()));
    EXPECT_EQ(vorlix::bmp::ReadFile(path, dib, [](const vorlix::bmp::Header&) { return BmpError::None; }),
              BmpError::Truncated);
    EXPECT_EQ(dib.bits, Sentinel().bits);
}

// Inputs the fuzzer once tripped over; each must be read or refused without harm.
TEST(BmpFuzzRegressions, ReplayEveryFile) {
    const std::filesystem::path dir = std::filesystem::path(VORLIX_TEST_DATA_DIR) / "fuzz";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no fuzz regressions recorded";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Files with other extensions in the folder are ignored.
        if (entry.path().extension() != ".bmp")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Dib dib;
        if (Decode(data.data(), data.size(), dib) == BmpError::None) {
            // Only success is checked further: its bits must be exactly Stride() * height bytes; a
            // refusal passes as long as the decode returns.
            EXPECT_EQ(dib.bits.size(), dib.Stride() * static_cast<std::size_t>(dib.height)) << entry.path();
        }
    }
}

} // namespace
