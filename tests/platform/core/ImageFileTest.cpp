// The picture readers: each format's files, made by its own library's writer, give the grey
// levels of the rule as the README states it (computed here from the samples, independently of
// the readers' code); damaged, truncated and hostile files are refused with their reason; the
// PNG and PGM writers write what other readers read back.
#include "platform/core/BmpCodec.h"
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFile.h"

#include "AllocationProbe.h"
#include "HostileImages.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using vorlix::Dib;
using vorlix::image::Kind;
using vorlix::image::ReadError;
using vorlix::image::ReadResult;
using namespace vorlix::test;

// A Dib that no failed read may change.
Dib Sentinel() {
    // A one-pixel, 8-bit picture whose first byte is 42. Refusal tests compare the output's bits
    // with a fresh Sentinel() afterwards, so any write into the buffer, or any resize, shows up as
    // a difference.
    Dib dib;
    dib.width = 1;
    dib.height = 1;
    dib.bitsPerPixel = 8;
    dib.bits = {42, 0, 0, 0};
    return dib;
}

// Passes the vector's data and size straight to the memory reader. An empty vector gives a size of
// zero, which the prefix test meets at n = 0.
ReadResult Decode(const std::vector<BYTE>& file, Dib& dib) {
    return vorlix::image::DecodeGrey(file.data(), file.size(), dib);
}

// The grey levels of a picture, row by row without padding.
std::vector<int> Levels(const Dib& dib) {
    // Reads each row from its stride offset, so padding bytes never enter the list. For example,
    // with a width of 5 and a stride of 8, indices 0..4 and 8..12 are taken.
    std::vector<int> levels;
    for (int r = 0; r < dib.height; ++r)
        for (int c = 0; c < dib.width; ++c)
            levels.push_back(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
    return levels;
}

// Checks the picture's shape and its grey table, then every level; a difference is shown with its
// row and column, the first few only.
void ExpectPicture(const Dib& dib, int nWidth, int nHeight, const std::vector<int>& want) {
    // These ASSERTs return from ExpectPicture only. The calling test goes on, but it is already
    // marked as failed.
    ASSERT_EQ(dib.width, nWidth);
    ASSERT_EQ(dib.height, nHeight);
    ASSERT_EQ(dib.bitsPerPixel, 8);
    // The buffer must hold exactly one stride per row, padding included, and no more.
    ASSERT_EQ(dib.bits.size(), dib.Stride() * static_cast<std::size_t>(nHeight));
    // The table must be the identity grey ramp, entry i = (i, i, i, 0). Only then does a pixel's
    // index equal its grey level, which the level comparison below assumes.
    ASSERT_EQ(dib.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_EQ(dib.palette[i], (RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0})) << i;
    const std::vector<int> have = Levels(dib);
    // nBad counts every mismatch, but the post-increment lets only the first five print a row and
    // column. The final check still fails with the full count.
    int nBad = 0;
    for (std::size_t i = 0; i < have.size(); ++i)
        if (have[i] != want[i] && nBad++ < 5)
            ADD_FAILURE() << "row " << i / static_cast<std::size_t>(nWidth) << " column "
                          << i % static_cast<std::size_t>(nWidth) << ": have " << have[i] << ", want " << want[i];
    EXPECT_EQ(nBad, 0);
}

// The rule --------------------------------------------------------------------------------------

TEST(GreyRule, GreysKeepTheirLevelAndEightBitsKeepTheirValue) {
    // Walks all 256 eight-bit values through each conversion. A value already at 8 bits, or a
    // grey, must come out unchanged.
    for (std::uint32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(vorlix::grey::GreyOfRgb(v, v, v), v);
        EXPECT_EQ(vorlix::grey::ToByte(v, 255), v);
        // 255 * 257 = 65535, so v * 257 spreads 0..255 evenly over the whole 16-bit range.
        EXPECT_EQ(vorlix::grey::FromSixteen(v * 257), v) << "v * 257 is the 16-bit form of v";
        EXPECT_EQ(vorlix::grey::OntoWhite(v, 255), v);
        // An alpha of 0 is fully transparent, so every level becomes the white it is laid on.
        EXPECT_EQ(vorlix::grey::OntoWhite(v, 0), 255u);
    }
    // Takes every seventh 16-bit value, 0, 7, 14 and so on, up to 65534. The dedicated 16-bit path
    // must agree with the general scaling at maxval 65535.
    for (std::uint32_t v = 0; v < 65536; v += 7)
        EXPECT_EQ(vorlix::grey::FromSixteen(v), vorlix::grey::ToByte(v, 65535)) << v;
}

// Fixed inputs with their expected bytes, each worked by hand. The name of a failing case is
// printed with it.
TEST(GreyRule, WorkedValues) {
    struct Case {
        const char* name;
        std::uint32_t have, want;
    };
    // From the Orange terms, red weighs 4996725 / 255 = 19595 and green 4924160 / 128 = 38470, out
    // of 65536, with 32768 added for rounding. PureRed is then (4996725 + 32768) >> 16 = 76.
    // Maxval3 is 1 * 255 / 3 = 85 exactly. PremultipliedAboveAlpha is 200 + (255 - 100) = 355,
    // capped at 255.
    const Case cases[] = {
        {"PureRed", vorlix::grey::GreyOfRgb(255, 0, 0), 76},
        {"PureGreen", vorlix::grey::GreyOfRgb(0, 255, 0), 150},
        {"PureBlue", vorlix::grey::GreyOfRgb(0, 0, 255), 29},
        {"Orange", vorlix::grey::GreyOfRgb(255, 128, 0), 151},       // (4996725 + 4924160 + 32768) >> 16
        {"SixteenMidRoundsUp", vorlix::grey::FromSixteen(32896), 128}, // 128.498..., + 0.49999
        {"SixteenJustBelowHalf", vorlix::grey::FromSixteen(128), 0},   // 0.4980...
        {"SixteenAtHalf", vorlix::grey::FromSixteen(129), 1},          // 0.5019...
        {"Maxval1000", vorlix::grey::ToByte(500, 1000), 128},          // 127.5 rounds up
        {"Maxval3", vorlix::grey::ToByte(1, 3), 85},
        {"BlackHalfOverWhite", vorlix::grey::OntoWhite(0, 128), 127},  // (32385 + 127) / 255
        {"WhiteHalfOverWhite", vorlix::grey::OntoWhite(255, 128), 255},
        {"PremultipliedHalfBlack", vorlix::grey::PremultipliedOntoWhite(0, 128), 127},
        {"PremultipliedAboveAlpha", vorlix::grey::PremultipliedOntoWhite(200, 100), 255},
    };
    // Each case is checked separately, so one wrong conversion does not hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(c.have, c.want) << c.name;
}

// PNG -------------------------------------------------------------------------------------------

int PngToEight(int v, int nDepth) { return RefScale(v, nDepth == 16 ? 65535 : (1 << nDepth) - 1); }

// Builds the expected levels from the layout's own samples, with the reference helpers only. The
// reader's code takes no part, so a mistake there cannot cancel itself out.
std::vector<int> ExpectedPng(const PngLayout& layout) {
    // Samples are stored pixel by pixel, all of a pixel's channels together, so pixel i starts at
    // i * nChannels.
    const int nChannels = PngChannels(layout.colourType);
    std::vector<int> want;
    for (int i = 0; i < layout.width * layout.height; ++i) {
        const std::uint16_t* s = layout.samples.data() + static_cast<std::ptrdiff_t>(i) * nChannels;
        const int d = layout.depth;
        switch (layout.colourType) {
        case PNG_COLOR_TYPE_GRAY:
            // The transparent key is compared with the raw sample before scaling. A 16-bit key
            // therefore matches only its exact 16-bit value. A matching pixel is fully transparent
            // and comes out white.
            want.push_back(layout.key && s[0] == (*layout.key)[0] ? 255 : PngToEight(s[0], d));
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            // Level and alpha are each scaled to 8 bits first, then the level is laid over white.
            want.push_back(RefOverWhite(PngToEight(s[0], d), PngToEight(s[1], d)));
            break;
        case PNG_COLOR_TYPE_RGB: {
            // An RGB key makes a pixel transparent only when all three channels match.
            const bool bClear = layout.key && s[0] == (*layout.key)[0] && s[1] == (*layout.key)[1] && s[2] == (*layout.key)[2];
            want.push_back(bClear ? 255 : RefWeigh(PngToEight(s[0], d), PngToEight(s[1], d), PngToEight(s[2], d)));
            break;
        }
        case PNG_COLOR_TYPE_RGB_ALPHA: {
            // Each colour channel is laid over white on its own, with the shared alpha, and the
            // three results are then weighed.
            const int a = PngToEight(s[3], d);
            want.push_back(RefWeigh(RefOverWhite(PngToEight(s[0], d), a), RefOverWhite(PngToEight(s[1], d), a),
                                    RefOverWhite(PngToEight(s[2], d), a)));
            break;
        }
        default: {
            // Any other colour type is indexed, and the single sample is an index into the colour
            // table.
            const std::size_t k = s[0];
            // An index past the end of the table is expected to read as 0. The generated cases
            // build tables of 1 << depth entries, so their indices always land inside.
            if (k >= layout.palette.size()) {
                want.push_back(0);
                break;
            }
            // The alpha list may be shorter than the colour table. Entries past its end count as
            // opaque (255).
            const int a = k < layout.paletteAlpha.size() ? layout.paletteAlpha[k] : 255;
            want.push_back(RefWeigh(RefOverWhite(layout.palette[k][0], a), RefOverWhite(layout.palette[k][1], a),
                                    RefOverWhite(layout.palette[k][2], a)));
        }
        }
    }
    return want;
}

// bColour is the bFromColour value the reader must report for this layout.
struct PngCase {
    std::string name;
    PngLayout layout;
    bool bColour;
};

// Fills a layout of the given shape with seeded random samples, so each run builds the same files.
PngLayout Png(int nWidth, int nHeight, int nColourType, int nDepth, unsigned nSeed) {
    PngLayout layout;
    layout.width = nWidth;
    layout.height = nHeight;
    layout.colourType = nColourType;
    layout.depth = nDepth;
    // For an indexed image the largest sample is the largest index, for example 15 at depth 4.
    // Otherwise it is the largest value of the depth, with 16 bits giving 65535.
    const int nMax = nColourType == PNG_COLOR_TYPE_PALETTE ? (1 << nDepth) - 1 : (nDepth == 16 ? 65535 : (1 << nDepth) - 1);
    // One sample per channel per pixel. For example, 13 x 5 grey takes 65 samples and 10 x 6 RGBA
    // takes 240.
    layout.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * PngChannels(nColourType)), nMax, nSeed);
    return layout;
}

