#include "platform/core/Bitmap.h"

#include "AllocationProbe.h"
#include "BmpFixtures.h"
#include "HostileBmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class BitmapFiles : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("vorlix-bitmap-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const char* name, const std::vector<BYTE>& bytes) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_dir;
};

TEST_F(BitmapFiles, LoadImageKeepsTheFilesSizeDepthAndTable) {
    const std::string path = Write("pal8.bmp", vorlix::test::Pal8Fixture());
    HANDLE h = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(h, nullptr) << LoadImageLastError();
    EXPECT_TRUE(LoadImageLastError().empty());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(static_cast<HBITMAP>(h)));
    BITMAP bm;
    ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    ASSERT_NE(bm.bmBits, nullptr);
    EXPECT_EQ(static_cast<const BYTE*>(bm.bmBits)[2], 250) << "bmBits starts at the top scan line";
    EXPECT_EQ(bitmap.GetSafeHandle()->palette.size(), 4u);
}

TEST_F(BitmapFiles, LoadImageFailuresGiveNullAndAReason) {
    const std::string notBmp = Write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
    std::vector<BYTE> shortFile = vorlix::test::Pal8Fixture();
    shortFile.resize(60);
    const std::string truncated = Write("short.bmp", shortFile);
    const std::string good = Write("good.bmp", vorlix::test::Pal8Fixture());
    const struct {
        const char* name;
        std::string path;
        UINT uType;
        UINT fuLoad;
    } cases[] = {
        {"NotABitmap", notBmp, IMAGE_BITMAP, LR_LOADFROMFILE},
        {"Truncated", truncated, IMAGE_BITMAP, LR_LOADFROMFILE},
        {"Missing", (m_dir / "absent.bmp").string(), IMAGE_BITMAP, LR_LOADFROMFILE},
        {"NotFromFile", good, IMAGE_BITMAP, LR_CREATEDIBSECTION},
        {"NotABitmapType", good, 1, LR_LOADFROMFILE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadImage(nullptr, c.path.c_str(), c.uType, 0, 0, c.fuLoad), nullptr) << c.name;
        EXPECT_FALSE(LoadImageLastError().empty()) << c.name;
        EXPECT_EQ(LoadImageLastError().find('\n'), std::string::npos) << c.name;
    }
    EXPECT_EQ(LoadImage(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(BitmapFiles, HostileFilesAreRefusedFromTheirHeaders) {
    for (const vorlix::test::HostileBmp& bmp : vorlix::test::HostileBmps()) {
        SCOPED_TRACE(bmp.name + ": " + bmp.what);
        const std::string path = vorlix::test::WriteHostileBmp(m_dir.string(), bmp);
        ASSERT_FALSE(path.empty());
        vorlix::test::StartAllocationTracking();
        const HANDLE h = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                   LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION);
        const std::size_t nLargest = vorlix::test::StopAllocationTracking();
        EXPECT_EQ(h, nullptr);
        delete static_cast<HBITMAP>(h);
        EXPECT_EQ(LoadImageLastError().rfind("image is too large", 0), 0u) << LoadImageLastError();
        EXPECT_LT(nLargest, 64u << 10) << "nothing of the image's size is allocated";
    }
}

// Whatever the reader reads opens, at its own size and depth: no file of the suite is near the
// limits.
TEST_F(BitmapFiles, EverySuiteFileTheReaderReadsOpens) {
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORLIX_BMPSUITE_DIR) + "/" + folder)) {
            SCOPED_TRACE(entry.path().string());
            vorlix::Dib dib;
            const bool bReads = vorlix::bmp::ReadFile(entry.path().string(), dib) == vorlix::bmp::BmpError::None;
            CBitmap bitmap;
            bitmap.Attach(static_cast<HBITMAP>(
                LoadImage(nullptr, entry.path().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
            ASSERT_EQ(bitmap.GetSafeHandle() != nullptr, bReads) << LoadImageLastError();
            if (bReads) {
                EXPECT_EQ(bitmap.GetSafeHandle()->bits, dib.bits);
            }
        }
    }
}

struct LimitCase {
    const char* name;
    std::int32_t width, height;
    std::uint16_t bpp;
    bool bRunLength;
    std::uint64_t nFileSize; // 0: uncompressed, exactly its scan lines
    bool bOpens;
};

std::uint64_t UncompressedSize(const LimitCase& c) {
    return 54 + vorlix::Dib::StrideFor(c.width, c.bpp) * static_cast<std::uint64_t>(c.height);
}

// 2048 x 32768 at 8 bits (wider than a working image): exactly g_nLoadAlwaysBytes.
constexpr std::uint64_t kAlways = vorlix::g_nLoadAlwaysBytes;

const LimitCase kLimits[] = {
    {"Photo61MegapixelsRgb24", 9504, 6336, 24, false, 0, true},
    {"Photo50MegapixelsRgb32", 8688, 5792, 32, false, 0, true},
    {"ScanA4At600DpiOneBit", 4960, 7016, 1, false, 0, true},
    {"Pal8FullWidth10000Rows", 1200, 10000, 8, false, 0, true},
    {"Rle8PageOfText", 1200, 1600, 8, true, 20000, true},
    {"Pal8StripUnderTheFloor", 1, 18000, 8, false, 0, true},
    {"Pal8StripOverTheFloor", 1, 19000, 8, false, 0, false},
    {"Rle8AtTheFloor", 2048, 32768, 8, true, 60, true},
    {"Rle8JustOverTheFloor", 2048, 32769, 8, true, 60, false},
    {"Rle8AtSixtyFourTimesItsFile", 2048, 65536, 8, true, 2 * kAlways / 64, true},
    {"Rle8JustBeyondSixtyFourTimes", 2048, 65536, 8, true, 2 * kAlways / 64 - 1, false},
    // 8400 bytes a row: the scan lines, the working image's three planes, their two copies and
    // the scan lines as loaded.
    {"Pal8FullWidthAt1GiB", 1200, 127826, 8, false, 0, true},
    {"Pal8FullWidthBeyond1GiB", 1200, 127827, 8, false, 0, false},
    {"LargestHeaderDoesNotWrapAround", 0x7FFFFFFF, 0x7FFFFFFF, 32, true, 60, false},
};

TEST(LoadImageLimits, RealBitmapsOpenSmallFilesCannotCostMuch) {
    for (const LimitCase& c : kLimits) {
        const vorlix::bmp::Header header{c.width, c.height, c.bpp, c.bRunLength,
                                         c.nFileSize != 0 ? c.nFileSize : UncompressedSize(c)};
        EXPECT_EQ(vorlix::LoadImageAdmits(header) == vorlix::bmp::BmpError::None, c.bOpens)
            << c.name << ": costs " << vorlix::LoadImageCost(c.width, c.height, c.bpp) << " bytes";
    }
}

vorlix::Dib* NewDib(int nWidth, int nHeight) {
    auto* pDib = new vorlix::Dib;
    pDib->width = nWidth;
    pDib->height = nHeight;
    pDib->bitsPerPixel = 8;
    pDib->bits.assign(pDib->Stride() * static_cast<std::size_t>(nHeight), 0);
    return pDib;
}

TEST(CBitmapObject, OwnsExactlyOneBitmap) {
    CBitmap bitmap;
    BITMAP bm;
    EXPECT_EQ(bitmap.GetBitmap(&bm), 0);
    EXPECT_FALSE(bitmap.DeleteObject());
    EXPECT_FALSE(bitmap.Attach(nullptr));
    vorlix::Dib* pFirst = NewDib(2, 2);
    ASSERT_TRUE(bitmap.Attach(pFirst));
    vorlix::Dib* pSecond = NewDib(3, 3);
    EXPECT_FALSE(bitmap.Attach(pSecond)) << "a second bitmap is not taken while one is held";
    EXPECT_EQ(bitmap.GetSafeHandle(), pFirst);
    EXPECT_EQ(bitmap.Detach(), pFirst);
    EXPECT_EQ(static_cast<HBITMAP>(bitmap), nullptr);
    delete pFirst;
    ASSERT_TRUE(bitmap.Attach(pSecond));
    EXPECT_TRUE(bitmap.DeleteObject());
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    bitmap.Attach(NewDib(1, 1)); // released by the destructor (leak check under ASan)
}

TEST(CBitmapObject, BitsCopyTopLineFirstWithPaddingAndNeverPastTheImage) {
    // 5 x 3 at 8 bits: scan lines of 8 bytes, 3 of them padding.
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(NewDib(5, 3)));
    std::vector<BYTE> lines(24);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = static_cast<BYTE>(i + 1);
    EXPECT_EQ(bitmap.SetBitmapBits(static_cast<DWORD>(lines.size()), lines.data()), 24u);
    EXPECT_EQ(bitmap.GetSafeHandle()->PixelArgb(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.GetSafeHandle()->bits[8], 9) << "row 1 starts after a full padded scan line";

    // A larger count copies only the image; the rest of the caller's buffer is not touched.
    std::vector<BYTE> out(40, 0xEE);
    EXPECT_EQ(bitmap.GetBitmapBits(static_cast<DWORD>(out.size()), out.data()), 24u);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), out.begin())) << "padding bytes travel too";
    EXPECT_EQ(out[24], 0xEE);

    // A smaller count stops there, in both directions.
    std::vector<BYTE> part(10, 0);
    EXPECT_EQ(bitmap.GetBitmapBits(10, part.data()), 10u);
    EXPECT_EQ(part[9], 10);
    const std::vector<BYTE> ones(10, 1);
    EXPECT_EQ(bitmap.SetBitmapBits(5, ones.data()), 5u);
    EXPECT_EQ(bitmap.GetSafeHandle()->bits[4], 1);
    EXPECT_EQ(bitmap.GetSafeHandle()->bits[5], 6);

    CBitmap empty;
    EXPECT_EQ(empty.GetBitmapBits(10, part.data()), 0u);
    EXPECT_EQ(empty.SetBitmapBits(10, part.data()), 0u);
}

} // namespace
