#pragma once
// The bitmap object and the image loader, in place of the platform's GDI bitmap calls.

#include "platform/core/BmpCodec.h"
#include "platform/core/Dib.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

using HBITMAP = vorlix::Dib*;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Loads a bitmap file (fuLoad must hold LR_LOADFROMFILE) and returns a new bitmap that the caller
// owns, or null. The bitmap keeps the file's own size, depth and colour table; cx and cy are
// ignored. A bitmap beyond the workbench's limits (vorlix::LoadImageAdmits) is refused from its
// headers, before its pixels are read. After a failure LoadImageLastError() says why, in one line.
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR lpszName, UINT uType, int cx, int cy, UINT fuLoad);
const std::string& LoadImageLastError();

namespace vorlix {

// The workbench's limits. Any bitmap whose cost is at most g_nLoadAlwaysBytes opens; above that
// its cost may be at most g_nLoadBytesPerFileByte times its file's size, and never more than
// g_nLoadMaxBytes. So a small file cannot make the workbench take much memory: a run-length file
// of a few dozen bytes can describe a 16384 x 16384 picture, and an 8-bit strip one pixel wide
// costs 900 times its file (a working image row is 3 x 1200 bytes, a file row 4). Real bitmaps
// cost a few times their file at most (a 1-bit scan 33 times, on the screen in 32 bits): a
// 61-megapixel 24-bit photo costs 422 MB, a 600 dpi A4 scan in 1 bit 143 MB, and every file of
// the public BMP suite less than 1 MB.
inline constexpr std::uint64_t g_nLoadAlwaysBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t g_nLoadBytesPerFileByte = 64;
inline constexpr std::uint64_t g_nLoadMaxBytes = std::uint64_t{1} << 30;

// The bytes the workbench takes for a bitmap: the bitmap itself; for a depth other than 8 the
// 32-bit copy that is drawn on the screen (8-bit bitmaps are drawn from their own bits); for an
// 8-bit bitmap at most 1200 pixels wide the working image (three planes of 1200 bytes a row), the
// two copies it is built from (the scan lines, the packed pixel rows), and the copy of the scan
// lines as loaded that the first command keeps for "Vorher" and "Differenz".
std::uint64_t LoadImageCost(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitsPerPixel);

// BmpError::None when the workbench opens a bitmap with these headers, BmpError::TooLarge when
// its cost is beyond the limits above.
bmp::BmpError LoadImageAdmits(const bmp::Header& header);

} // namespace vorlix

// Owns at most one bitmap and deletes it when it goes.
class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Takes ownership of hBitmap. FALSE for a null handle or when a bitmap is held already.
    BOOL Attach(HBITMAP hBitmap);
    // Gives up ownership and returns the handle.
    HBITMAP Detach();
    // Deletes the bitmap held; FALSE when there was none.
    BOOL DeleteObject();

    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }

    // Fills the description; returns sizeof(BITMAP), or 0 when no bitmap is held.
    int GetBitmap(BITMAP* pBitMap) const;
    // Copies up to dwCount bytes of the scan lines, top line first, each bmWidthBytes long.
    // Returns the number of bytes copied.
    DWORD GetBitmapBits(DWORD dwCount, void* lpBits) const;
    // Sets up to dwCount bytes of the scan lines from lpBits, same layout. Returns bytes taken.
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);

private:
    HBITMAP m_hObject = nullptr;
};