// Draws 3n random bytes and groups them as red, green, blue triples, one triple per entry.
std::vector<std::array<BYTE, 3>> RandomPalette(std::size_t n, unsigned nSeed) {
    std::vector<std::array<BYTE, 3>> palette(n);
    const std::vector<std::uint16_t> v = RandomSamples(3 * n, 255, nSeed);
    for (std::size_t i = 0; i < n; ++i)
        palette[i] = {static_cast<BYTE>(v[3 * i]), static_cast<BYTE>(v[3 * i + 1]), static_cast<BYTE>(v[3 * i + 2])};
    return palette;
}

// Covers every colour type at each depth PNG allows for it. Around those it adds transparency
// keys, palette alpha, an all-grey table, Adam7 interlacing and a very wide row.
std::vector<PngCase> PngCases() {
    std::vector<PngCase> cases;
    for (const int d : {1, 2, 4, 8, 16})
        cases.push_back({"Grey" + std::to_string(d), Png(13, 5, PNG_COLOR_TYPE_GRAY, d, 10u + static_cast<unsigned>(d)), false});
    PngCase key8{"Grey8WithTransparentLevel", Png(9, 4, PNG_COLOR_TYPE_GRAY, 8, 3), false};
    // The key takes the value of sample 5, so at least pixel 5 matches it and must read as white.
    // The two zeros are unused for grey.
    key8.layout.key = std::array<std::uint16_t, 3>{key8.layout.samples[5], 0, 0};
    PngCase key16{"Grey16WithTransparentLevel", Png(9, 4, PNG_COLOR_TYPE_GRAY, 16, 4), false};
    key16.layout.key = std::array<std::uint16_t, 3>{key16.layout.samples[7], 0, 0};
    cases.push_back(key8);
    cases.push_back(key16);
    cases.push_back({"GreyAlpha8", Png(11, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, 5), false});
    cases.push_back({"GreyAlpha16", Png(11, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, 6), false});
    cases.push_back({"Rgb8", Png(10, 6, PNG_COLOR_TYPE_RGB, 8, 7), true});
    cases.push_back({"Rgb16", Png(10, 6, PNG_COLOR_TYPE_RGB, 16, 8), true});
    PngCase keyRgb{"Rgb8WithTransparentColour", Png(6, 3, PNG_COLOR_TYPE_RGB, 8, 9), true};
    // Samples 3..5 are pixel 1, so that pixel is certain to match the key.
    keyRgb.layout.key = std::array<std::uint16_t, 3>{keyRgb.layout.samples[3], keyRgb.layout.samples[4], keyRgb.layout.samples[5]};
    cases.push_back(keyRgb);
    cases.push_back({"Rgba8", Png(10, 6, PNG_COLOR_TYPE_RGB_ALPHA, 8, 11), true});
    cases.push_back({"Rgba16", Png(10, 6, PNG_COLOR_TYPE_RGB_ALPHA, 16, 12), true});
    for (const int d : {1, 2, 4, 8}) {
        // A width of 17 leaves a part-filled last byte at depths 1, 2 and 4. At depth 1, a row is
        // 3 bytes, 7 bits of which are unused.
        PngCase indexed{"Palette" + std::to_string(d), Png(17, 3, PNG_COLOR_TYPE_PALETTE, d, 20u + static_cast<unsigned>(d)), true};
        // The table has exactly 1 << d entries, so every random index has an entry.
        indexed.layout.palette = RandomPalette(std::size_t{1} << d, 30u + static_cast<unsigned>(d));
        cases.push_back(indexed);
    }
    PngCase alpha{"Palette8WithAlpha", Png(16, 4, PNG_COLOR_TYPE_PALETTE, 8, 40), true};
    alpha.layout.palette = RandomPalette(256, 41);
    alpha.layout.paletteAlpha = {0, 255, 128, 7, 200}; // entries beyond these are opaque
    cases.push_back(alpha);
    // Every entry has equal red, green and blue, so the reader must report the file as not from
    // colour, even though it is indexed.
    PngCase greyTable{"PaletteOfGreysIsNoColour", Png(8, 2, PNG_COLOR_TYPE_PALETTE, 2, 42), false};
    greyTable.layout.palette = {{0, 0, 0}, {90, 90, 90}, {180, 180, 180}, {255, 255, 255}};
    cases.push_back(greyTable);
    // 13 x 11 is not a multiple of 8, so several Adam7 passes cover partial blocks.
    PngCase adam7{"Rgb8Interlaced", Png(13, 11, PNG_COLOR_TYPE_RGB, 8, 50), true};
    adam7.layout.bInterlaced = true;
    cases.push_back(adam7);
    PngCase adam7Bits{"Grey1Interlaced", Png(13, 11, PNG_COLOR_TYPE_GRAY, 1, 51), false};
    adam7Bits.layout.bInterlaced = true;
    cases.push_back(adam7Bits);
    // 4500 RGB pixels make a row of 13500 bytes.
    cases.push_back({"Rgb8FourThousandFiveHundredWide", Png(4500, 3, PNG_COLOR_TYPE_RGB, 8, 52), true});
    return cases;
}

// Each case is traced by name, so a failure says which layout it came from.
TEST(PngRead, EveryLayoutGivesTheRulesLevels) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> file = MakePng(c.layout);
        // An empty vector means the writer could not make the file, so nothing would be tested.
        ASSERT_FALSE(file.empty());
        Dib dib;
        const ReadResult result = Decode(file, dib);
        // On failure the reader's own English reason is printed next to the error.
        ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
        EXPECT_EQ(result.kind, Kind::Png);
        EXPECT_EQ(result.bFromColour, c.bColour);
        ExpectPicture(dib, c.layout.width, c.layout.height, ExpectedPng(c.layout));
    }
}

// TIFF ------------------------------------------------------------------------------------------

std::vector<int> ExpectedTiff(const TiffLayout& layout) {
    // The largest sample of the depth, for example 15 at 4 bits or 65535 at 16.
    const int nMax = layout.depth == 16 ? 65535 : (1 << layout.depth) - 1;
    // Only RGB has three colour samples. Grey, white-is-zero and palette have one. Any sample
    // after these is the extra sample.
    const int nColours = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    std::vector<int> want;
    for (int i = 0; i < layout.width * layout.height; ++i) {
        // The layout keeps samples pixel by pixel, samplesPerPixel apiece. This holds whatever the
        // planar setting, so the expected levels do not depend on how the file is laid out.
        const std::uint16_t* s = layout.samples.data() + static_cast<std::ptrdiff_t>(i) * layout.samplesPerPixel;
        // Colour map entries are 16-bit, so each is scaled with maxval 65535 before the three are
        // weighed.
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            want.push_back(RefWeigh(RefScale(layout.red[s[0]], 65535), RefScale(layout.green[s[0]], 65535),
                                    RefScale(layout.blue[s[0]], 65535)));
            continue;
        }
        int v[3] = {};
        for (int k = 0; k < nColours; ++k)
            v[k] = RefScale(layout.photometric == PHOTOMETRIC_MINISWHITE ? nMax - s[k] : s[k], nMax);
        // Unassociated alpha is laid over white as in PNG. Associated (premultiplied) colour gets
        // 255 - a added and is capped at 255. For example, v = 200 with a = 100 gives 255. An
        // unspecified extra sample changes nothing.
        if (layout.extra == EXTRASAMPLE_UNASSALPHA || layout.extra == EXTRASAMPLE_ASSOCALPHA) {
            const int a = RefScale(s[nColours], nMax);
            for (int k = 0; k < nColours; ++k)
                v[k] = layout.extra == EXTRASAMPLE_UNASSALPHA ? RefOverWhite(v[k], a) : std::min(255, v[k] + 255 - a);
        }
        // Colour is weighed by the rule, while a single channel is already the level.
        want.push_back(nColours == 3 ? RefWeigh(v[0], v[1], v[2]) : v[0]);
    }
    return want;
}

// bColour is the bFromColour value the reader must report.
struct TiffCase {
    std::string name;
    TiffLayout layout;
    bool bColour;
};

// Sets shape, photometric, depth, samples per pixel and compression. Strips, tiles, planes and
// extra samples keep the layout's defaults unless a case sets them.
TiffLayout Tiff(int nWidth, int nHeight, int nPhotometric, int nDepth, int nSamples, int nCompression, unsigned nSeed) {
    TiffLayout layout;
    layout.width = nWidth;
    layout.height = nHeight;
    layout.photometric = nPhotometric;
    layout.depth = nDepth;
    layout.samplesPerPixel = nSamples;
    layout.compression = nCompression;
    // The random samples span the depth's full range, for example 0..1 at 1 bit.
    layout.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * nSamples),
                                 nDepth == 16 ? 65535 : (1 << nDepth) - 1, nSeed);
    return layout;
}

