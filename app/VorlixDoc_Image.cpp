// The document's picture: loading the bitmap, building the working image from it, applying
// operations and writing them back, reloading and closing. Data goes one way: file -> bitmap ->
// working image -> operation -> bitmap -> views.

#include "app/VorlixDoc.h"

#include "engine/FilterClass.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace {

// Byte buffers for one call, left uninitialised: every byte is written before it is read.
using Buffer = std::unique_ptr<BYTE[]>;
Buffer MakeBuffer(std::size_t nBytes) { return std::make_unique_for_overwrite<BYTE[]>(nBytes); }

std::size_t ScanLineBytes(const BITMAP& bm) {
    return static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(bm.bmHeight);
}

// The bitmap's scan lines, top line first, each bmWidthBytes long.
Buffer ReadScanLines(const CBitmap& bitmap, const BITMAP& bm) {
    Buffer lines = MakeBuffer(ScanLineBytes(bm));
    const DWORD nCopied = bitmap.GetBitmapBits(static_cast<DWORD>(ScanLineBytes(bm)), lines.get());
    std::fill(lines.get() + nCopied, lines.get() + ScanLineBytes(bm), BYTE{0});
    return lines;
}

// The file as the Protokoll names it: absolute, so that its command line replays from any folder.
std::string AbsolutePath(const CString& strPath) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(strPath.str(), ec);
    return ec ? strPath.str() : path.string();
}

// Marks the document busy for as long as it lives.
class CBusyScope {
public:
    explicit CBusyScope(int& nBusy) : m_nBusy(nBusy) { ++m_nBusy; }
    ~CBusyScope() { --m_nBusy; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    int& m_nBusy;
};

} // namespace

CFilterClass* CVorlixDoc::WorkingImage() const { return g_pFilter; }

void CVorlixDoc::SetWorkingImage(CFilterClass* pFilter) {
    if (g_pFilter == pFilter)
        return;
    // A working image that goes ends the Protokoll's section: nothing more replays in it.
    if (g_pFilter)
        m_log.NoteClose();
    delete g_pFilter;
    g_pFilter = pFilter;
}

void CVorlixDoc::DeleteContents() {
    ClearContents();
    Announce(g_nHintNewPicture);
}

void CVorlixDoc::ClearContents() {
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
    SetWorkingImage(nullptr);
    TRACE0("Dokument: Bild und Arbeitsbild gelöscht\n");
}

BOOL CVorlixDoc::Load(LPCTSTR lpszPathName, const std::string& strReason) {
    // The argument may be m_strImagePath itself (the reload): copied before the contents go.
    const CString strPath(lpszPathName);
    // Cleared without telling anyone: the views see the outcome once, not an empty window first.
    ClearContents();

    BeginWaitCursor();
    HANDLE hImage = LoadImage(nullptr, strPath, IMAGE_BITMAP, 0, 0,
                              LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION);
    EndWaitCursor();
    if (!hImage || !m_bitmap.Attach(static_cast<HBITMAP>(hImage))) {
        delete static_cast<HBITMAP>(hImage);
        Announce(g_nHintNewPicture);
        AfxMessageBox(hImage ? "Bitmap could not be attached" : "LoadImage failed", MB_OK);
        return FALSE;
    }
    m_strImagePath = strPath;

    SetWorkingImage(BuildWorkingImage());
    if (g_pFilter) {
        g_pFilter->m_dFactor = m_dFactor;
        m_log.BeginSection(AbsolutePath(m_strImagePath), strReason);
    }
    SetModifiedFlag(FALSE);
    Announce(g_nHintNewPicture);
    return TRUE;
}

void CVorlixDoc::Reload(const std::string& strReason) { Load(m_strImagePath, strReason); }

void CVorlixDoc::Close() { DeleteContents(); }

void CVorlixDoc::SetFactor(double dFactor) {
    // NaN never equals itself: compared by its bits, so that setting it again is no change.
    if (std::memcmp(&m_dFactor, &dFactor, sizeof dFactor) == 0)
        return;
    m_dFactor = dFactor;
    if (g_pFilter)
        g_pFilter->m_dFactor = dFactor;
    // The Rechenweg shows which multiplier a filter uses, the filter bar which is in force.
    Announce(0);
}

void CVorlixDoc::Apply(const Operation& op) {
    // The multiplier is the document's; the Protokoll writes it where a filter depends on it.
    if (op.kind == OpKind::Factor) {
        SetFactor(op.dValue);
        return;
    }
    if (!g_pFilter)
        return;
    const OpRow& row = RowOf(op.kind);
    {
        CBusyScope busy(m_nBusy);
        BeginWaitCursor();
        RunOperation(*g_pFilter, op);
        EndWaitCursor();
    }
    // Recorded once it has run, so that a report's box and the Protokoll agree: the step shows
    // when its box is closed.
    m_log.Record(op, g_pFilter->m_dFactor);
    if (row.bChangesPixels) {
        WriteBack();
        Announce(g_nHintPixels);
    } else {
        Announce(0);
    }
}

CFilterClass* CVorlixDoc::BuildWorkingImage() {
    if (!m_bitmap.GetSafeHandle())
        return nullptr;
    BITMAP bm;
    GetBitmapInfo(&bm);
    if (bm.bmWidth > g_nMaxWidth) {
        // The planes hold 1200 columns: the picture is shown, but nothing can work on it.
        AfxMessageBox("Bilder, die breiter als 1200 Pixel sind, können angezeigt, aber nicht "
                      "bearbeitet werden.",
                      MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    try {
        const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
        const std::size_t nStride = static_cast<std::size_t>(bm.bmWidthBytes);
        const Buffer lines = ReadScanLines(m_bitmap, bm);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(bm.bmHeight));
        if (bm.bmBitsPixel == 8) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
                std::copy_n(&lines[r * nStride], nWidth, &rows[r * nWidth]);
        }
        auto* pFilter = new CFilterClass(bm.bmHeight, bm.bmWidth, rows.get(), &bm);
        AfxTrace("Dokument: Arbeitsbild %d x %d gebaut\n", bm.bmWidth, bm.bmHeight);
        return pFilter;
    } catch (const std::bad_alloc&) {
        // The planes take 3600 bytes per row whatever the width: a very tall bitmap may not fit.
        AfxMessageBox("Für dieses Bild reicht der Arbeitsspeicher nicht: es wird nur angezeigt.",
                      MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
}

void CVorlixDoc::WriteBack() {
    if (!g_pFilter || !m_bitmap.GetSafeHandle())
        return;
    BITMAP bm;
    GetBitmapInfo(&bm);
    const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
    const std::size_t nStride = static_cast<std::size_t>(bm.bmWidthBytes);
    Buffer lines;
    if (bm.bmBitsPixel == 8 && nStride == nWidth) {
        // No padding to keep: the pixel rows are the scan lines, whatever they held before.
        lines = MakeBuffer(ScanLineBytes(bm));
        g_pFilter->CopyOut(lines.get());
    } else {
        lines = ReadScanLines(m_bitmap, bm);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(bm.bmHeight));
        g_pFilter->CopyOut(rows.get());
        if (bm.bmBitsPixel == 8) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
                std::copy_n(&rows[r * nWidth], nWidth, &lines[r * nStride]);
        }
    }
    m_bitmap.SetBitmapBits(static_cast<DWORD>(ScanLineBytes(bm)), lines.get());
}
