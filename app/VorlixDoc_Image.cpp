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

void CVorlixDoc::SetWorkingImage(CFilterClass* pFilter, bool bSameSection) {
    if (g_pFilter == pFilter)
        return;
    m_bPreviewing = false;
    if (g_pFilter) {
        // A working image that goes ends the Protokoll's section: nothing more replays in it.
        if (!bSameSection)
            m_log.NoteClose();
        m_dFactorWithoutImage = g_pFilter->m_dFactor;
    }
    delete g_pFilter;
    g_pFilter = pFilter;
    if (g_pFilter)
        g_pFilter->m_dFactor = m_dFactorWithoutImage;
}

double CVorlixDoc::Factor() const { return g_pFilter ? g_pFilter->m_dFactor : m_dFactorWithoutImage; }

void CVorlixDoc::DeleteContents() {
    ClearContents();
    Announce(g_nHintNewPicture);
}

void CVorlixDoc::ClearContents() {
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
    m_pLoaded.reset();
    SetWorkingImage(nullptr);
    TRACE0("Dokument: Bild und Arbeitsbild gelöscht\n");
}

BOOL CVorlixDoc::Load(LPCTSTR lpszPathName, const std::string& strReason, bool bKeepSteps) {
    // The argument may be m_strImagePath itself (the reload): copied first.
    const CString strPath(lpszPathName);
    if (strPath.IsEmpty()) {
        AfxMessageBox("LoadImage failed\nEs ist noch keine Datei geöffnet, die neu geladen werden könnte.",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Read before anything goes: a file that cannot be opened leaves the picture shown before,
    // its working image and its Protokoll as they were.
    BeginWaitCursor();
    HANDLE hImage = LoadImage(nullptr, strPath, IMAGE_BITMAP, 0, 0,
                              LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION);
    EndWaitCursor();
    CBitmap bitmap;
    if (!hImage || !bitmap.Attach(static_cast<HBITMAP>(hImage))) {
        delete static_cast<HBITMAP>(hImage);
        AfxMessageBox(LoadFailureText(strPath.str(), LoadImageLastResult()), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const vorlix::image::ReadResult& read = LoadImageLastResult();
    const bool bFromColour = read.bFromColour;
    const vorlix::image::Kind kind = read.kind;
    // A file whose data ends early is shown as far as it goes, and says so: in a box when it is
    // opened, in the status bar also after each reload (Rückgängig, the multiplier).
    const std::string strCutOff = vorlix::image::CutOff(read) ? vorlix::image::CutOffGerman(read) : "";
    const bool bReload = !m_strImagePath.IsEmpty() && m_strImagePath == strPath;

    // Cleared without telling anyone: the views see the new picture once, not an empty window first.
    ClearContents();
    m_bitmap.Attach(bitmap.Detach());
    m_strImagePath = strPath;
    // A chosen pixel stays chosen in a picture that still has it (a reload).
    if (const vorlix::Dib& dib = *m_bitmap.GetSafeHandle();
        m_nSelectedRow >= dib.height || m_nSelectedColumn >= dib.width)
        m_bSelected = false;
    // So does the line profile's line.
    if (const vorlix::Dib& dib = *m_bitmap.GetSafeHandle(); !LineInside(m_profileLine, dib.width, dib.height))
        m_bHasProfileLine = false;
    SetWorkingImage(BuildWorkingImage());
    if (g_pFilter)
        m_log.BeginSection(AbsolutePath(m_strImagePath), strReason, bKeepSteps);
    // What was loaded: "4032 x 3024, JPEG, in Graustufen umgewandelt".
    const vorlix::Dib& loaded = *m_bitmap.GetSafeHandle();
    m_strLoadNote = std::to_string(loaded.width) + " x " + std::to_string(loaded.height);
    if (const std::string strKind = vorlix::image::KindName(kind); !strKind.empty())
        m_strLoadNote += ", " + strKind;
    if (bFromColour)
        m_strLoadNote += ", in Graustufen umgewandelt";
    if (!strCutOff.empty())
        m_strLoadNote = strCutOff.substr(0, strCutOff.size() - 1) + "; " + m_strLoadNote;
    m_nThreshold = -1;
    ++m_nLoads;
    SetModifiedFlag(FALSE);
    Announce(g_nHintNewPicture);
    if (!strCutOff.empty() && !bReload)
        AfxMessageBox(strPath.str() + "\nist abgeschnitten: " + strCutOff + " Die übrigen Zeilen hat der Decoder ergänzt.",
                      MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

std::string CVorlixDoc::LoadFailureText(const std::string& strPath, const vorlix::image::ReadResult& result) {
    return "LoadImage failed\n\n" + strPath + "\nkann nicht geöffnet werden: " + vorlix::image::GermanText(result);
}

void CVorlixDoc::Reload(const std::string& strReason) { Load(m_strImagePath, strReason, true); }

void CVorlixDoc::Close() { DeleteContents(); }

void CVorlixDoc::SetFactor(double dFactor) {
    double& dInForce = g_pFilter ? g_pFilter->m_dFactor : m_dFactorWithoutImage;
    // NaN never equals itself: compared by its bits, so that setting it again is no change.
    if (std::memcmp(&dInForce, &dFactor, sizeof dFactor) == 0)
        return;
    dInForce = dFactor;
    // The Rechenweg shows which multiplier a filter uses, the filter bar which is in force.
    Announce(0);
}

void CVorlixDoc::Apply(const Operation& op) {
    // The multiplier is not a step of its own; the Protokoll writes it where a filter depends on it.
    if (op.kind == OpKind::Factor) {
        SetFactor(op.Number(0));
        return;
    }
    if (!g_pFilter)
        return;
    const OpRow& row = RowOf(op.kind);
    if (row.pfnThreshold)
        m_nThreshold = row.pfnThreshold(*g_pFilter, op);
    if (row.kind == OpKind::Kernel || row.kind == OpKind::KernelMagnitude)
        m_lastKernel = op.kernel;
    std::string strNote;
    {
        CBusyScope busy(m_nBusy);
        BeginWaitCursor();
        const std::string strReport = RunOperation(*g_pFilter, op);
        EndWaitCursor();
        // A note goes into the status bar and the Protokoll; any other report into a box, shown
        // while the picture still shows what came before.
        if (row.bNote)
            strNote = strReport;
        else if (!strReport.empty())
            AfxMessageBox(strReport, MB_OK | MB_ICONINFORMATION);
    }
    if (row.bNote) {
        m_strNote = strNote;
        ++m_nNotes;
    }
    // Recorded once it has run, so that a report's box and the Protokoll agree: the step shows
    // when its box is closed.
    m_log.Record(op, g_pFilter->m_dFactor, strNote);
    if (row.bChangesPixels) {
        // The loaded pixels stay for "Vorher" and "Differenz" (counted in vorlix::LoadImageCost).
        // Only an 8-bit bitmap takes the working image's pixels back; others never change.
        if (!m_pLoaded && m_bitmap.GetSafeHandle() && m_bitmap.GetSafeHandle()->bitsPerPixel == 8)
            m_pLoaded = std::make_unique<vorlix::Dib>(*m_bitmap.GetSafeHandle());
        WriteBack();
        Announce(g_nHintPixels);
    } else {
        Announce(0);
    }
}

void CVorlixDoc::Preview(const Operation& op) {
    if (!g_pFilter || IsBusy() || !RowOf(op.kind).bChangesPixels)
        return;
    // A copy of the working image as it is now, built as a load builds one.
    const CFilterClass& current = *g_pFilter;
    std::vector<BYTE> rows(static_cast<std::size_t>(current.m_nWidth) * static_cast<std::size_t>(current.m_nHeight));
    current.CopyOut(rows.data());
    BITMAP bm;
    GetBitmapInfo(&bm);
    CFilterClass copy(current.m_nHeight, current.m_nWidth, rows.data(), &bm);
    copy.m_dFactor = current.m_dFactor;
    {
        CBusyScope busy(m_nBusy);
        BeginWaitCursor();
        RunOperation(copy, op);
        EndWaitCursor();
    }
    WriteBack(copy);
    m_bPreviewing = true;
    Announce(g_nHintPixels);
}

void CVorlixDoc::EndPreview() {
    if (!m_bPreviewing)
        return;
    WriteBack();
    Announce(g_nHintPixels);
}

bool CVorlixDoc::CanStepBack() const { return g_pFilter && !IsBusy() && m_log.CanStepBack(); }

bool CVorlixDoc::CanStepForward() const { return g_pFilter && !IsBusy() && m_log.CanStepForward(); }

void CVorlixDoc::StepBack() {
    if (!CanStepBack())
        return;
    m_log.StepBack();
    if (!Rebuild())
        m_log.StepForward();
}

void CVorlixDoc::StepForward() {
    if (!CanStepForward())
        return;
    m_log.StepForward();
    if (!Rebuild())
        m_log.StepBack();
}

bool CVorlixDoc::Rebuild() {
    CBusyScope busy(m_nBusy);
    const double dInForce = Factor();
    BeginWaitCursor();
    HANDLE hImage = LoadImage(nullptr, m_strImagePath, IMAGE_BITMAP, 0, 0,
                              LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION);
    EndWaitCursor();
    CBitmap bitmap;
    if (!hImage || !bitmap.Attach(static_cast<HBITMAP>(hImage))) {
        delete static_cast<HBITMAP>(hImage);
        AfxMessageBox("Die Datei " + m_strImagePath.str() + " kann nicht mehr gelesen werden: " +
                          vorlix::image::GermanText(LoadImageLastResult()) + "\nDas Bild bleibt, wie es ist.",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The file is read: the old picture, its working image and its copy as loaded go before the
    // new working image is built, so that a step takes no more memory than the open did (the
    // picture just read is the picture as loaded).
    SetWorkingImage(nullptr, true);
    m_bitmap.DeleteObject();
    m_pLoaded.reset();
    m_bitmap.Attach(bitmap.Detach());
    CFilterClass* pFilter = BuildWorkingImage();
    if (!pFilter) {
        // BuildWorkingImage said why: the picture read is shown, its image commands are off.
        m_log.NoteClose();
        Announce(g_nHintNewPicture);
        return false;
    }
    SetWorkingImage(pFilter, true);
    // Then the steps in force; what they report was said when they ran.
    BeginWaitCursor();
    // The Protokoll's steps start from the multiplier 0, as vorlix-cli does, and carry the
    // multipliers they were recorded with.
    g_pFilter->m_dFactor = 0.0;
    m_nThreshold = -1;
    bool bChanged = false;
    for (const Operation& op : m_log.AppliedSteps()) {
        const OpRow& row = RowOf(op.kind);
        if (row.pfnThreshold)
            m_nThreshold = row.pfnThreshold(*g_pFilter, op);
        if (op.kind == OpKind::Factor || row.bChangesPixels)
            RunOperation(*g_pFilter, op);
        bChanged = bChanged || row.bChangesPixels;
    }
    g_pFilter->m_dFactor = dInForce;
    EndWaitCursor();
    // The loaded pixels stay for "Vorher" and "Differenz", as after a command (Apply).
    if (bChanged && m_bitmap.GetSafeHandle()->bitsPerPixel == 8)
        m_pLoaded = std::make_unique<vorlix::Dib>(*m_bitmap.GetSafeHandle());
    WriteBack();
    Announce(g_nHintNewPicture);
    return true;
}

bool CVorlixDoc::LastPixelStep(Operation& step, std::unique_ptr<CFilterClass>& pBefore) const {
    pBefore.reset();
    const std::vector<Operation> steps = m_log.AppliedSteps();
    const auto last = std::find_if(steps.rbegin(), steps.rend(),
                                   [](const Operation& op) { return RowOf(op.kind).bChangesPixels; });
    const vorlix::Dib* pLoaded = PictureAsLoaded();
    if (!g_pFilter || last == steps.rend() || !pLoaded || pLoaded->bitsPerPixel != 8)
        return false;
    step = *last;
    BITMAP bm;
    GetBitmapInfo(&bm);
    if (bm.bmWidth != pLoaded->width || bm.bmHeight != pLoaded->height ||
        pLoaded->bits.size() < pLoaded->Stride() * static_cast<std::size_t>(pLoaded->height))
        return true;
    try {
        const std::size_t nWidth = static_cast<std::size_t>(pLoaded->width);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(pLoaded->height));
        for (std::size_t r = 0; r < static_cast<std::size_t>(pLoaded->height); ++r)
            std::copy_n(&pLoaded->bits[r * pLoaded->Stride()], nWidth, &rows[r * nWidth]);
        pBefore = std::make_unique<CFilterClass>(bm.bmHeight, bm.bmWidth, rows.get(), &bm);
    } catch (const std::bad_alloc&) {
        return true;
    }
    // As Rebuild replays: from the multiplier 0.
    pBefore->m_dFactor = 0.0;
    ReplaySteps(*pBefore, steps, 0, static_cast<std::size_t>(last.base() - 1 - steps.begin()));
    return true;
}

void CVorlixDoc::ReplaySteps(CFilterClass& filter, const std::vector<Operation>& steps, std::size_t nFrom,
                             std::size_t nTo) {
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const std::string&, UINT) { return IDOK; });
    for (std::size_t i = nFrom; i < nTo && i < steps.size(); ++i)
        if (steps[i].kind == OpKind::Factor || RowOf(steps[i].kind).bChangesPixels)
            RunOperation(filter, steps[i]);
    AfxSetMessageBoxHandler(previous);
}

CFilterClass* CVorlixDoc::BuildWorkingImage() {
    if (!m_bitmap.GetSafeHandle())
        return nullptr;
    BITMAP bm;
    GetBitmapInfo(&bm);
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
        // The loader counted the planes before reading; this is the rare case of a memory that
        // filled up since. Said once: the image commands stay disabled for this picture.
        AfxMessageBox("Für dieses Bild reicht der Arbeitsspeicher nicht: es wird nur angezeigt, die "
                      "Bildbefehle sind abgeschaltet.",
                      MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
}

void CVorlixDoc::WriteBack() {
    m_bPreviewing = false;
    if (g_pFilter)
        WriteBack(*g_pFilter);
}

void CVorlixDoc::WriteBack(const CFilterClass& filter) {
    if (!m_bitmap.GetSafeHandle())
        return;
    BITMAP bm;
    GetBitmapInfo(&bm);
    const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
    const std::size_t nStride = static_cast<std::size_t>(bm.bmWidthBytes);
    Buffer lines;
    if (bm.bmBitsPixel == 8 && nStride == nWidth) {
        // No padding to keep: the pixel rows are the scan lines, whatever they held before.
        lines = MakeBuffer(ScanLineBytes(bm));
        filter.CopyOut(lines.get());
    } else {
        lines = ReadScanLines(m_bitmap, bm);
        Buffer rows = MakeBuffer(nWidth * static_cast<std::size_t>(bm.bmHeight));
        filter.CopyOut(rows.get());
        if (bm.bmBitsPixel == 8) {
            for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
                std::copy_n(&rows[r * nWidth], nWidth, &lines[r * nStride]);
        }
    }
    m_bitmap.SetBitmapBits(static_cast<DWORD>(ScanLineBytes(bm)), lines.get());
}