// Spans compressions, depths, strips against tiles, chunky against separate planes, and the kinds
// of extra sample.
std::vector<TiffCase> TiffCases() {
    std::vector<TiffCase> cases;
    cases.push_back({"Grey8Uncompressed", Tiff(13, 7, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE, 1), false});
    TiffCase grey16{"Grey16LzwWithPredictor", Tiff(13, 7, PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_LZW, 2), false};
    // Horizontal differencing: each sample is stored as its difference from the one to its left.
    grey16.layout.predictor = 2;
    // 7 rows in strips of 3 give strips of 3, 3 and 1, so the last strip is short.
    grey16.layout.rowsPerStrip = 3;
    cases.push_back(grey16);
    // 21 one-bit pixels fill 3 bytes per row, with 3 bits of padding.
    cases.push_back({"WhiteIsZero1PackBits", Tiff(21, 5, PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_PACKBITS, 3), false});
    cases.push_back({"WhiteIsZero8", Tiff(9, 3, PHOTOMETRIC_MINISWHITE, 8, 1, COMPRESSION_NONE, 13), false});
    cases.push_back({"Grey4Deflate", Tiff(11, 6, PHOTOMETRIC_MINISBLACK, 4, 1, COMPRESSION_ADOBE_DEFLATE, 4), false});
    TiffCase greyAlpha{"GreyAlpha8", Tiff(9, 4, PHOTOMETRIC_MINISBLACK, 8, 2, COMPRESSION_LZW, 5), false};
    greyAlpha.layout.extra = EXTRASAMPLE_UNASSALPHA;
    cases.push_back(greyAlpha);
    cases.push_back({"Rgb8Lzw", Tiff(10, 6, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 6), true});
    // 37 x 21 in 16-pixel tiles makes 3 x 2 tiles, with the right column and the bottom row only
    // partly filled.
    TiffCase tiled{"Rgb8TiledAcrossPartialTiles", Tiff(37, 21, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 7), true};
    tiled.layout.tile = 16;
    cases.push_back(tiled);
    // Each channel has its own strips. 5 rows at 2 per strip give 3 strips per plane, 9 in all.
    TiffCase planes{"Rgb16InPlanesDeflate", Tiff(12, 5, PHOTOMETRIC_RGB, 16, 3, COMPRESSION_ADOBE_DEFLATE, 8), true};
    planes.layout.planar = PLANARCONFIG_SEPARATE;
    planes.layout.rowsPerStrip = 2;
    cases.push_back(planes);
    TiffCase assoc{"Rgba8AssociatedAlpha", Tiff(10, 4, PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE, 9), true};
    assoc.layout.extra = EXTRASAMPLE_ASSOCALPHA;
    cases.push_back(assoc);
    // 20 x 18 in 16-pixel tiles gives 2 x 2 tiles per plane, and four separate planes make 16
    // tiles.
    TiffCase unassoc{"Rgba16UnassociatedAlphaTiledInPlanes", Tiff(20, 18, PHOTOMETRIC_RGB, 16, 4, COMPRESSION_LZW, 10), true};
    unassoc.layout.extra = EXTRASAMPLE_UNASSALPHA;
    unassoc.layout.tile = 16;
    unassoc.layout.planar = PLANARCONFIG_SEPARATE;
    cases.push_back(unassoc);
    // The fourth sample is neither kind of alpha, so the expected levels ignore it.
    TiffCase unknownExtra{"Rgb8WithAnUnspecifiedExtraSample", Tiff(6, 2, PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE, 14), true};
    unknownExtra.layout.extra = EXTRASAMPLE_UNSPECIFIED;
    cases.push_back(unknownExtra);
    for (const int d : {4, 8}) {
        // Both depths use seed 11 for the indices. Their colour maps have 1 << d entries of random
        // 16-bit values per channel.
        TiffCase indexed{"Palette" + std::to_string(d), Tiff(15, 4, PHOTOMETRIC_PALETTE, d, 1, COMPRESSION_PACKBITS, 11), true};
        const std::size_t n = std::size_t{1} << d;
        indexed.layout.red = RandomSamples(n, 65535, 20);
        indexed.layout.green = RandomSamples(n, 65535, 21);
        indexed.layout.blue = RandomSamples(n, 65535, 22);
        cases.push_back(indexed);
    }
    // 3 rows at 2 per strip give a full strip and a one-row strip, each row 4500 bytes before LZW.
    TiffCase wide{"Grey8FourThousandFiveHundredWideLzw", Tiff(4500, 3, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 12), false};
    wide.layout.rowsPerStrip = 2;
    cases.push_back(wide);
    return cases;
}

// Each file is written by MakeTiff and read back from memory. The reader must name it TIFF and
// give ExpectedTiff's levels.
TEST(TiffRead, EveryLayoutGivesTheRulesLevels) {
    for (const TiffCase& c : TiffCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> file = MakeTiff(c.layout);
        ASSERT_FALSE(file.empty());
        Dib dib;
        const ReadResult result = Decode(file, dib);
        ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
        EXPECT_EQ(result.kind, Kind::Tiff);
        EXPECT_EQ(result.bFromColour, c.bColour);
        ExpectPicture(dib, c.layout.width, c.layout.height, ExpectedTiff(c.layout));
    }
}

// PGM and PPM -----------------------------------------------------------------------------------

struct PnmCase {
    // Used in the trace and the seed only.
    std::string name;
    int nType; // 2, 3, 5, 6
    // Written into the default header and used to scale the expected levels. It also decides
    // whether binary samples take one byte or two.
    int nMaxval;
    std::string strHeader; // between the magic number and the raster; empty: "\nW H\nMAXVAL\n"
};

// Writes the magic number, then either the default header or the case's own text, then the raster.
std::vector<BYTE> MakePnm(const PnmCase& c, int nWidth, int nHeight, const std::vector<std::uint16_t>& samples) {
    std::ostringstream head;
    head << 'P' << c.nType;
    // The default header puts width and height on one line and maxval on the next. The newline
    // after maxval is the single separator before a binary raster.
    if (c.strHeader.empty())
        head << '\n' << nWidth << ' ' << nHeight << '\n' << c.nMaxval << '\n';
    else
        head << c.strHeader;
    const std::string strHead = head.str();
    std::vector<BYTE> file(strHead.begin(), strHead.end());
    // P2 and P3 hold decimal text. P5 and P6 hold raw bytes.
    const bool bPlain = c.nType == 2 || c.nType == 3;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (bPlain) {
            // Numbers are separated by spaces, with a newline after every seventh (i % 7 == 6).
            // Both line breaks and spaces are exercised this way.
            const std::string v = std::to_string(samples[i]) + (i % 7 == 6 ? "\n" : " ");
            file.insert(file.end(), v.begin(), v.end());
        } else if (c.nMaxval > 255) {
            file.push_back(static_cast<BYTE>(samples[i] >> 8));
            file.push_back(static_cast<BYTE>(samples[i]));
        } else {
            // At a maxval of 255 or less, each sample is one byte.
            file.push_back(static_cast<BYTE>(samples[i]));
        }
    }
    return file;
}

// Crosses the four types with maxvals of 255, 1000 and 65535, then adds headers written by hand
// and maxval 1.
TEST(PnmRead, EveryTypeAndMaxvalGivesTheRulesLevels) {
    std::vector<PnmCase> cases;
    for (const int nType : {2, 3, 5, 6})
        for (const int nMaxval : {255, 1000, 65535})
            cases.push_back({"P" + std::to_string(nType) + "Maxval" + std::to_string(nMaxval), nType, nMaxval, {}});
    // The hand-written header must agree with the 9 x 4 raster and maxval 200. It puts comments
    // after values and a tab between them.
    cases.push_back({"P5CommentsInTheHeader", 5, 200, " # made by hand\n9\t# width\n 4 # height\n200\n"});
    // A header with no line breaks at all: width, height and maxval separated by spaces.
    cases.push_back({"P3OneLineHeader", 3, 7, " 9 4 7 "});
    // With maxval 1, each sample scales to 0 or 255.
    cases.push_back({"P5Maxval1", 5, 1, {}});
    constexpr int nWidth = 9;
    constexpr int nHeight = 4;
    for (const PnmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int nChannels = c.nType == 3 || c.nType == 6 ? 3 : 1;
        const std::vector<std::uint16_t> samples =
            RandomSamples(static_cast<std::size_t>(nWidth * nHeight * nChannels), c.nMaxval, static_cast<unsigned>(c.nType * 7 + c.nMaxval));
        std::vector<int> want;
        for (int i = 0; i < nWidth * nHeight; ++i) {
            const std::uint16_t* s = samples.data() + i * nChannels;
            // A grey sample is scaled to 8 bits. A colour pixel has each channel scaled, then the
            // three are weighed.
            want.push_back(nChannels == 1 ? RefScale(s[0], c.nMaxval)
                                          : RefWeigh(RefScale(s[0], c.nMaxval), RefScale(s[1], c.nMaxval),
                                                     RefScale(s[2], c.nMaxval)));
        }
        Dib dib;
        const ReadResult result = Decode(MakePnm(c, nWidth, nHeight, samples), dib);
        ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
        EXPECT_EQ(result.kind, Kind::Pnm);
        // Only P3 and P6 hold colour.
        EXPECT_EQ(result.bFromColour, nChannels == 3);
        ExpectPicture(dib, nWidth, nHeight, want);
    }
}

// One binary grey row of 4500 bytes, twice over.
TEST(PnmRead, FourThousandFiveHundredWide) {
    const std::vector<std::uint16_t> samples = RandomSamples(4500 * 2, 255, 77);
    Dib dib;
    ASSERT_EQ(Decode(MakePnm({"", 5, 255, {}}, 4500, 2, samples), dib).error, ReadError::None);
    // At maxval 255, every sample is already its 8-bit level, so the samples themselves are the
    // expected picture.
    ExpectPicture(dib, 4500, 2, std::vector<int>(samples.begin(), samples.end()));
}

// JPEG ------------------------------------------------------------------------------------------

// The luminance plane as the decoder gives it without any colour conversion, with fixed flags.
std::vector<int> LumaPlane(const std::vector<BYTE>& jpeg, int nWidth, int nHeight, int nFlags) {
    // TurboJPEG decoding to planes stops before any colour conversion. The Y plane is therefore
    // the decoder's luminance as it stands.
    tjhandle h = tjInitDecompress();
    std::vector<BYTE> y(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight));
    // The chroma planes are given the full picture size, which is more than any subsampling needs.
    std::vector<BYTE> u(y.size()), v(y.size()); // large enough for any subsampling
    unsigned char* planes[3] = {y.data(), u.data(), v.data()};
    // Every plane uses the width as its stride, so y holds the rows with no padding.
    int strides[3] = {nWidth, nWidth, nWidth};
    // nFlags selects the DCT. Comparing two flags shows which of them the reader uses.
    const int e = tjDecompressToYUVPlanes(h, jpeg.data(), jpeg.size(), planes, nWidth, strides, nHeight, nFlags);
    tjDestroy(h);
    // A plain EXPECT, as an ASSERT cannot return from a function with a value. A failed decode
    // still marks the test.
    EXPECT_TRUE(e == 0) << "the reference decode failed";
    return std::vector<int>(y.begin(), y.end());
}

