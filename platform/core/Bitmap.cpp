/*
 * Loads greyscale pictures into heap Dib objects behind the Win32-shaped LoadImage and CBitmap.
 * Before decoding, ReadGrey asks LoadImageAdmits whether the header's estimated memory cost
 * (LoadImageCost) fits a limit that grows with the file's size (LoadImageLimit). Each call to
 * LoadImage resets, then stores, its thread's result and English error text for
 * LoadImageLastResult and LoadImageLastError. A CBitmap owns the Dib it holds and deletes it in
 * DeleteObject and on destruction.
 */
#include "platform/core/Bitmap.h"

#include "platform/core/PlaneLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// The last load's answer, per thread as the platform's own last-error value is.
vorlix::image::ReadResult& LastResult() {
    static thread_local vorlix::image::ReadResult s_result;
    return s_result;
}

std::string& LastError() {
    static thread_local std::string s_strError;
    return s_strError;
}

} // namespace

namespace vorlix {

// Adds one 8-bit scan-line copy as decoded, the decoder's own bytes, the planes, a further
// scan-line copy, one byte per pixel and the kept copy; a non-positive width or height costs 0.
std::uint64_t LoadImageCost(const image::Header& header) {
    if (header.width <= 0 || header.height <= 0)
        return 0;
    const auto w = static_cast<std::uint64_t>(header.width);
    const auto h = static_cast<std::uint64_t>(header.height);
    // Far beyond any limit; below it no product here overflows.
    constexpr std::uint64_t nFar = std::uint64_t{1} << 40;
    // Anything this large returns the maximum, which no limit admits.
    if (w * h > nFar || header.nDecoderBytes > nFar)
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t nScanLines = static_cast<std::uint64_t>(Dib::StrideFor(header.width, 8)) * h;
    const auto nPlanes = static_cast<std::uint64_t>(g_nPlaneCount * RowStrideFor(header.width)) * h;
    // The last nScanLines: the copy of the picture as loaded that the first command keeps for
    // "Vorher" and "Differenz".
    return nScanLines + header.nDecoderBytes + nPlanes + nScanLines + w * h + nScanLines;
}

// The file size times g_nLoadBytesPerFileByte, raised to at least g_nLoadAlwaysBytes and cut to at
// most g_nLoadMaxBytes; the division test caps the product before it could overflow.
std::uint64_t LoadImageLimit(const image::Header& header) {
    const std::uint64_t nBacked = header.nFileSize > g_nLoadMaxBytes / g_nLoadBytesPerFileByte
        ? g_nLoadMaxBytes
        : header.nFileSize * g_nLoadBytesPerFileByte;
    return std::min(g_nLoadMaxBytes, std::max(g_nLoadAlwaysBytes, nBacked));
}

image::ReadError LoadImageAdmits(const image::Header& header) {
    return LoadImageCost(header) <= LoadImageLimit(header) ? image::ReadError::None : image::ReadError::TooLarge;
}

image::ReadResult LoadPicture(const std::string& path, Dib& out) {
    image::ReadResult result = image::ReadGrey(path, out, LoadImageAdmits);
    // A zero width means the header itself was never read, so there is nothing to price.
    if (result.error == image::ReadError::TooLarge && result.header.width > 0) {
        result.nCost = LoadImageCost(result.header);
        // Only a refusal by the limit names it: one for want of memory does not.
        if (result.nCost > LoadImageLimit(result.header))
            result.nLimit = LoadImageLimit(result.header);
    }
    return result;
}

} // namespace vorlix

// Returns a heap Dib as the handle, or null with LoadImageLastError and LoadImageLastResult saying
// why.
HANDLE LoadImage(HINSTANCE /*hInst*/, LPCTSTR lpszName, UINT uType, int /*cx*/, int /*cy*/,
                 UINT fuLoad) {
    LastError().clear();
    LastResult() = vorlix::image::ReadResult();
    // Only LR_LOADFROMFILE with IMAGE_BITMAP and a name is served; anything else reads as
    // NotImage.
    if (uType != IMAGE_BITMAP || (fuLoad & LR_LOADFROMFILE) == 0 || lpszName == nullptr) {
        LastError() = "only bitmap files can be loaded";
        LastResult().error = vorlix::image::ReadError::NotImage;
        return nullptr;
    }
    vorlix::Dib dib;
    LastResult() = vorlix::LoadPicture(lpszName, dib);
    if (LastResult().error != vorlix::image::ReadError::None) {
        LastError() = vorlix::image::EnglishText(LastResult());
        return nullptr;
    }
    // When the heap cannot take the moved picture, pDib is null, so the function returns null with
    // TooLarge recorded.
    auto* pDib = new (std::nothrow) vorlix::Dib(std::move(dib));
    if (pDib == nullptr) {
        LastResult().error = vorlix::image::ReadError::TooLarge;
        LastError() = vorlix::image::EnglishText(LastResult());
    }
    return pDib;
}

const std::string& LoadImageLastError() { return LastError(); }

const vorlix::image::ReadResult& LoadImageLastResult() { return LastResult(); }

CBitmap::~CBitmap() { DeleteObject(); }

// Refuses a null handle, and refuses while one is held, so a held Dib is never leaked by being
// overwritten.
BOOL CBitmap::Attach(HBITMAP hBitmap) {
    if (hBitmap == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hBitmap;
    return TRUE;
}

// The caller now owns the Dib and must delete it.
HBITMAP CBitmap::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CBitmap::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    delete std::exchange(m_hObject, nullptr);
    return TRUE;
}

// bmBits points into the held buffer, so it is valid only while this object keeps the Dib.
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    if (m_hObject == nullptr || pBitMap == nullptr)
        return 0;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_hObject->width;
    pBitMap->bmHeight = m_hObject->height;
    pBitMap->bmWidthBytes = static_cast<LONG>(m_hObject->Stride());
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = m_hObject->bitsPerPixel;
    pBitMap->bmBits = m_hObject->bits.empty() ? nullptr : m_hObject->bits.data();
    return static_cast<int>(sizeof(BITMAP));
}

namespace {

// Bytes of scan lines the bitmap really holds, never more than its buffer.
std::size_t ScanBytes(const vorlix::Dib& dib) {
    // A negative height counts as none, and a buffer shorter than its lines limits the count.
    const std::size_t nLines = dib.Stride() * static_cast<std::size_t>(std::max(dib.height, 0));
    return std::min(nLines, dib.bits.size());
}

} // namespace

DWORD CBitmap::GetBitmapBits(DWORD dwCount, void* lpBits) const {
    if (m_hObject == nullptr || lpBits == nullptr)
        return 0;
    // Copies at most the held scan lines: a larger dwCount reads no further, and the returned
    // count says how many bytes were copied.
    const std::size_t n = std::min<std::size_t>(dwCount, ScanBytes(*m_hObject));
    if (n > 0)
        std::memcpy(lpBits, m_hObject->bits.data(), n);
    return static_cast<DWORD>(n);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
    if (m_hObject == nullptr || lpBits == nullptr)
        return 0;
    const std::size_t n = std::min<std::size_t>(dwCount, ScanBytes(*m_hObject));
    if (n > 0)
        std::memcpy(m_hObject->bits.data(), lpBits, n);
    return static_cast<DWORD>(n);
}
