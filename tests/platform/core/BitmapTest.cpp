#include "platform/core/Bitmap.h"

#include "BmpFixtures.h"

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