// The reader's levels must be the accurate DCT's Y plane, byte for byte, across subsamplings, an
// odd size, progressive coding and a wide row.
TEST(JpegRead, ColourFilesGiveTheirLuminanceFromTheAccurateDct) {
    struct Case {
        const char* name;
        int nWidth, nHeight, nSubsampling, nFlags;
    };
    const Case cases[] = {
        {"Subsampled420", 64, 48, TJSAMP_420, 0},
        {"Full444OddSize", 37, 29, TJSAMP_444, 0},
        {"Subsampled422Progressive", 40, 24, TJSAMP_422, TJFLAG_PROGRESSIVE},
        {"FourThousandFiveHundredWide", 4500, 16, TJSAMP_420, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A synthetic photo at quality 90, using the case's subsampling and flags.
        const std::vector<BYTE> jpeg = MakeJpeg(PhotoRgb(c.nWidth, c.nHeight, 5), c.nWidth, c.nHeight, TJPF_RGB,
                                                c.nSubsampling, 90, c.nFlags);
        ASSERT_FALSE(jpeg.empty());
        Dib dib;
        const ReadResult result = Decode(jpeg, dib);
        ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
        EXPECT_EQ(result.kind, Kind::Jpeg);
        EXPECT_TRUE(result.bFromColour);
        // A complete file needs no recovery.
        EXPECT_FALSE(result.bRecovered);
        const std::vector<int> accurate = LumaPlane(jpeg, c.nWidth, c.nHeight, TJFLAG_ACCURATEDCT);
        ExpectPicture(dib, c.nWidth, c.nHeight, accurate);
        // If both DCTs gave the same Y, the check above could not tell which one the reader used.
        EXPECT_NE(LumaPlane(jpeg, c.nWidth, c.nHeight, TJFLAG_FASTDCT), accurate)
            << "the fast DCT differs, so the comparison shows which one is used";
    }
}

// The same pixels, subsampling and quality, coded once baseline and once progressive. The decoded
// levels must be identical byte for byte.
TEST(JpegRead, ProgressiveFileGivesTheSameLevelsAsBaseline) {
    const std::vector<BYTE> rgb = PhotoRgb(48, 40, 9);
    Dib baseline;
    Dib progressive;
    ASSERT_EQ(Decode(MakeJpeg(rgb, 48, 40, TJPF_RGB, TJSAMP_420), baseline).error, ReadError::None);
    ASSERT_EQ(Decode(MakeJpeg(rgb, 48, 40, TJPF_RGB, TJSAMP_420, 90, TJFLAG_PROGRESSIVE), progressive).error, ReadError::None);
    // Both Dibs have the same size, so comparing bits compares padding as well.
    EXPECT_EQ(progressive.bits, baseline.bits);
}

TEST(JpegRead, GreyFileIsItsOneChannel) {
    // A ramp that wraps. For example, byte 7 is 7 * 37 % 256 = 3.
    std::vector<BYTE> grey(30 * 20);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<BYTE>((i * 37) % 256);
    // A single-component file, which the reader must report as not from colour.
    const std::vector<BYTE> jpeg = MakeJpeg(grey, 30, 20, TJPF_GRAY, TJSAMP_GRAY);
    Dib dib;
    const ReadResult result = Decode(jpeg, dib);
    ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
    EXPECT_FALSE(result.bFromColour);
    ExpectPicture(dib, 30, 20, LumaPlane(jpeg, 30, 20, TJFLAG_ACCURATEDCT));
}

// A file coded in RGB has no luminance channel: its decoded colours are weighed by the rule.
TEST(JpegRead, RgbCodedFileIsWeighedByTheRule) {
    // The file's channels are red, green and blue with no luminance transform. The reference
    // therefore decodes to RGB with the accurate DCT and weighs each pixel.
    const std::vector<BYTE> jpeg = MakeRgbCodedJpeg(PhotoRgb(21, 13, 3), 21, 13);
    tjhandle h = tjInitDecompress();
    std::vector<BYTE> rgb(21 * 13 * 3);
    // A pitch of 0 asks TurboJPEG for rows of width * 3 bytes, matching the size of rgb.
    ASSERT_EQ(tjDecompress2(h, jpeg.data(), jpeg.size(), rgb.data(), 21, 0, 13, TJPF_RGB, TJFLAG_ACCURATEDCT), 0);
    tjDestroy(h);
    std::vector<int> want;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        want.push_back(RefWeigh(rgb[i], rgb[i + 1], rgb[i + 2]));
    Dib dib;
    const ReadResult result = Decode(jpeg, dib);
    ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
    EXPECT_TRUE(result.bFromColour);
    ExpectPicture(dib, 21, 13, want);
}

// The public BMP suite --------------------------------------------------------------------------

// Every file the BMP reader reads goes through the picture reader: an 8-bit bitmap unchanged,
// table included; any other depth by its colours (over white where it has alpha) into the rule.
TEST(BmpThroughPictureReader, SuiteFilesFollowTheRule) {
    // Counts the files the BMP reader could read, so that the check at the end knows the suite was
    // actually there.
    int nChecked = 0;
    for (const char* folder : {"g", "q", "b"}) {
        // VORLIX_BMPSUITE_DIR comes from the build. Only .bmp files are taken.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORLIX_BMPSUITE_DIR) + "/" + folder)) {
            if (entry.path().extension() != ".bmp")
                continue;
            SCOPED_TRACE(entry.path().string());
            Dib raw;
            // The BMP codec's own result decides whether a file counts as readable.
            const bool bReads = vorlix::bmp::ReadFile(entry.path().string(), raw) == vorlix::bmp::BmpError::None;
            Dib dib;
            const ReadResult result = vorlix::image::ReadGrey(entry.path().string(), dib);
            // The picture reader must succeed exactly when the BMP reader does, and fail when it
            // fails.
            ASSERT_EQ(result.error == ReadError::None, bReads) << vorlix::image::EnglishText(result);
            // Even a refused file must be recognised as BMP.
            EXPECT_EQ(result.kind, Kind::Bmp);
            if (!bReads)
                continue;
            ++nChecked;
            // An 8-bit file passes through unchanged, pixels and table alike, and is not marked as
            // colour.
            if (raw.bitsPerPixel == 8) {
                EXPECT_EQ(dib.bits, raw.bits);
                EXPECT_EQ(dib.palette, raw.palette);
                EXPECT_FALSE(result.bFromColour);
                continue;
            }
            std::vector<int> want;
            // Deeper files count as colour. So does an indexed file with any table entry whose
            // channels differ.
            bool bColour = raw.bitsPerPixel > 8;
            for (const RGBQUAD& q : raw.palette)
                bColour = bColour || q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue;
            for (int r = 0; r < raw.height; ++r)
                for (int c = 0; c < raw.width; ++c) {
                    // PixelArgb packs alpha in bits 24..31, red in 16..23, green in 8..15 and blue
                    // in 0..7.
                    const std::uint32_t argb = raw.PixelArgb(r, c);
                    // Alpha is used only when the file has an alpha mask. Otherwise every pixel is
                    // opaque.
                    const int a = raw.alphaMask != 0 ? static_cast<int>(argb >> 24) : 255;
                    want.push_back(RefWeigh(RefOverWhite(static_cast<int>((argb >> 16) & 0xFF), a),
                                            RefOverWhite(static_cast<int>((argb >> 8) & 0xFF), a),
                                            RefOverWhite(static_cast<int>(argb & 0xFF), a)));
                }
            EXPECT_EQ(result.bFromColour, bColour);
            ExpectPicture(dib, raw.width, raw.height, want);
        }
    }
    // At least 50 readable files must have been checked, so a missing or empty suite folder cannot
    // pass unnoticed.
    EXPECT_GE(nChecked, 50);
}

// Damaged and truncated files -------------------------------------------------------------------

struct SmallFile {
    std::string name;
    std::vector<BYTE> bytes;
};

// One small file of each kind and of the harder variants, shared by the truncation and
// file-reading tests.
std::vector<SmallFile> SmallValidFiles() {
    // 7 x 5 at 2 bits, interlaced, so most Adam7 passes hold partial bytes.
    PngLayout interlaced = Png(7, 5, PNG_COLOR_TYPE_GRAY, 2, 60);
    interlaced.bInterlaced = true;
    // 20 x 18 in 16-pixel tiles gives four tiles, three of them only partly filled.
    TiffLayout tiled = Tiff(20, 18, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 61);
    tiled.tile = 16;
    // Six 16-bit rows at 2 per strip give three deflate strips.
    TiffLayout strips = Tiff(9, 6, PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_ADOBE_DEFLATE, 62);
    strips.rowsPerStrip = 2;
    return {
        {"PngRgba8", MakePng(Png(6, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, 63))},
        {"PngGrey2Interlaced", MakePng(interlaced)},
        {"JpegYcbcr", MakeJpeg(PhotoRgb(16, 16, 64), 16, 16, TJPF_RGB, TJSAMP_420)},
        {"JpegProgressive", MakeJpeg(PhotoRgb(16, 16, 65), 16, 16, TJPF_RGB, TJSAMP_444, 90, TJFLAG_PROGRESSIVE)},
        {"TiffTiledLzw", MakeTiff(tiled)},
        {"TiffStripsDeflate", MakeTiff(strips)},
        {"PnmP6Maxval1000", MakePnm({"", 6, 1000, {}}, 5, 3, RandomSamples(45, 1000, 66))},
        {"PnmP2", MakePnm({"", 2, 255, {}}, 5, 3, RandomSamples(15, 255, 67))},
    };
}

