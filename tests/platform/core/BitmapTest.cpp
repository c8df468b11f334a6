#include "platform/core/Bitmap.h"

#include "AllocationProbe.h"
#include "BmpFixtures.h"
#include "HostileBmp.h"
#include "HostileImages.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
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

TEST_F(BitmapFiles, LoadImageTurnsAColourPictureIntoGrey) {
    vorlix::test::PngLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.colourType = PNG_COLOR_TYPE_RGB;
    layout.samples = {255, 0, 0, 0, 0, 255}; // red, blue
    const std::string path = Write("farbe.png", vorlix::test::MakePng(layout));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))))
        << LoadImageLastError();
    BITMAP bm;
    ASSERT_NE(bitmap.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(static_cast<const BYTE*>(bm.bmBits)[0], 76);
    EXPECT_EQ(static_cast<const BYTE*>(bm.bmBits)[1], 29);
    EXPECT_EQ(bitmap.GetSafeHandle()->palette.size(), 256u);
    const vorlix::image::ReadResult& result = LoadImageLastResult();
    EXPECT_EQ(result.error, vorlix::image::ReadError::None);
    EXPECT_EQ(result.kind, vorlix::image::Kind::Png);
    EXPECT_TRUE(result.bFromColour);
}

TEST_F(BitmapFiles, LoadImageFailureKeepsItsGermanReason) {
    const std::string path = Write("kaputt.pgm", {'P', '5', '\n', '2', ' ', '1', '\n', '9', '\n', 1, 10});
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageLastError(), "damaged PGM/PPM file (at byte 10: sample above maxval)");
    EXPECT_EQ(vorlix::image::GermanText(LoadImageLastResult()), "Die Datei ist beschädigt (bei Byte 10).");
    EXPECT_EQ(LoadImageLastResult().kind, vorlix::image::Kind::Pnm);
}

TEST_F(BitmapFiles, HostileFilesAreRefusedFromTheirHeaders) {
    std::vector<vorlix::test::HostileBmp> files = vorlix::test::HostileBmps();
    for (vorlix::test::HostileBmp& file : vorlix::test::HostileImages())
        files.push_back(std::move(file));
    for (const vorlix::test::HostileBmp& bmp : files) {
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
        EXPECT_EQ(LoadImageLastResult().error, vorlix::image::ReadError::TooLarge);
        EXPECT_LT(nLargest, 64u << 10) << "nothing of the image's size is allocated";
    }
}

