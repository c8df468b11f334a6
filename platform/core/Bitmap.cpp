#include "platform/core/Bitmap.h"

#include "platform/core/BmpCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

std::string& LastError() {
    static thread_local std::string s_strError;
    return s_strError;
}

// The working image's row stride, as the engine has it: it holds 8-bit bitmaps up to this width.
constexpr std::int32_t g_nWorkingStride = 1200;
constexpr std::uint64_t g_nWorkingPlanes = 3;

} // namespace

namespace vorlix {

std::uint64_t LoadImageCost(std::int32_t nWidth, std::int32_t nHeight, std::uint16_t nBitsPerPixel) {
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    const auto w = static_cast<std::uint64_t>(nWidth);
    const auto h = static_cast<std::uint64_t>(nHeight);
    // Far beyond any limit; below it (and with a depth below 2^16) no product here overflows.
    if (w * h > (std::uint64_t{1} << 40))
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t nScanLines = static_cast<std::uint64_t>(Dib::StrideFor(nWidth, nBitsPerPixel)) * h;
    std::uint64_t nCost = nScanLines;
    if (nBitsPerPixel != 8)
        nCost += 4 * w * h;
    else if (nWidth <= g_nWorkingStride)
        nCost += g_nWorkingPlanes * g_nWorkingStride * h + nScanLines + w * h + nScanLines;
    return nCost;
}

bmp::BmpError LoadImageAdmits(const bmp::Header& header) {
    const std::uint64_t nCost = LoadImageCost(header.width, header.height, header.bitsPerPixel);
    const bool bBacked = nCost <= g_nLoadAlwaysBytes ||
                         (nCost + g_nLoadBytesPerFileByte - 1) / g_nLoadBytesPerFileByte <= header.nFileSize;
    return bBacked && nCost <= g_nLoadMaxBytes ? bmp::BmpError::None : bmp::BmpError::TooLarge;
}

} // namespace vorlix

HANDLE LoadImage(HINSTANCE /*hInst*/, LPCTSTR lpszName, UINT uType, int /*cx*/, int /*cy*/,
                 UINT fuLoad) {
    LastError().clear();
    if (uType != IMAGE_BITMAP || (fuLoad & LR_LOADFROMFILE) == 0 || lpszName == nullptr) {
        LastError() = "only bitmap files can be loaded";
        return nullptr;
    }
    vorlix::Dib dib;
    std::uint64_t nCost = 0;
    const vorlix::bmp::BmpError error =
        vorlix::bmp::ReadFile(lpszName, dib, [&nCost](const vorlix::bmp::Header& header) {
            nCost = vorlix::LoadImageCost(header.width, header.height, header.bitsPerPixel);
            return vorlix::LoadImageAdmits(header);
        });
    if (error != vorlix::bmp::BmpError::None) {
        LastError() = vorlix::bmp::BmpErrorText(error);
        if (error == vorlix::bmp::BmpError::TooLarge && nCost != 0)
            LastError() += " (it would take " + std::to_string(nCost >> 20) + " MiB)";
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