// Each prefix is an exact-size copy, so that the sanitizers see any read past it. A prefix either
// fails, leaving the output alone, or gives the whole picture: a PNG that only lacks its closing
// chunks, a JPEG shown as far as it goes (marked as recovered), a plain PGM cut inside its last
// number (which then reads as the digits that are there).
TEST(PictureRead, EveryTruncatedPrefixFailsCleanlyOrReadsAsFarAsItGoes) {
    // The whole file must read first, because its picture is what a successful prefix is compared
    // with.
    for (const SmallFile& file : SmallValidFiles()) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.bytes.empty());
        Dib whole;
        ASSERT_EQ(Decode(file.bytes, whole).error, ReadError::None);
        // rfind(prefix, 0) == 0 tests whether the name starts with that prefix.
        const bool bJpeg = file.name.rfind("Jpeg", 0) == 0;
        const bool bPng = file.name.rfind("Png", 0) == 0;
        const bool bPlain = file.name == "PnmP2";
        // Every proper prefix is tried, from the empty one up to the file minus its last byte.
        for (std::size_t n = 0; n < file.bytes.size(); ++n) {
            const std::vector<BYTE> prefix(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            Dib dib = Sentinel();
            const ReadResult result = Decode(prefix, dib);
            // Each refusal reason must fit on one line.
            const std::string strGerman = vorlix::image::GermanText(result);
            EXPECT_EQ(strGerman.find('\n'), std::string::npos);
            if (result.error == ReadError::None) {
                EXPECT_TRUE(bJpeg || bPng || bPlain) << "prefix of " << n << " read";
                if (bPlain) {
                    // Only the tail may differ. The cut falls inside the last number, which then
                    // reads as its leading digits, for example 217 cut to 21.
                    EXPECT_TRUE(std::equal(dib.bits.begin(), dib.bits.end() - 4, whole.bits.begin())) << "prefix of " << n;
                    // The prefix must end within a byte of a digit, meaning the cut fell in or
                    // right after the last number.
                    EXPECT_TRUE(std::isdigit(file.bytes[n - 1]) || std::isdigit(file.bytes[n - 2])) << "prefix of " << n;
                }
                if (bJpeg) {
                    EXPECT_TRUE(result.bRecovered) << "prefix of " << n;
                }
                if (bPng) {
                    // A PNG that reads must be the whole picture, because only its closing chunks
                    // can be missing.
                    EXPECT_EQ(dib.bits, whole.bits) << "prefix of " << n;
                }
                EXPECT_EQ(dib.width, whole.width);
                continue;
            }
            // A refused prefix is truncated or damaged. Below 8 bytes it may also be not an image,
            // since too little is left to identify the kind.
            EXPECT_TRUE(result.error == ReadError::Truncated || result.error == ReadError::Damaged ||
                        (result.error == ReadError::NotImage && n < 8))
                << "prefix of " << n << ": " << vorlix::image::EnglishText(result);
            EXPECT_EQ(dib.bits, Sentinel().bits) << "prefix of " << n;
        }
    }
}

// Where a chunk's data starts in a PNG file, or npos.
std::size_t PngChunkData(const std::vector<BYTE>& file, const char* type) {
    // Chunks start after the 8-byte signature. Each is 4 bytes of big-endian length, 4 of type,
    // the data and 4 of CRC. The next chunk therefore starts 12 + length bytes on, and the first
    // chunk's data is at 16.
    for (std::size_t i = 8; i + 8 <= file.size();) {
        const std::size_t nLength = (std::size_t{file[i]} << 24) | (std::size_t{file[i + 1]} << 16) |
                                    (std::size_t{file[i + 2]} << 8) | file[i + 3];
        // Only the four type bytes are compared. A chunk with the given type is found even when
        // its length field is wrong.
        if (std::equal(type, type + 4, file.begin() + static_cast<std::ptrdiff_t>(i + 4)))
            return i + 8;
        i += 12 + nLength;
    }
    return std::string::npos;
}

// Changes bytes of a chunk's data and writes its CRC anew, so that the change itself is what the
// reader meets.
void PatchPngChunk(std::vector<BYTE>& file, const char* type, std::size_t nOffset, std::vector<BYTE> bytes) {
    const std::size_t nData = PngChunkData(file, type);
    ASSERT_NE(nData, std::string::npos) << type;
    // The big-endian length stands 8 bytes before the data.
    const std::size_t nLength = (std::size_t{file[nData - 8]} << 24) | (std::size_t{file[nData - 7]} << 16) |
                                (std::size_t{file[nData - 6]} << 8) | file[nData - 5];
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(nData + nOffset));
    // The CRC covers the type and the data. It therefore starts 4 bytes before the data and runs
    // for length + 4 bytes.
    const std::uint32_t crc = PngCrc(file.data() + nData - 4, nLength + 4);
    // The new CRC goes right after the data, high byte first.
    for (int k = 0; k < 4; ++k)
        file[nData + nLength + static_cast<std::size_t>(k)] = static_cast<BYTE>(crc >> (24 - 8 * k));
}

// make builds a fresh file per call, so cases cannot affect one another.
struct DamageCase {
    const char* name;
    std::function<std::vector<BYTE>()> make;
    ReadError expected;
};

// Every case must give its expected error, leave the output untouched and have a German reason
// that is not empty.
void ExpectRefusals(const std::vector<DamageCase>& cases) {
    for (const DamageCase& c : cases) {
        const std::vector<BYTE> file = c.make();
        Dib dib = Sentinel();
        const ReadResult result = Decode(file, dib);
        EXPECT_EQ(result.error, c.expected) << c.name << ": " << vorlix::image::EnglishText(result);
        EXPECT_EQ(dib.bits, Sentinel().bits) << c.name;
        EXPECT_FALSE(vorlix::image::GermanText(result).empty()) << c.name;
    }
}

// A 4 x 3 RGB file, small enough that its IDAT comes soon after the IHDR.
std::vector<BYTE> SmallPng() { return MakePng(Png(4, 3, PNG_COLOR_TYPE_RGB, 8, 70)); }

TEST(PngRead, DamagedFilesGiveTheirReason) {
    // Returns a factory that copies its arguments and patches a fresh SmallPng on each call.
    // IhdrCrcWrong flips byte 8 + 8 + 13, the first CRC byte after IHDR's 13 data bytes.
    // IndexedWithoutPalette sets colour type 3 in a file with no PLTE chunk. WidthBeyond2To31
    // writes a width of 0x80000000.
    const auto patched = [](const char* type, std::size_t nOffset, std::vector<BYTE> bytes) {
        return [=] {
            std::vector<BYTE> file = SmallPng();
            // The CRC is written anew, so the reader gets past the checksum and meets the altered
            // value itself.
            PatchPngChunk(file, type, nOffset, bytes);
            return file;
        };
    };
    // IHDR: 0 width, 4 height, 8 bit depth, 9 colour type, 12 interlace method.
    ExpectRefusals({
        {"IhdrCrcWrong", [] { std::vector<BYTE> f = SmallPng(); f[8 + 8 + 13] ^= 0x55; return f; }, ReadError::Damaged},
        {"WidthZero", patched("IHDR", 0, {0, 0, 0, 0}), ReadError::Damaged},
        {"BitDepth3", patched("IHDR", 8, {3}), ReadError::Damaged},
        {"ColourType5", patched("IHDR", 9, {5}), ReadError::Damaged},
        {"InterlaceMethod2", patched("IHDR", 12, {2}), ReadError::Damaged},
        {"IndexedWithoutPalette", patched("IHDR", 9, {3}), ReadError::Damaged},
        {"CompressedDataGarbled", patched("IDAT", 2, {0xFF, 0xFF, 0xFF, 0xFF}), ReadError::Damaged},
        {"NoChunksAfterSignature", [] { std::vector<BYTE> f = SmallPng(); f.resize(8); f.insert(f.end(), 40, 'x'); return f; },
         ReadError::Damaged},
        {"WidthBeyond2To31", patched("IHDR", 0, {0x80, 0, 0, 0}), ReadError::Damaged},
    });
}

// 100000 x 100000 pixels in a file of a few dozen bytes: refused from the IHDR chunk, before
// anything of its size is taken.
TEST(PngRead, HundredThousandSquareIsRefusedBeforeAllocating) {
    // A header asking for 100000 x 100000 pixels. At one byte each that would be 10^10 bytes.
    const std::vector<BYTE> file = HostilePng(100000, 100000, 8, 0, 0);
    ASSERT_LT(file.size(), 100u);
    Dib dib;
    // Tracking records the largest single allocation made between the start and stop calls.
    StartAllocationTracking();
    // The caller's limit is handed the parsed header and refuses it. The result must still carry
    // the header's width and height.
    const ReadResult result = vorlix::image::DecodeGrey(file.data(), file.size(), dib,
                                                        [](const vorlix::image::Header&) { return ReadError::TooLarge; });
    const std::size_t nLargest = StopAllocationTracking();
    EXPECT_EQ(result.error, ReadError::TooLarge);
    EXPECT_EQ(result.header.width, 100000);
    EXPECT_EQ(result.header.height, 100000);
    // 64u << 10 is 65536 bytes, far below any buffer for such a picture.
    EXPECT_LT(nLargest, 64u << 10);
    // Without a caller's limit the readers' own cap refuses it all the same.
    EXPECT_EQ(Decode(file, dib).error, ReadError::TooLarge);
}

// Side chunks beyond what the reader holds are named as such, not as a want of memory.
TEST(PngRead, TooManySideChunksAreNamedAsSuch) {
    const std::vector<BYTE> small = MakePng(Png(4, 4, PNG_COLOR_TYPE_RGB, 8, 70));
    // 8 bytes of signature, then the IHDR chunk at 4 + 4 + 13 + 4 = 25 bytes.
    std::vector<BYTE> file(small.begin(), small.begin() + 8 + 25); // signature, IHDR
    // The length 9 keeps the NUL that separates the keyword from its one-letter text.
    const std::string text("Comment\0x", 9);
    // 200000 text chunks sit between the IHDR and the pixels.
    for (int i = 0; i < 200000; ++i)
        PutPngChunk(file, "tEXt", std::vector<BYTE>(text.begin(), text.end()));
    // The original IDAT and IEND follow the text chunks, so only their number is unusual.
    file.insert(file.end(), small.begin() + 8 + 25, small.end()); // the pixels, IEND
    Dib dib = Sentinel();
    const ReadResult result = Decode(file, dib);
    EXPECT_EQ(result.error, ReadError::SideChunks) << vorlix::image::EnglishText(result);
    EXPECT_EQ(dib.bits, Sentinel().bits);
    EXPECT_EQ(vorlix::image::GermanText(result),
              "Die Datei hat zu viele Nebenblöcke (Texte, Profile, unbekannte Blöcke): mehr, als Vorlix von einem Bild liest.");
    EXPECT_EQ(vorlix::image::EnglishText(result),
              "too many side chunks in the PNG file (text, profiles, unknown chunks): more than Vorlix reads");
}

// Where the frame header (SOF) of a JPEG starts: its length field.
std::size_t JpegFrameAt(const std::vector<BYTE>& file) {
    // Segments start after the two-byte SOI. Each is FF, a marker byte and a big-endian length
    // that counts itself, so the next segment is 2 + length bytes on. Markers C0..C2 are the
    // baseline, extended and progressive frame headers. The result is the position of the frame
    // header's length field.
    for (std::size_t i = 2; i + 4 <= file.size();) {
        // A byte other than FF where a marker should stand ends the search with npos.
        if (file[i] != 0xFF)
            return std::string::npos;
        const int m = file[i + 1];
        if (m >= 0xC0 && m <= 0xC2)
            return i + 2;
        i += 2 + ((std::size_t{file[i + 2]} << 8) | file[i + 3]);
    }
    return std::string::npos;
}

