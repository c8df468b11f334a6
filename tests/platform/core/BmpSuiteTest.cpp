// The public BMP suite: good files must show exactly their reference renderings, questionable
// files are read or refused, bad files are refused with a reason or read where nothing about
// them is actually wrong for us. 8-bit files are also checked by the hash of their index plane,
// since the index is what the engine works on.
#include "platform/core/BmpCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using vorlix::Dib;
using vorlix::bmp::BmpError;

// Root folder of the BMP suite, fixed at build time by the VORLIX_BMPSUITE_DIR macro; every bitmap
// path is this plus "/" and a table entry, and every reference is this plus "/html/" and a PNG
// name.
const std::string g_strSuite = VORLIX_BMPSUITE_DIR;

// --- A small SHA-256, enough to check index planes against their published hashes. -----------
std::string Sha256Hex(const std::vector<BYTE>& data) {
    // The 64 round constants of SHA-256, read one per round as k[t] in the compression loop below.
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // Initial hash state; each 64-byte block adds its compressed result into these eight words,
    // and their final values are the digest.
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Works on a copy so the padding can be appended without touching the caller's vector.
    std::vector<BYTE> m = data;
    // Length in bits, taken before padding: "abc" gives 24, an empty vector gives 0.
    const std::uint64_t nBits = static_cast<std::uint64_t>(data.size()) * 8;
    // Padding is one 1 bit (0x80), then zeros up to 8 bytes short of a 64-byte boundary, then the
    // length. For "abc": 3 bytes plus 0x80 make 4, zeros fill to 56, the length fills to 64, so
    // there is one block. An empty input still gets one block.
    m.push_back(0x80);
    while (m.size() % 64 != 56)
        m.push_back(0);
    // Writes the 64-bit length most significant byte first, so m.size() ends as a multiple of 64.
    for (int s = 56; s >= 0; s -= 8)
        m.push_back(static_cast<BYTE>(nBits >> s));
    // Rotate right; n is always between 2 and 25 here, so neither shift is by 32.
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    // Blocks must be processed in order, since each one starts from the h that the previous block
    // left.
    for (std::size_t off = 0; off < m.size(); off += 64) {
        std::array<std::uint32_t, 64> w{};
        // The first 16 schedule words are the block's bytes read big-endian, four to a word.
        for (std::size_t t = 0; t < 16; ++t)
            w[t] = (std::uint32_t{m[off + 4 * t]} << 24) | (std::uint32_t{m[off + 4 * t + 1]} << 16) |
                   (std::uint32_t{m[off + 4 * t + 2]} << 8) | m[off + 4 * t + 3];
        // The other 48 words are mixed from earlier ones; uint32_t arithmetic wraps modulo 2^32,
        // which the algorithm relies on.
        for (std::size_t t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        // v[0] to v[7] are the working variables, starting from the current state.
        auto v = h;
        for (std::size_t t = 0; t < 64; ++t) {
            const std::uint32_t S1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + S1 + ch + k[t] + w[t];
            const std::uint32_t S0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = S0 + maj;
            // Every variable moves one place down, with t1 + t2 as the new first and v[3] + t1 as
            // the new fifth; the brace list is built from the old values before it is assigned.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        // Adds the block's result into the state, again wrapping modulo 2^32.
        for (std::size_t j = 0; j < 8; ++j)
            h[j] += v[j];
    }
    std::string hex;
    char buf[9];
    // Each state word becomes 8 lowercase hex digits, 64 characters in all; buf holds 8 digits and
    // the terminator.
    for (std::uint32_t x : h) {
        std::snprintf(buf, sizeof buf, "%08x", x);
        hex += buf;
    }
    return hex;
}

// The empty message and "abc" both go through the padding path with a single block, so these
// digests check padding and compression before the suite compares index planes with the hash.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string abc = "abc";
    EXPECT_EQ(Sha256Hex(std::vector<BYTE>(abc.begin(), abc.end())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// --- Reference renderings, decoded with libpng to 0xAARRGGBB. ---------------------------------
struct Png {
    int width = 0;
    int height = 0;
    // Row-major from the top row, width * height entries.
    std::vector<std::uint32_t> argb;
};

// Returns false when the file will not open or libpng reports an error; by then out.width and
// out.height may already be set.
bool ReadPng(const std::string& path, Png& out) {
    // fclose runs on every return, including the libpng error path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the structs are freed and the read
    // fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Plain 8-bit RGBA, no gamma or colour management: the references are compared by value.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // The transforms must be applied before the size is read, so that the row buffers below fit
    // the 4-byte layout.
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    std::vector<BYTE> rgba(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // Row pointers into one contiguous buffer, so libpng fills rgba in place, top row first.
    std::vector<png_bytep> rows(static_cast<std::size_t>(out.height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = rgba.data() + r * static_cast<std::size_t>(out.width) * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    // Repacks the RGBA bytes: alpha to bits 24 to 31, red to 16, green to 8, blue to 0. For
    // example R 0x10, G 0x20, B 0x30, A 0xFF gives 0xFF102030.
    out.argb.resize(rgba.size() / 4);
    for (std::size_t i = 0; i < out.argb.size(); ++i)
        out.argb[i] = (std::uint32_t{rgba[4 * i + 3]} << 24) | (std::uint32_t{rgba[4 * i]} << 16) |
                      (std::uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
    return true;
}

// Difference of one 8-bit channel chosen by its shift: 0 blue, 8 green, 16 red, 24 alpha.
int ChannelDiff(std::uint32_t a, std::uint32_t b, int nShift) {
    return std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF));
}

// Compares every pixel; a pixel the reference shows fully transparent is compared by alpha only.
void ExpectMatchesReference(const Dib& dib, const std::string& pngName, int nTolerance) {
    Png ref;
    // These ASSERTs return only from this helper; the calling test goes on but is marked failed.
    ASSERT_TRUE(ReadPng(g_strSuite + "/html/" + pngName, ref)) << pngName;
    ASSERT_EQ(dib.width, ref.width);
    ASSERT_EQ(dib.height, ref.height);
    int nBad = 0;
    for (int r = 0; r < dib.height; ++r) {
        for (int c = 0; c < dib.width; ++c) {
            const std::uint32_t have = dib.PixelArgb(r, c);
            const std::uint32_t want = ref.argb[static_cast<std::size_t>(r) * static_cast<std::size_t>(dib.width) +
                                                static_cast<std::size_t>(c)];
            // With tolerance 1, an opaque reference 0xFF808080 accepts 0xFF818080 but not
            // 0xFF828080.
            int nDiff = ChannelDiff(have, want, 24);
            if ((want >> 24) != 0)
                for (int s : {0, 8, 16})
                    nDiff = std::max(nDiff, ChannelDiff(have, want, s));
            // The && evaluates nBad++ only for a pixel beyond tolerance, so every bad pixel is
            // counted while only the first five are reported.
            if (nDiff > nTolerance && nBad++ < 5)
                ADD_FAILURE() << pngName << " row " << r << " column " << c << ": have " << std::hex
                              << have << ", want " << want;
        }
    }
    EXPECT_EQ(nBad, 0) << "pixels differing from " << pngName;
}

// Takes only the first width bytes of each row and drops the row padding, so the hash does not
// depend on Stride. This reads one byte per pixel, which is why the caller asserts 8 bits first.
std::vector<BYTE> IndexPlane(const Dib& dib) {
    std::vector<BYTE> plane;
    for (int r = 0; r < dib.height; ++r)
        for (int c = 0; c < dib.width; ++c)
            plane.push_back(dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)]);
    return plane;
}

struct SuiteCase {
    const char* file;
    BmpError expected;
    // Entries with a null reference, such as every refused file, skip the pixel comparison.
    const char* reference; // null: no rendering to compare with
    int tolerance;         // per channel; 1 where the reference palette differs by one level
    const char* indexHash; // 8-bit files: SHA-256 of the index plane
};

// Test names may contain only letters, digits and underscores, so "g/pal8-0.bmp" becomes
// "g_pal8_0_bmp". Each table entry must still map to a distinct name.
std::string CaseName(const testing::TestParamInfo<SuiteCase>& info) {
    std::string name;
    for (const char* p = info.param.file; *p != 0; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Shared index-plane hash for the 8-bit files that render as pal8.png, whatever their header
// version, row order or encoding.
constexpr const char* kPal8 = "4482658dab588344ab0d157265b13ab754de1d5ae231b6cace73598b17c6b90c";

// g holds good files, q questionable ones and b bad ones. Every .bmp in those folders must appear
// here, which the last test checks.
const SuiteCase kSuite[] = {
    {"g/pal1.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"g/pal1bg.bmp", BmpError::None, "pal1bg.png", 0, nullptr},
    {"g/pal1wb.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"g/pal4.bmp", BmpError::None, "pal4.png", 0, nullptr},
    {"g/pal4rle.bmp", BmpError::None, "pal4.png", 0, nullptr},
    {"g/pal8-0.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8nonsquare.bmp", BmpError::None, "pal8nonsquare-e.png", 1,
     "71523e33eee5dec609ece45fc4d00b8a9bd398957fa5959ab008c41d4ac438c0"},
    {"g/pal8os2.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8rle.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8topdown.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8v4.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8v5.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"g/pal8w124.bmp", BmpError::None, "pal8w124.png", 1,
     "958c69b5082d6ef07a047ccef9b4d2f1192b434d68c2b4cc9b97c3f07a8d88c6"},
    {"g/pal8w125.bmp", BmpError::None, "pal8w125.png", 1,
     "f160f8b0c35d458af69fb820c48fb7acb1fac5f33f2aba454c1147747e03ba4f"},
    {"g/pal8w126.bmp", BmpError::None, "pal8w126.png", 1,
     "ca964b8c1dd6dff8e8337ab4a8cfa10e0cdf031dcb2492aa9527e35f82e7c1d5"},
    {"g/rgb16-565.bmp", BmpError::None, "rgb16-565.png", 0, nullptr},
    {"g/rgb16-565pal.bmp", BmpError::None, "rgb16-565.png", 0, nullptr},
    {"g/rgb16.bmp", BmpError::None, "rgb16.png", 0, nullptr},
    {"g/rgb24.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"g/rgb24pal.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"g/rgb32.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"g/rgb32bf.bmp", BmpError::None, "rgb24.png", 0, nullptr},

    {"q/pal1p1.bmp", BmpError::None, "pal1p1.png", 0, nullptr},
    {"q/pal2.bmp", BmpError::None, "pal2.png", 0, nullptr},
    {"q/pal4rletrns.bmp", BmpError::None, "pal4rletrns-0.png", 0, nullptr},
    {"q/pal8offs.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"q/pal8os2sp.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"q/pal8os2v2-16.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"q/pal8os2v2.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"q/pal8oversizepal.bmp", BmpError::None, "pal8.png", 1, kPal8},
    {"q/pal8rletrns.bmp", BmpError::None, "pal8rletrns-0.png", 1,
     "ace6691eb1b4f4fb1d6221523f9d25cadb6135f16386f7fc12c5e868659df01e"},
    {"q/rgb16-231.bmp", BmpError::None, "rgb16-231.png", 0, nullptr},
    {"q/rgb24jpeg.bmp", BmpError::Unsupported, nullptr, 0, nullptr},
    {"q/rgb24largepal.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgb24lprof.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgb24png.bmp", BmpError::Unsupported, nullptr, 0, nullptr},
    {"q/rgb24prof.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgb32-111110.bmp", BmpError::None, "rgb24.png", 1, nullptr},
    {"q/rgb32bf-xbgr.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgb32fakealpha.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgb32h52.bmp", BmpError::None, "rgb24.png", 0, nullptr},
    {"q/rgba16-4444.bmp", BmpError::None, "rgba16-4444.png", 0, nullptr},
    {"q/rgba32.bmp", BmpError::None, "rgba32.png", 0, nullptr},
    {"q/rgba32abf.bmp", BmpError::None, "rgba32.png", 0, nullptr},
    {"q/rgba32h56.bmp", BmpError::None, "rgba32.png", 0, nullptr},

    // Header fields that only describe the file (density, file size, image size) and an
    // impossible ClrUsed (the table still ends where the pixels start) do not stop a reader.
    {"b/badbitssize.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"b/baddens1.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"b/baddens2.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"b/badfilesize.bmp", BmpError::None, "pal1.png", 0, nullptr},
    {"b/badpalettesize.bmp", BmpError::None, "pal8.png", 1, kPal8},
    // Indices beyond the 101-entry table are still grey levels.
    {"b/pal8badindex.bmp", BmpError::None, nullptr, 0,
     "7e83f179b63ef4fc1feca0a24996b0a08f1f3f857fa24d9e037adac783fb4bb0"},
    {"b/badbitcount.bmp", BmpError::BadHeader, nullptr, 0, nullptr},
    {"b/badheadersize.bmp", BmpError::BadHeader, nullptr, 0, nullptr},
    {"b/badplanes.bmp", BmpError::BadHeader, nullptr, 0, nullptr},
    {"b/badrle.bmp", BmpError::BadPixelData, nullptr, 0, nullptr},
    {"b/badwidth.bmp", BmpError::BadHeader, nullptr, 0, nullptr},
    {"b/reallybig.bmp", BmpError::TooLarge, nullptr, 0, nullptr},
    {"b/rletopdown.bmp", BmpError::BadHeader, nullptr, 0, nullptr},
    {"b/shortfile.bmp", BmpError::Truncated, nullptr, 0, nullptr},
};

// gtest prints a failing parameter as its file path instead of the struct's bytes.
void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.file; }

class BmpSuite : public testing::TestWithParam<SuiteCase> {};

TEST_P(BmpSuite, ReadsOrRefusesAsExpected) {
    const SuiteCase& c = GetParam();
    Dib dib;
    // Prints the text of the expected error, so a mismatch names the reason the table wanted.
    ASSERT_EQ(vorlix::bmp::ReadFile(g_strSuite + "/" + c.file, dib), c.expected)
        << vorlix::bmp::BmpErrorText(c.expected);
    if (c.expected != BmpError::None) {
        EXPECT_TRUE(dib.bits.empty()) << "a refused file leaves the output alone";
        return;
    }
    // Even a file with no reference must fill exactly height rows of Stride bytes.
    ASSERT_EQ(dib.bits.size(), dib.Stride() * static_cast<std::size_t>(dib.height));
    if (c.reference != nullptr)
        ExpectMatchesReference(dib, c.reference, c.tolerance);
    if (c.indexHash != nullptr) {
        // The hash is only meaningful for one index byte per pixel, so the depth is asserted
        // first.
        ASSERT_EQ(dib.bitsPerPixel, 8);
        EXPECT_EQ(Sha256Hex(IndexPlane(dib)), c.indexHash);
    }
}

// One test per kSuite entry, named by CaseName under the Files prefix.
INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(kSuite), CaseName);

// An unlisted .bmp fails its own EXPECT_TRUE. A listed file that is missing from the folders makes
// the file count fall short of the number of distinct table entries.
TEST(BmpSuiteFiles, EveryFileInTheSuiteIsInTheTable) {
    std::set<std::string> listed;
    for (const SuiteCase& c : kSuite)
        listed.insert(c.file);
    std::size_t nFiles = 0;
    for (const char* folder : {"g", "q", "b"}) {
        // directory_iterator throws when a folder is missing, and gtest reports the exception as a
        // failure of this test.
        for (const auto& entry : std::filesystem::directory_iterator(g_strSuite + "/" + folder)) {
            // The extension test is case-sensitive, so only files ending in lowercase ".bmp" are
            // counted; PNG references and other files are skipped.
            if (entry.path().extension() != ".bmp")
                continue;
            ++nFiles;
            EXPECT_TRUE(listed.count(std::string(folder) + "/" + entry.path().filename().string()))
                << entry.path();
        }
    }
    EXPECT_EQ(nFiles, listed.size());
}

} // namespace
