#include "platform/core/Bitmap.h"

#include "platform/core/BmpCodec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::string& LastError() {
    static thread_local std::string s_strError;
    return s_strError;
}

} // namespace

HANDLE LoadImage(HINSTANCE /*hInst*/, LPCTSTR lpszName, UINT uType, int /*cx*/, int /*cy*/,
                 UINT fuLoad) {
    LastError().clear();
    if (uType != IMAGE_BITMAP || (fuLoad & LR_LOADFROMFILE) == 0 || lpszName == nullptr) {
        LastError() = "only bitmap files can be loaded";
        return nullptr;
    }
    vorlix::Dib dib;
    const vorlix::bmp::BmpError error = vorlix::bmp::ReadFile(lpszName, dib);
    if (error != vorlix::bmp::BmpError::None) {
        LastError() = vorlix::bmp::BmpErrorText(error);
        return nullptr;
    }
    auto* pDib = new (std::nothrow) vorlix::Dib(std::move(dib));
    if (pDib == nullptr)
        LastError() = vorlix::bmp::BmpErrorText(vorlix::bmp::BmpError::TooLarge);
    return pDib;
}

const std::string& LoadImageLastError() { return LastError(); }

CBitmap::~CBitmap() { DeleteObject(); }

BOOL CBitmap::Attach(HBITMAP hBitmap) {
    if (hBitmap == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hBitmap;
    return TRUE;
}

HBITMAP CBitmap::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CBitmap::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    delete std::exchange(m_hObject, nullptr);
    return TRUE;
}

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
    const std::size_t nLines = dib.Stride() * static_cast<std::size_t>(std::max(dib.height, 0));
    return std::min(nLines, dib.bits.size());
}

} // namespace

DWORD CBitmap::GetBitmapBits(DWORD dwCount, void* lpBits) const {
    if (m_hObject == nullptr || lpBits == nullptr)
        return 0;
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