// 16 x 16 at 4:2:0 is a single 16 x 16 block row.
std::vector<BYTE> SmallJpeg() { return MakeJpeg(PhotoRgb(16, 16, 71), 16, 16, TJPF_RGB, TJSAMP_420); }

TEST(JpegRead, DamagedFilesGiveTheirReason) {
    // Frame header after its length: 2 precision, 3 height, 5 width, 7 components, 8.. (id, factors, table).
    const auto frame = [](std::size_t nOffset, std::vector<BYTE> bytes) {
        return [=] {
            std::vector<BYTE> file = SmallJpeg();
            const std::size_t nAt = JpegFrameAt(file);
            std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(nAt + nOffset));
            return file;
        };
    };
    // The byte before the length field is the marker code. Changing C0 to C3 or C5 declares a
    // lossless or hierarchical frame.
    const auto marker = [](BYTE nMarker) {
        return [=] {
            std::vector<BYTE> file = SmallJpeg();
            file[JpegFrameAt(file) - 1] = nMarker;
            return file;
        };
    };
    // The sampling factor byte holds horizontal in its high nibble and vertical in its low nibble,
    // so 0x51 means 5 across. A length of 0xFFF0 runs past the end of this small file. A length of
    // 1 is shorter than its own two bytes.
    ExpectRefusals({
        {"TwelveBitSamples", frame(2, {12}), ReadError::Unsupported},
        {"Lossless", marker(0xC3), ReadError::Unsupported},
        {"Hierarchical", marker(0xC5), ReadError::Unsupported},
        {"HeightZero", frame(3, {0, 0}), ReadError::Unsupported},
        {"SamplingFactorZero", frame(9, {0x00}), ReadError::Damaged},
        {"SamplingFactorFive", frame(9, {0x51}), ReadError::Damaged},
        {"FrameLengthPastTheEnd", frame(0, {0xFF, 0xF0}), ReadError::Truncated},
        {"FrameLengthOne", frame(0, {0, 1}), ReadError::Damaged},
        {"EndBeforeAnyScan", [] { return std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xD9}; }, ReadError::Damaged},
        {"ScanBeforeFrame", [] { return std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xD9}; },
         ReadError::Damaged},
        {"Cmyk", [] { return MakeJpeg(std::vector<BYTE>(8 * 8 * 4, 100), 8, 8, TJPF_CMYK, TJSAMP_444); }, ReadError::Unsupported},
        {"OnlyTheStart", [] { return std::vector<BYTE>{0xFF, 0xD8, 0xFF}; }, ReadError::Truncated},
    });
}

TEST(JpegRead, TruncatedFileIsShownAsFarAsItGoes) {
    // 64 x 64 at 4:2:0 gives four block rows of 16, so half the file stops partway down the
    // picture.
    const std::vector<BYTE> whole = MakeJpeg(PhotoRgb(64, 64, 72), 64, 64, TJPF_RGB, TJSAMP_420);
    const std::vector<BYTE> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    Dib dib;
    const ReadResult result = Decode(half, dib);
    ASSERT_EQ(result.error, ReadError::None);
    EXPECT_TRUE(result.bRecovered);
    EXPECT_EQ(dib.bits[dib.bits.size() - 4], 128) << "missing blocks come out grey";
}

// A cut-off JPEG says how many rows came from its file. In a file of one scan every row above that
// count is the whole file's and the block row at it is not; a progressive file cut in its first
// scan has the first scan's coarse rows above the count and nothing (grey) further down.
TEST(JpegRead, CutOffFileSaysHowManyRowsCameFromIt) {
    // nBlockRows is the height of one block row: 16 at 4:2:0 and 8 at 4:4:4. nPrefix is where the
    // file is cut, with 0 meaning halfway through the first scan.
    struct Case {
        const char* name;
        int nSubsampling, nFlags, nBlockRows;
        std::size_t nPrefix;
    };
    const Case cases[] = {
        {"Baseline420", TJSAMP_420, 0, 16, 2000},
        {"Baseline444", TJSAMP_444, 0, 8, 3000},
        {"Baseline420CutLate", TJSAMP_420, 0, 16, 15000},
        {"ProgressiveCutInTheFirstScan", TJSAMP_420, TJFLAG_PROGRESSIVE, 16, 0}, // halfway through it
    };
    // 240 rows give 15 block rows at 4:2:0 and 30 at 4:4:4.
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> whole = MakeJpeg(PhotoRgb(kWidth, kHeight, 41), kWidth, kHeight, TJPF_RGB, c.nSubsampling,
                                                 90, c.nFlags);
        std::size_t nPrefix = c.nPrefix;
        if (nPrefix == 0) {
            // A marker's FF is never a byte of scan data, which stuffs a 0 after each FF.
            const std::vector<BYTE> sos = {0xFF, 0xDA};
            // Finds the first start-of-scan marker.
            const auto first = std::search(whole.begin(), whole.end(), sos.begin(), sos.end());
            // Searches on from just past the first marker, so the same marker is not found twice.
            const auto second = std::search(first + 2, whole.end(), sos.begin(), sos.end());
            ASSERT_NE(second, whole.end());
            // The midpoint of the first scan. For example, scans at 1000 and 5000 give a cut at
            // 3000.
            nPrefix = static_cast<std::size_t>((first - whole.begin()) + (second - whole.begin())) / 2;
        }
        ASSERT_GT(whole.size(), nPrefix);
        Dib all;
        const ReadResult complete = Decode(whole, all);
        ASSERT_EQ(complete.error, ReadError::None);
        // A complete file reports all of its rows and is not cut off.
        EXPECT_EQ(complete.nRowsInFile, kHeight);
        EXPECT_FALSE(vorlix::image::CutOff(complete));

        const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(nPrefix));
        Dib dib;
        const ReadResult result = Decode(cut, dib);
        ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
        EXPECT_TRUE(result.bRecovered);
        ASSERT_TRUE(vorlix::image::CutOff(result));
        const int n = result.nRowsInFile;
        ASSERT_GT(n, 0);
        // The count must stop at least one block row short of the bottom, so the cut really falls
        // inside the picture.
        ASSERT_LT(n + c.nBlockRows, kHeight);
        // Rows come whole block rows at a time. At 4:2:0 the count is 16, 32, 48 and so on.
        EXPECT_EQ(n % c.nBlockRows, 0) << n;
        // Points at the start of row r. Stride() includes the padding.
        const auto row = [&](const Dib& d, int r) { return d.bits.begin() + static_cast<std::ptrdiff_t>(d.Stride() * r); };
        // A row is grey when all of its kWidth pixels are 128.
        const auto grey = [&](int r) { return std::all_of(row(dib, r), row(dib, r) + kWidth, [](BYTE v) { return v == 128; }); };
        if (c.nFlags == 0) {
            // In a one-scan file, every row above the count decodes as in the complete file.
            EXPECT_TRUE(std::equal(row(dib, 0), row(dib, n), row(all, 0))) << "rows above " << n << " are the whole file's";
            // The block row at the count is already partly missing, so it differs from the
            // complete file's.
            EXPECT_FALSE(std::equal(row(dib, n), row(dib, n + c.nBlockRows), row(all, n))) << "the block row at " << n << " is not";
        } else {
            // A progressive file cut in its first scan has coarse data above the count.
            for (int r = 0; r < n; ++r)
                EXPECT_FALSE(grey(r)) << "row " << r << " has the first scan's data";
            EXPECT_FALSE(grey(n)) << "the block row at " << n << " has some";
            // The decoder smooths blocks of the DC alone from their neighbours, so the block row
            // below the last one with data is not grey either.
            for (int r = n + 2 * c.nBlockRows; r < kHeight; ++r)
                EXPECT_TRUE(grey(r)) << "row " << r << " has none";
        }
        // The count and the height both appear in the cut-off texts.
        EXPECT_EQ(vorlix::image::CutOffEnglish(result),
                  "JPEG file is truncated after row " + std::to_string(n) + " of " + std::to_string(kHeight));
        EXPECT_EQ(vorlix::image::CutOffGerman(result),
                  "Nur " + std::to_string(n) + " von " + std::to_string(kHeight) + " Zeilen standen in der Datei.");
    }
}

// A frame header of 3000 x 3000, the tables, a scan header and the end of the image: no row is in
// the file.
TEST(JpegRead, FileWithoutAnyRowIsRefused) {
    // A 3000 x 3000 frame with tables, a scan header and an end marker, but no scan data.
    const std::vector<BYTE> file = JpegWithoutScanData(3000, 3000);
    ASSERT_LT(file.size(), 400u);
    Dib dib = Sentinel();
    const ReadResult result = Decode(file, dib);
    EXPECT_EQ(result.error, ReadError::Truncated);
    // Not one row came from the file, so the count is 0 and the picture is refused.
    EXPECT_EQ(result.nRowsInFile, 0);
    EXPECT_EQ(dib.bits, Sentinel().bits);
    EXPECT_EQ(vorlix::image::EnglishText(result), "JPEG file is truncated after row 0 of 3000");
    EXPECT_EQ(vorlix::image::GermanText(result), "Die Datei ist unvollständig: Keine der 3000 Zeilen des Bildes steht darin.");
}

// Little-endian classic TIFF: where the value of a tag's first entry lies, or npos.
std::size_t TiffTagValueAt(const std::vector<BYTE>& file, std::uint16_t nTag) {
    // Classic little-endian TIFF keeps the first directory's offset in bytes 4..7. The directory
    // starts with a 2-byte entry count, and each entry is 12 bytes: tag, type, count, then a
    // 4-byte value or offset at +8. For example, a directory at 8 puts entry 0's value at 18.
    const std::size_t nIfd = file[4] | (std::size_t{file[5]} << 8) | (std::size_t{file[6]} << 16) | (std::size_t{file[7]} << 24);
    const std::size_t nCount = file[nIfd] | (std::size_t{file[nIfd + 1]} << 8);
    for (std::size_t k = 0; k < nCount; ++k) {
        const std::size_t e = nIfd + 2 + 12 * k;
        // Only the first directory is searched, and only the first entry with this tag.
        if ((file[e] | (file[e + 1] << 8)) == nTag)
            return e + 8;
    }
    return std::string::npos;
}