// Whatever the reader reads opens, as the picture reader gives it: no file of the suite is near
// the limits.
TEST_F(BitmapFiles, EverySuiteFileTheReaderReadsOpens) {
    for (const char* folder : {"g", "q", "b"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORLIX_BMPSUITE_DIR) + "/" + folder)) {
            SCOPED_TRACE(entry.path().string());
            vorlix::Dib dib;
            const bool bReads = vorlix::image::ReadGrey(entry.path().string(), dib).error == vorlix::image::ReadError::None;
            CBitmap bitmap;
            bitmap.Attach(static_cast<HBITMAP>(
                LoadImage(nullptr, entry.path().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
            ASSERT_EQ(bitmap.GetSafeHandle() != nullptr, bReads) << LoadImageLastError();
            if (bReads) {
                EXPECT_EQ(bitmap.GetSafeHandle()->bits, dib.bits);
                EXPECT_EQ(bitmap.GetSafeHandle()->bitsPerPixel, 8);
            }
        }
    }
}

struct LimitCase {
    const char* name;
    std::int32_t width, height;
    std::uint64_t nDecoderBytes;
    std::uint64_t nFileSize;
    bool bOpens;
};

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Costs per pixel: the 8-bit picture 1 (rows padded to 4 bytes), the working image 3 (rows of at
// least 1200 bytes), the two copies it is built from 2, and what the reader takes besides.
const LimitCase kLimits[] = {
    // 9504 x 6336 at 24 bits: 60 M pixels of 7 bytes and 181 MB of the file's own pixels.
    {"Bmp61MegapixelsRgb24", 9504, 6336, 9504ull * 3 * 6336, 9504ull * 3 * 6336 + 54, true},
    // A 12-megapixel JPEG of 3 MB: the file held, 4:2:0 rows, a pointer per row.
    {"Jpeg12MegapixelsOf3MB", 4032, 3024, kMiB + 3 * kMiB + 4 * 3 * 4032 * 16 + 8 * 3024, 3 * kMiB, true},
    // The same photo at quality 85 in 1.3 MB: 84 MiB, 64 times the file's size.
    {"Jpeg12MegapixelsOf1_3MB", 4032, 3024, kMiB + 1300000 + 4 * 3 * 4032 * 16 + 8 * 3024, 1300000, true},
    // The same as a progressive file: its coefficients, 3 bytes a pixel, besides.
    {"ProgressiveJpeg12MegapixelsOf3MB", 4032, 3024, kMiB + 3 * kMiB + 3ull * 4032 * 3024, 3 * kMiB, true},
    {"Pal8FullWidth10000Rows", 1200, 10000, 0, 54 + 1024 + 1200ull * 10000, true},
    // A strip one pixel wide costs 3613 bytes a row (a working-image row is 3 x 1200 bytes).
    {"Pal8StripUnder512MiB", 1, 140000, 0, 54 + 4 * 140000, true},
    {"Pal8StripOver512MiB", 1, 150000, 0, 54 + 4 * 150000, false},
    // 2048 x 37449 x 7 bytes is just under 512 MiB whatever the file.
    {"PngAt512MiB", 2048, 37449, 0, 100, true},
    {"PngJustOver512MiB", 2048, 37450, 0, 100, false},
    // 64 MiB of file backs 4 GiB, so the 1 GiB cap decides: 1200 x 127826 x 7 bytes.
    {"Pgm1200WideAt1GiB", 1200, 127826, 0, 64 * kMiB, true},
    {"Pgm1200WideBeyond1GiB", 1200, 127827, 0, 64 * kMiB, false},
    // Beyond 512 MiB a 64th of the cost must be in the file: 2048 x 65536 x 7 bytes, 896 MiB.
    {"AtSixtyFourTimesItsFile", 2048, 65536, 0, 2048ull * 65536 * 7 / 64, true},
    {"JustBeyondSixtyFourTimes", 2048, 65536, 0, 2048ull * 65536 * 7 / 64 - 1, false},
    {"DecoderBytesCount", 1024, 1024, 1020 * kMiB, 1020 * kMiB, false},
    {"LargestHeaderDoesNotWrapAround", 0x7FFFFFFF, 0x7FFFFFFF, ~std::uint64_t{0}, 60, false},
};

TEST(LoadImageLimits, RealPicturesOpenSmallFilesCannotCostMuch) {
    for (const LimitCase& c : kLimits) {
        const vorlix::image::Header header{vorlix::image::Kind::Png, c.width, c.height, c.nDecoderBytes, c.nFileSize};
        EXPECT_EQ(vorlix::LoadImageAdmits(header) == vorlix::image::ReadError::None, c.bOpens)
            << c.name << ": costs " << vorlix::LoadImageCost(header) << " bytes";
    }
}

// A phone's photo: 4032 x 3024 at JPEG quality 85 in about 1.3 MB, a hundredth of what it takes
// when opened, opens; so it would not have under a limit of 64 times its file's size.
TEST_F(BitmapFiles, TwelveMegapixelPhotoAtQuality85Opens) {
    constexpr int kWidth = 4032;
    constexpr int kHeight = 3024;
    // Broad shading, a few shapes and a little noise: what a photo of a room or a street has.
    std::mt19937 rng(85);
    std::uniform_int_distribution<int> noise(-8, 8);
    std::vector<BYTE> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const bool bWindow = r > 600 && r < 1500 && c > 900 && c < 2100;
            const bool bDoor = r > 1200 && c > 2800 && c < 3400;
            const int base[3] = {bWindow ? 220 : 90 + c / 40, bDoor ? 60 : 80 + r / 30, bWindow ? 230 : 70 + (r + c) / 80};
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<std::size_t>(r) * kWidth + static_cast<std::size_t>(c)) * 3 + static_cast<std::size_t>(k)] =
                    static_cast<BYTE>(std::clamp(base[k] + noise(rng), 0, 255));
        }
    const std::vector<BYTE> jpeg = vorlix::test::MakeJpeg(rgb, kWidth, kHeight, TJPF_RGB, TJSAMP_420, 85);
    ASSERT_GT(jpeg.size(), 1000000u);
    ASSERT_LT(jpeg.size(), 1600000u);
    const std::string path = Write("handyfoto.jpg", jpeg);

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(static_cast<HBITMAP>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION))))
        << LoadImageLastError();
    EXPECT_EQ(bitmap.GetSafeHandle()->width, kWidth);
    EXPECT_EQ(bitmap.GetSafeHandle()->height, kHeight);
    const vorlix::image::Header& header = LoadImageLastResult().header;
    EXPECT_GT(vorlix::LoadImageCost(header), 64 * jpeg.size()) << "a hundredfold expansion is an ordinary photo's";
    EXPECT_LE(vorlix::LoadImageCost(header), vorlix::g_nLoadAlwaysBytes);
}

