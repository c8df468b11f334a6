#pragma once
// The bitmap object and the image loader, in place of the platform's GDI bitmap calls.

#include "platform/core/BmpCodec.h"
#include "platform/core/Dib.h"
#include "platform/core/ImageFile.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

using HBITMAP = vorlix::Dib*;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Loads a picture file (fuLoad must hold LR_LOADFROMFILE) of any kind vorlix::image reads (BMP,
// PNG, JPEG, TIFF, PGM/PPM) and returns a new 8-bit bitmap that the caller owns, or null: an
// 8-bit BMP as it is (its own size and colour table), every other file as grey levels by the
// rule of GreyRule.h with a table of 256 greys. cx and cy are ignored. A picture beyond the
// workbench's limits (vorlix::LoadImageAdmits) is refused from its headers, before its pixels
// are read. After a failure LoadImageLastError() says why, in one line of English; after any
// call LoadImageLastResult() holds the whole answer (kind, reason, whether colour was turned
// into grey), and vorlix::image::GermanText of it is the line the workbench shows.
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR lpszName, UINT uType, int cx, int cy, UINT fuLoad);
const std::string& LoadImageLastError();
const vorlix::image::ReadResult& LoadImageLastResult();

namespace vorlix {

// The workbench's limits. Any picture whose cost is at most g_nLoadAlwaysBytes opens, whatever
// its file's size: compressed data legitimately expands a hundredfold (a 12-megapixel photo of
// 1.3 MB costs 84 MiB) and that much memory is there on any machine the workbench runs on. Above
// it the cost may be at most g_nLoadBytesPerFileByte times the file's size, and never more than
// g_nLoadMaxBytes, so that a few crafted bytes cannot make it take a gigabyte. Where the file
// itself proves that it cannot hold the picture (uncompressed rows longer than the file, more
// pixels than its compressed data can expand to) the reader refuses it before allocating,
// whatever these limits say.
inline constexpr std::uint64_t g_nLoadAlwaysBytes = std::uint64_t{512} << 20;
inline constexpr std::uint64_t g_nLoadBytesPerFileByte = 64;
inline constexpr std::uint64_t g_nLoadMaxBytes = std::uint64_t{1} << 30;

// The bytes the workbench takes for a picture with these headers: the 8-bit picture's scan
// lines, what the reader takes besides while it decodes (header.nDecoderBytes: the file's pixels
// at their own depth, the library's rows and buffers, a JPEG's whole file), the working image
// (three planes of RowStrideFor(width) bytes a row, PlaneLayout.h), the two copies it is built
// from (the scan lines, the packed pixel rows), and the copy of the picture as loaded that the
// first command keeps for "Vorher" and "Differenz".
std::uint64_t LoadImageCost(const image::Header& header);

// The most bytes the workbench takes for a picture from a file of this size: g_nLoadAlwaysBytes,
// more up to g_nLoadMaxBytes for a file of more than a 64th of that.
std::uint64_t LoadImageLimit(const image::Header& header);

// ReadError::None when the workbench opens a picture with these headers, ReadError::TooLarge
// when its cost is beyond its limit.
image::ReadError LoadImageAdmits(const image::Header& header);

// Reads a picture file as LoadImage does, into out, under the workbench's limits; a refusal for
// its size carries its cost and its limit (nCost, nLimit). vorlix-cli reads its INPUT through this, so that the tool and
// the workbench turn one file into the same pixels.
image::ReadResult LoadPicture(const std::string& path, Dib& out);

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