// One strip, so that its offset and byte count stand in the directory entries themselves.
std::vector<BYTE> SmallTiff(int nCompression = COMPRESSION_NONE) {
    // 8 x 2 at 8 bits, with both rows in one strip.
    TiffLayout layout = Tiff(8, 2, PHOTOMETRIC_MINISBLACK, 8, 1, nCompression, 73);
    layout.rowsPerStrip = 2;
    return MakeTiff(layout);
}

TEST(TiffRead, DamagedAndUnsupportedFilesGiveTheirReason) {
    // Returns a factory that overwrites a tag's value in a fresh file. A missing tag yields an
    // empty file, which would read as not an image.
    const auto tag = [](std::uint16_t nTag, std::uint32_t nValue, int nCompression = COMPRESSION_NONE) {
        return [=] {
            std::vector<BYTE> file = SmallTiff(nCompression);
            const std::size_t nAt = TiffTagValueAt(file, nTag);
            if (nAt == std::string::npos)
                return std::vector<BYTE>();
            // Written little-endian, so for a SHORT tag the value lands in the first two bytes,
            // where it is read. Tags 256, 258, 259, 273 and 279 are the width, bits per sample,
            // compression, strip offsets and strip byte counts.
            for (int k = 0; k < 4; ++k)
                file[nAt + static_cast<std::size_t>(k)] = static_cast<BYTE>(nValue >> (8 * k));
            return file;
        };
    };
    // Returns a factory for a whole file built with another photometric, depth, sample count,
    // compression or sample format.
    const auto layout = [](int nPhotometric, int nDepth, int nSamples, int nCompression, int nFormat = SAMPLEFORMAT_UINT) {
        return [=] {
            TiffLayout s = Tiff(8, 4, nPhotometric, nDepth, nSamples, nCompression, 74);
            s.sampleFormat = nFormat;
            return MakeTiff(s);
        };
    };
    // Four strips whose offsets stand in an array that lies beyond the file's end.
    const auto lostOffsets = [] {
        TiffLayout s = Tiff(8, 4, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE, 75);
        std::vector<BYTE> file = MakeTiff(s);
        const std::size_t nAt = TiffTagValueAt(file, 273);
        // Byte 2 of the little-endian offset holds bits 16..23. Setting it to 0x10 puts the array
        // at least 0x100000 = 1048576 bytes in.
        file[nAt + 2] = 0x10;
        return file;
    };
    // Byte 6 is bits 16..23 of the directory offset, so 0x7F moves the directory beyond a few
    // hundred bytes. HeaderOnly stops before the directory offset.
    ExpectRefusals({
        {"StripBeyondTheEnd", tag(273, 100000), ReadError::Truncated},
        // libtiff mends a byte count too large for one uncompressed strip; a compressed one stands.
        {"CompressedStripLongerThanTheFile", tag(279, 100000, COMPRESSION_LZW), ReadError::Truncated},
        {"Cmyk", layout(PHOTOMETRIC_SEPARATED, 8, 4, COMPRESSION_NONE), ReadError::Unsupported},
        {"JpegCompressed", tag(259, COMPRESSION_JPEG), ReadError::Unsupported},
        {"FaxCompressed", tag(259, COMPRESSION_CCITTFAX4), ReadError::Unsupported},
        {"RgbOfTwoBits", layout(PHOTOMETRIC_RGB, 2, 3, COMPRESSION_NONE), ReadError::Unsupported},
        {"TwelveBitGrey", tag(258, 12), ReadError::Unsupported},
        {"SignedSamples", layout(PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE, SAMPLEFORMAT_INT), ReadError::Unsupported},
        {"StripOffsetsBeyondTheEnd", lostOffsets, ReadError::Truncated},
        {"WidthZero", tag(256, 0), ReadError::Damaged},
        {"DirectoryBeyondTheEnd", [] { std::vector<BYTE> f = SmallTiff(); f[6] = 0x7F; return f; }, ReadError::Truncated},
        {"HeaderOnly", [] { return std::vector<BYTE>{'I', 'I', 42, 0}; }, ReadError::Truncated},
    });
}

TEST(PnmRead, DamagedAndUnsupportedFilesGiveTheirReason) {
    // Returns a factory for a file made of the given text.
    const auto text = [](std::string s) {
        return [=] { return std::vector<BYTE>(s.begin(), s.end()); };
    };
    // P1, P4 and P7 are outside the supported types. Maxval must lie in 1..65535. In
    // SampleAboveMaxval, the bytes 0x32 and 0x65 are 50 and 101 against a maxval of 100.
    ExpectRefusals({
        {"Bitmap", text("P1\n2 2\n0 1 1 0\n"), ReadError::Unsupported},
        {"BinaryBitmap", text("P4\n8 1\nx"), ReadError::Unsupported},
        {"ArbitraryMap", text("P7\nWIDTH 1\n"), ReadError::Unsupported},
        {"MaxvalZero", text("P5\n1 1\n0\nx"), ReadError::Damaged},
        {"Maxval65536", text("P5\n1 1\n65536\nxx"), ReadError::Damaged},
        {"WidthZero", text("P5\n0 1\n255\n"), ReadError::Damaged},
        {"LettersForWidth", text("P5\nab 1\n255\nx"), ReadError::Damaged},
        {"NoSpaceAfterMaxval", text("P5\n1 1\n255x"), ReadError::Damaged},
        {"SampleAboveMaxval", text("P5\n2 1\n100\n\x32\x65"), ReadError::Damaged},
        {"PlainSampleAboveMaxval", text("P2\n2 1\n100\n50 101\n"), ReadError::Damaged},
        {"PlainLetterForSample", text("P3\n1 1\n255\n1 2 x\n"), ReadError::Damaged},
        {"WiderThan2To31", text("P5\n99999999999999999999 1\n255\nx"), ReadError::TooLarge},
        {"RasterEndsEarly", text("P6\n2 1\n255\nabcde"), ReadError::Truncated},
        {"HeaderEndsEarly", text("P5\n2 "), ReadError::Truncated},
    });
    // The byte where a sample above maxval sits.
    Dib dib;
    // The header "P5\n2 1\n100\n" is 3 + 4 + 4 = 11 bytes. The samples are therefore at bytes 11
    // and 12, and the 101 sits at byte 12.
    const std::string strFile = "P5\n2 1\n100\n\x32\x65";
    const ReadResult result = Decode(std::vector<BYTE>(strFile.begin(), strFile.end()), dib);
    EXPECT_EQ(result.nAtByte, 12);
    EXPECT_EQ(vorlix::image::GermanText(result), "Die Datei ist beschädigt (bei Byte 12).");
}

TEST(PictureRead, UnknownFirstBytesAreNoPicture) {
    // The empty file, plain text, a GIF signature, a PGM magic number with nothing after it, an
    // unknown P type and a PNG signature cut to four bytes.
    for (const std::string& s : {std::string(), std::string("hello"), std::string("GIF89a"), std::string("P5"),
                                 std::string("P8\n1 1\n255\n"), std::string("\x89PNG")}) {
        Dib dib = Sentinel();
        const ReadResult result = Decode(std::vector<BYTE>(s.begin(), s.end()), dib);
        EXPECT_EQ(result.error, ReadError::NotImage) << s;
        // Every kind of unknown input gives the same German reason.
        EXPECT_EQ(vorlix::image::GermanText(result), "Die Datei ist kein Bild, das Vorlix lesen kann.");
    }
}

// Files ---------------------------------------------------------------------------------------

class PictureFiles : public testing::Test {
protected:
    // The folder name carries the process id and the test's name, so concurrent runs and separate
    // tests never share it.
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("vorlix-picture-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // Anything left over from an earlier run is removed first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        const std::string path = (m_dir / name).string();
        // Binary mode writes the bytes unchanged, with no line-ending translation.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Sorted, so two listings can be compared as vectors.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_dir;
};

// The kind comes from the first bytes, not from the name; file and memory give the same.
TEST_F(PictureFiles, FileAndMemoryReadersAgreeWhateverTheName) {
    // Each file is saved under a .bmp name even though none of them is a BMP.
    for (const SmallFile& file : SmallValidFiles()) {
        const std::string path = Write(file.name + ".bmp", file.bytes);
        Dib fromFile;
        Dib fromMemory;
        const ReadResult result = vorlix::image::ReadGrey(path, fromFile);
        ASSERT_EQ(result.error, ReadError::None) << file.name << ": " << vorlix::image::EnglishText(result);
        ASSERT_EQ(Decode(file.bytes, fromMemory).error, ReadError::None);
        // Reading from disk must give exactly the bytes that reading from memory gives.
        EXPECT_EQ(fromFile.bits, fromMemory.bits) << file.name;
        // The kind must come from the content, despite the .bmp name.
        EXPECT_NE(result.kind, Kind::Bmp) << file.name;
    }
}

TEST_F(PictureFiles, FileSystemReasons) {
    // A folder whose name ends in .png.
    std::filesystem::create_directory(m_dir / "folder.png");
    const std::string fifo = (m_dir / "pipe.png").string();
    // A named pipe with the picture extension. Opening it for reading would block until a writer
    // appeared.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An empty file that looks like a PNG by its name.
    const std::string empty = Write("empty.png", {});
    const struct {
        const char* name;
        std::string path;
        ReadError expected;
        const char* german;
    } cases[] = {
        {"Missing", (m_dir / "absent.png").string(), ReadError::NotFound, "Die Datei wurde nicht gefunden."},
        {"UnderAFile", empty + "/x.png", ReadError::NotFound, "Die Datei wurde nicht gefunden."},
        {"Folder", (m_dir / "folder.png").string(), ReadError::Folder, "Das ist ein Ordner, keine Datei."},
        // Opening a FIFO for reading would wait for a writer; it must be refused at once.
        {"Fifo", fifo, ReadError::NotRegularFile, nullptr},
        {"Empty", empty, ReadError::NotImage, "Die Datei ist kein Bild, das Vorlix lesen kann."},
    };
    // Each refusal must also leave the output untouched.
    for (const auto& c : cases) {
        Dib dib = Sentinel();
        const ReadResult result = vorlix::image::ReadGrey(c.path, dib);
        EXPECT_EQ(result.error, c.expected) << c.name;
        // The FIFO case has no German text to compare, so only its error is checked.
        if (c.german != nullptr) {
            EXPECT_EQ(vorlix::image::GermanText(result), c.german) << c.name;
        }
        EXPECT_EQ(dib.bits, Sentinel().bits) << c.name;
    }
}

TEST_F(PictureFiles, NoPermissionToRead) {
    // A process running as root reads the file whatever its mode, so the refusal cannot be shown.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read any file";
    const std::string path = Write("locked.png", SmallPng());
    // Mode 0 takes every permission away from the owner as well.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    Dib dib;
    const ReadResult result = vorlix::image::ReadGrey(path, dib);
    EXPECT_EQ(result.error, ReadError::NoPermission);
    EXPECT_EQ(vorlix::image::GermanText(result), "Keine Leseberechtigung.");
}

// Writing ---------------------------------------------------------------------------------------

Dib RandomPicture(int nWidth, int nHeight, unsigned nSeed) {
    // An 8-bit picture whose two-entry table is not a grey ramp. Its random indices run up to 255,
    // past that table.
    Dib dib;
    dib.width = nWidth;
    dib.height = nHeight;
    dib.bitsPerPixel = 8;
    dib.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}}; // a colour table: the indices are written as they are
    // The random fill covers the padding bytes as well, so a writer that copied padding would be
    // seen.
    const std::vector<std::uint16_t> v = RandomSamples(dib.Stride() * static_cast<std::size_t>(nHeight), 255, nSeed);
    dib.bits.assign(v.begin(), v.end());
    return dib;
}