// Beyond the limit the reason names both what the picture would take and the limit, in German for
// the workbench and in English for vorlix-cli.
TEST_F(BitmapFiles, RefusalForSizeNamesTheCostAndTheLimit) {
    // 12000 x 20000 from 84 bytes: 1.6 GB, beyond 512 MiB and not backed by the file.
    const std::string path = Write("riesig.png", vorlix::test::HostilePng(12000, 20000, 8, 0, 0));
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    const vorlix::image::ReadResult& result = LoadImageLastResult();
    ASSERT_EQ(result.error, vorlix::image::ReadError::TooLarge);
    const std::uint64_t nCost = vorlix::LoadImageCost(result.header);
    const std::string strCost = std::to_string((nCost + (1u << 20) - 1) >> 20);
    EXPECT_EQ(vorlix::image::GermanText(result), "Das Bild ist zu groß für den Arbeitsspeicher, den Vorlix einem Bild gibt: "
                                                 "Es bräuchte " + strCost + " MiB, die Grenze ist 512 MiB.");
    EXPECT_EQ(LoadImageLastError(), "image is too large (it would take " + strCost + " MiB of memory, the limit is 512 MiB)");
}

// Under the limit a file that cannot hold its picture is still refused before the picture is
// allocated: uncompressed rows longer than the file, or more than deflate can make of its bytes.
TEST_F(BitmapFiles, FileThatCannotHoldItsPictureIsRefusedBeforeAllocating) {
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"pgm-4000x4000.pgm", [] { const std::string t = "P5\n4000 4000\n255\n" + std::string(4000, 'x');
                                   return std::vector<BYTE>(t.begin(), t.end()); }()},
        {"plain-pgm-4000x4000.pgm", [] { std::string t = "P2\n4000 4000\n255\n";
                                         for (int i = 0; i < 1000; ++i) t += "1 ";
                                         return std::vector<BYTE>(t.begin(), t.end()); }()},
        {"png-8000x8000.png", vorlix::test::HostilePng(8000, 8000, 8, 0, 0)},
        {"tiff-4000x4000.tif", vorlix::test::HostileTiff({{256, 4, 4000}, {257, 4, 4000}, {258, 3, 8}, {259, 3, 1},
                                                          {262, 3, 1}, {273, 4, 8}, {277, 3, 1}, {278, 4, 4000},
                                                          {279, 4, 16000000}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        vorlix::test::StartAllocationTracking();
        const HANDLE h = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        const std::size_t nLargest = vorlix::test::StopAllocationTracking();
        EXPECT_EQ(h, nullptr);
        delete static_cast<HBITMAP>(h);
        EXPECT_EQ(LoadImageLastResult().error, vorlix::image::ReadError::Truncated) << LoadImageLastError();
        EXPECT_LE(vorlix::LoadImageCost(LoadImageLastResult().header), vorlix::g_nLoadAlwaysBytes) << "admitted by size";
        EXPECT_LT(nLargest, 64u << 10) << "nothing of the picture's size is allocated";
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
