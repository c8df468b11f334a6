// Beyond the menus of the workbench's commands: "Bild exportieren..." and the windows of
// "&Extras", which the frame makes and shows; they follow the document themselves.

#include "app/MainFrm.h"

#include "app/ArithmeticDlg.h"
#include "app/CommandLogDlg.h"
#include "app/HistogramWnd.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/VorlixDoc.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/SameFile.h"

#include <cstdint>
#include <filesystem>

namespace {

// The shown bitmap as a file can hold it: 8 and 24 bits as they are; other depths as 24 bits of
// the colours on the screen (the writer knows no other depth).
vorlix::Dib ExportableCopy(const vorlix::Dib& shown) {
    if (shown.bitsPerPixel == 8 || shown.bitsPerPixel == 24)
        return shown;
    vorlix::Dib dib;
    dib.width = shown.width;
    dib.height = shown.height;
    dib.bitsPerPixel = 24;
    const std::size_t nStride = dib.Stride();
    dib.bits.assign(nStride * static_cast<std::size_t>(dib.height), 0);
    for (int r = 0; r < dib.height; ++r) {
        for (int c = 0; c < dib.width; ++c) {
            const std::uint32_t argb = shown.PixelArgb(r, c);
            BYTE* pPixel = &dib.bits[static_cast<std::size_t>(r) * nStride + static_cast<std::size_t>(c) * 3];
            pPixel[0] = static_cast<BYTE>(argb & 0xFF);
            pPixel[1] = static_cast<BYTE>((argb >> 8) & 0xFF);
            pPixel[2] = static_cast<BYTE>((argb >> 16) & 0xFF);
        }
    }
    return dib;
}

} // namespace

void CMainFrame::OnUpdateExportImage(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pDoc && pDoc->GetBitmapHandle());
}

void CMainFrame::OnExportImage() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    // A name beside the opened file, which is never written.
    const std::filesystem::path opened(pDoc->m_strImagePath.str());
    CString strName((opened.parent_path() / (opened.stem().string() + "-export.bmp")).string());
    if (!AfxGetApp()->DoPromptFileName(strName, IDS_EXPORT_TITLE, 0, FALSE, nullptr))
        return;
    if (vorlix::NamesSameFile(strName.str(), pDoc->m_strImagePath.str())) {
        AfxMessageBox("Das geöffnete Bild wird nie überschrieben. Bitte einen anderen Namen wählen.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto error = vorlix::bmp::WriteFileAtomic(strName.str(), ExportableCopy(*pDoc->GetBitmapHandle()));
    if (error != vorlix::bmp::BmpError::None) {
        CString strMessage;
        strMessage.Format("Das Bild konnte nicht nach %s geschrieben werden: %s", strName.GetString(),
                          vorlix::bmp::BmpErrorText(error));
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnArithmetic() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    if (!m_pArithmeticDlg) {
        m_pArithmeticDlg = new CArithmeticDlg(*pDoc);
        m_pArithmeticDlg->Create(IDD_ARITHMETIC);
    }
    // The settings dialog's positions are the presets of brightness and contrast.
    if (m_pPropDlg && m_pPropDlg->m_sliderBrightness.GetSafeHwnd())
        m_pArithmeticDlg->PresetBrightnessContrast(m_pPropDlg->m_sliderBrightness.GetPos(),
                                                   m_pPropDlg->m_sliderContrast.GetPos());
    m_pArithmeticDlg->Recompute();
    m_pArithmeticDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::OnHistogram() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    if (!m_pHistogramWnd)
        m_pHistogramWnd = CHistogramWnd::Make(*pDoc, this);
    if (m_pHistogramWnd) {
        m_pHistogramWnd->ShowWindow(SW_SHOW);
        m_pHistogramWnd->Invalidate();
    }
}

void CMainFrame::OnCommandLog() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    if (!m_pCommandLogDlg) {
        m_pCommandLogDlg = new CCommandLogDlg(*pDoc);
        m_pCommandLogDlg->Create(IDD_COMMAND_LOG);
    }
    m_pCommandLogDlg->Refresh();
    m_pCommandLogDlg->ShowWindow(SW_SHOW);
}