// libpng reads the writer's PNG back: 8-bit grey samples, exactly the picture's indices.
std::vector<int> ReadWithLibpng(const std::vector<BYTE>& file, int& nWidth, int& nHeight, int& nColourType) {
    // The libpng simplified API, reading from memory.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0)
        return {};
    // Width and height are taken from the file's header before the format is changed below.
    nWidth = static_cast<int>(image.width);
    nHeight = static_cast<int>(image.height);
    // Records whether the file itself is stored as grey, before the output format is overridden.
    nColourType = image.format == PNG_FORMAT_GRAY ? PNG_COLOR_TYPE_GRAY : -1;
    // Asks libpng for 8-bit grey output whatever the stored format.
    image.format = PNG_FORMAT_GRAY;
    std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, width bytes each.
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    return std::vector<int>(pixels.begin(), pixels.end());
}

TEST_F(PictureFiles, PngAndPgmRoundTripEveryRowPadding) {
    // Widths 1 to 8 reach every amount of row padding at least once.
    for (int nWidth = 1; nWidth <= 8; ++nWidth) {
        SCOPED_TRACE(nWidth);
        const Dib dib = RandomPicture(nWidth, 3, static_cast<unsigned>(nWidth));
        std::vector<int> want;
        // The expected levels leave out the padding.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < nWidth; ++c)
                want.push_back(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
        // The extension is matched without regard to case, so both PNG and both PGM names must
        // work.
        for (const char* name : {"out.png", "OUT.PGM", "out.Png", "out.pgm"}) {
            SCOPED_TRACE(name);
            const std::string path = (m_dir / name).string();
            // Starts at -1, so a writer that never sets the number is noticed.
            int nErrno = -1;
            ASSERT_EQ(vorlix::image::WriteImageAtomic(path, dib, &nErrno), vorlix::image::WriteError::None);
            EXPECT_EQ(nErrno, 0);
            Dib back;
            const ReadResult result = vorlix::image::ReadGrey(path, back);
            ASSERT_EQ(result.error, ReadError::None) << vorlix::image::EnglishText(result);
            EXPECT_FALSE(result.bFromColour);
            ExpectPicture(back, nWidth, 3, want);
            const std::vector<BYTE> file = ReadWholeFile(path);
            // KindForName goes by the extension, which selects the independent check for that
            // format.
            if (vorlix::image::KindForName(path) == Kind::Png) {
                int w = 0, h = 0, nType = 0;
                EXPECT_EQ(ReadWithLibpng(file, w, h, nType), want);
                // The file must be stored as 8-bit grey at the picture's size.
                EXPECT_EQ(std::tuple(w, h, nType), std::tuple(nWidth, 3, PNG_COLOR_TYPE_GRAY));
            } else {
                // PGM must be exactly this header followed by unpadded rows. For a width of 5 the
                // header is "P5\n5 3\n255\n".
                const std::string strHead = "P5\n" + std::to_string(nWidth) + " 3\n255\n";
                ASSERT_EQ(file.size(), strHead.size() + want.size());
                EXPECT_EQ(std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(strHead.size())), strHead);
                EXPECT_EQ(std::vector<int>(file.begin() + static_cast<std::ptrdiff_t>(strHead.size()), file.end()), want);
            }
        }
        // The folder is emptied between widths, so each width's files start from nothing.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
}

// A .BMP name in capitals keeps the picture as it is, table included, even though that table is
// not grey.
TEST_F(PictureFiles, BmpByNameKeepsTheTable) {
    const Dib dib = RandomPicture(5, 2, 9);
    const std::string path = (m_dir / "out.BMP").string();
    ASSERT_EQ(vorlix::image::WriteImageAtomic(path, dib), vorlix::image::WriteError::None);
    Dib back;
    ASSERT_EQ(vorlix::bmp::ReadFile(path, back), vorlix::bmp::BmpError::None);
    EXPECT_EQ(back.bits, dib.bits);
    EXPECT_EQ(back.palette, dib.palette);
}

TEST_F(PictureFiles, WhatCannotBeWrittenLeavesNoFile) {
    using vorlix::image::WriteError;
    const Dib picture = RandomPicture(4, 2, 3);
    Dib colour = picture;
    // A 24-bit picture cannot be written as PNG or PGM.
    colour.bitsPerPixel = 24;
    // Stride() now reflects 24 bits per pixel, so the buffer is resized to match the new depth.
    colour.bits.assign(colour.Stride() * 2, 0);
    Dib broken = picture;
    // Five bytes are fewer than two rows of any stride for a width of 4.
    broken.bits.resize(5);
    const struct {
        const char* name;
        std::string path;
        // A reference, valid because the three pictures outlive the loop.
        const Dib& dib;
        WriteError expected;
        int nErrno;
    } cases[] = {
        {"UnknownExtension", (m_dir / "out.jpg").string(), picture, WriteError::UnknownExtension, 0},
        {"NoExtension", (m_dir / "png").string(), picture, WriteError::UnknownExtension, 0},
        {"DotInTheFolderOnly", (m_dir / "a.png" / "out").string(), picture, WriteError::UnknownExtension, 0},
        {"ColourAsPng", (m_dir / "out.png").string(), colour, WriteError::Unsupported, 0},
        {"ColourAsPgm", (m_dir / "out.pgm").string(), colour, WriteError::Unsupported, 0},
        {"BuffersTooShort", (m_dir / "out.png").string(), broken, WriteError::BadBitmap, 0},
        {"MissingFolder", (m_dir / "missing" / "out.png").string(), picture, WriteError::Io, ENOENT},
        {"FolderAtTheName", m_dir.string() + "/sub.pgm", picture, WriteError::Io, EISDIR},
    };
    // A folder is created where the FolderAtTheName case writes. It is also the single entry every
    // case must leave behind.
    std::filesystem::create_directory(m_dir / "sub.pgm");
    for (const auto& c : cases) {
        // Each case states the errno it expects, with 0 where no system call failed.
        int nErrno = -1;
        EXPECT_EQ(vorlix::image::WriteImageAtomic(c.path, c.dib, &nErrno), c.expected) << c.name;
        EXPECT_EQ(nErrno, c.nErrno) << c.name;
        // After each case the folder must still hold only sub.pgm, with no partial or temporary
        // file.
        EXPECT_EQ(Entries(), std::vector<std::string>{"sub.pgm"}) << c.name;
    }
    EXPECT_STREQ(vorlix::image::WriteErrorGerman(WriteError::UnknownExtension),
                 "Unbekannte Dateiendung: Der Name muss auf .bmp, .png oder .pgm enden.");
}

TEST(PictureText, OneLineEachInBothLanguages) {
    // The kind stays PNG for every case, so each text names PNG where it names a format.
    ReadResult result;
    result.kind = Kind::Png;
    const struct {
        ReadError error;
        std::int64_t nAtByte;
        std::uint64_t nCost;
        const char* german;
        const char* english;
    } cases[] = {
        {ReadError::Damaged, 812, 0, "Die Datei ist beschädigt (bei Byte 812).", "damaged PNG file (at byte 812: crc)"},
        {ReadError::Damaged, -1, 0, "Die Datei ist beschädigt.", "damaged PNG file (crc)"},
        {ReadError::Truncated, 99, 0, "Die Datei ist unvollständig (sie endet nach Byte 99).",
         "PNG file is truncated (it ends after byte 99)"},
        {ReadError::TooLarge, -1, std::uint64_t{3} << 30, "Das Bild ist zu groß für den Arbeitsspeicher (3072 MiB).",
         "image is too large (it would take 3072 MiB)"},
        {ReadError::Unsupported, -1, 0, "Diese Art von PNG-Datei kann Vorlix nicht lesen.", "unsupported PNG variant (crc)"},
        {ReadError::NoPermission, -1, 0, "Keine Leseberechtigung.", "no permission to read the file"},
    };
    for (const auto& c : cases) {
        // Only the fields a case varies are set. The same result object is reused across cases.
        result.error = c.error;
        result.nAtByte = c.nAtByte;
        result.nCost = c.nCost;
        // The detail appears in English only, in parentheses. With -1 as the byte, the "at byte"
        // part is left out in both languages. 3 << 30 bytes is 3072 MiB.
        result.strDetail = "crc";
        EXPECT_EQ(vorlix::image::GermanText(result), c.german);
        EXPECT_EQ(vorlix::image::EnglishText(result), c.english);
    }
    // A BMP keeps the texts the BMP reader has always given.
    result.kind = Kind::Bmp;
    result.error = ReadError::Damaged;
    result.strDetail = "header";
    EXPECT_EQ(vorlix::image::EnglishText(result), "damaged BMP header");
    result.error = ReadError::Truncated;
    result.nAtByte = -1;
    EXPECT_EQ(vorlix::image::EnglishText(result), "BMP file is truncated");
}

} // namespace
