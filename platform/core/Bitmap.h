#pragma once
// The bitmap object and the image loader, in place of the platform's GDI bitmap calls.

#include "platform/core/Dib.h"
#include "platform/core/Types.h"

#include <string>

using HBITMAP = vorlix::Dib*;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Loads a bitmap file (fuLoad must hold LR_LOADFROMFILE) and returns a new bitmap that the caller
// owns, or null. The bitmap keeps the file's own size, depth and colour table; cx and cy are
// ignored. After a failure LoadImageLastError() says why, in one line.
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR lpszName, UINT uType, int cx, int cy, UINT fuLoad);
const std::string& LoadImageLastError();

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
