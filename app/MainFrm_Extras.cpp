// Beyond the menus of the workbench's commands: "Bild exportieren..." and the windows of
// "&Extras", which the frame makes and shows; they follow the document themselves.

#include "app/MainFrm.h"

#include "app/ArithmeticDlg.h"
#include "app/CommandLogDlg.h"
#include "app/OperationCommands.h"
#include "app/HistogramWnd.h"
#include "app/OperationHelpDlg.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/VorlixDoc.h"
#include "platform/core/ImageFile.h"
#include "platform/core/SameFile.h"
#include "platform/core/SystemError.h"

#include <filesystem>

// Export is enabled by the bitmap handle alone, not by a working image, so whatever picture is on
// screen can be written out.
void CMainFrame::OnUpdateExportImage(CCmdUI* pCmdUI) {
    CVorlixDoc* pDoc = Document();
    pCmdUI->Enable(pDoc && pDoc->GetBitmapHandle());
}

void CMainFrame::OnExportImage() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    // A name beside the opened file, which is never written; in the folder of the last export
    // when there was one.
    const std::filesystem::path opened(pDoc->ImagePath().str());
    // The folder defaults to the opened file's folder and is replaced by the remembered export
    // folder only while that still names a directory; e.g. "/data/leaf.png" with no remembered
    // folder proposes "/data/leaf-export.bmp".
    std::filesystem::path folder = opened.parent_path();
    const CString strLastFolder = AfxGetApp()->GetProfileString("Settings", "ExportFolder");
    if (!strLastFolder.IsEmpty() && std::filesystem::is_directory(strLastFolder.str()))
        folder = strLastFolder.str();
    CString strName((folder / (opened.stem().string() + "-export.bmp")).string());
    // FALSE makes this a save dialog; Abbrechen returns false and nothing is written.
    if (!AfxGetApp()->DoPromptFileName(strName, IDS_EXPORT_TITLE, 0, FALSE, nullptr,
                                       "Bilder (*.bmp *.png *.pgm)|*.bmp;*.png;*.pgm||"))
        return;
    // The same-file check comes before the format check and the replace question, so the user is
    // never asked to confirm overwriting the opened image.
    const std::string strPath = strName.str();
    // Said before any question about replacing a file: that one is never replaced.
    if (vorlix::NamesSameFile(strPath, pDoc->ImagePath().str())) {
        AfxMessageBox("Das geöffnete Bild wird nie überschrieben. Bitte einen anderen Namen wählen.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The format is taken from the name's ending alone; an ending other than .bmp, .png or .pgm is
    // refused rather than guessed.
    if (vorlix::image::KindForName(strPath) == vorlix::image::Kind::Unknown) {
        AfxMessageBox("Bilder werden als BMP, PNG oder PGM geschrieben: der Name muss auf .bmp, .png "
                      "oder .pgm enden.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With an error code, exists returns false instead of throwing when the path cannot be
    // checked, so no replace question is asked and the write goes ahead.
    std::error_code ec;
    if (std::filesystem::exists(strPath, ec) &&
        AfxMessageBox("Die Datei " + strPath + " gibt es schon. Soll sie ersetzt werden?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int nErrno = 0;
    // When the write fails, nErrno carries the system's error number if there was one; the
    // system's text for it is preferred over the writer's own error text.
    const auto error = vorlix::image::WriteImageAtomic(strPath, *pDoc->GetBitmapHandle(), &nErrno);
    if (error != vorlix::image::WriteError::None) {
        const std::string strWhy = nErrno != 0 ? vorlix::GermanSystemError(nErrno)
                                               : vorlix::image::WriteErrorGerman(error);
        AfxMessageBox("Das Bild konnte nicht nach " + strPath + " geschrieben werden: " + strWhy,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The folder is remembered only after a successful write; absolute turns a relative name into
    // a full folder for the next export's default.
    AfxGetApp()->WriteProfileString("Settings", "ExportFolder",
                                    std::filesystem::absolute(strPath, ec).parent_path().string().c_str());
    SetMessageText(("Exportiert: " + strPath).c_str());
}

void CMainFrame::OnArithmetic() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    // Made once; later commands reuse the hidden window instead of making another.
    if (!m_pArithmeticDlg) {
        m_pArithmeticDlg = new CArithmeticDlg(*pDoc);
        m_pArithmeticDlg->Create(IDD_ARITHMETIC);
        AfxPlaceWindow(m_pArithmeticDlg, "Rechenweg");
    }
    // The settings dialog's positions are the presets of brightness and contrast.
    if (m_pPropDlg && m_pPropDlg->m_sliderBrightness.GetSafeHwnd())
        m_pArithmeticDlg->PresetBrightnessContrast(m_pPropDlg->m_sliderBrightness.GetPos(),
                                                   m_pPropDlg->m_sliderContrast.GetPos());
    // Recomputed on every show, after the presets from the settings dialog's sliders, so the shown
    // working reflects them.
    m_pArithmeticDlg->Recompute();
    m_pArithmeticDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::OnHistogram() {
    CVorlixDoc* pDoc = Document();
    if (!pDoc)
        return;
    if (!m_pHistogramWnd) {
        // Make may return null; then nothing is placed or shown, and the next command tries to
        // make it again.
        m_pHistogramWnd = CHistogramWnd::Make(*pDoc, this);
        if (m_pHistogramWnd)
            AfxPlaceWindow(m_pHistogramWnd, "Histogramm");
    }
    if (m_pHistogramWnd) {
        m_pHistogramWnd->ShowWindow(SW_SHOW);
        // Invalidate forces a repaint, so a window shown again draws the current document.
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
        AfxPlaceWindow(m_pCommandLogDlg, "Protokoll");
    }
    // Refreshed before it is shown, so it never appears with a stale list.
    m_pCommandLogDlg->Refresh();
    m_pCommandLogDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::ShowHelp(OpKind kind) {
    // Help works without a document; only the multiplier shown on the page is then left as it was.
    if (!m_pHelpDlg) {
        m_pHelpDlg = new COperationHelpDlg;
        m_pHelpDlg->Create(IDD_OPERATION_HELP);
        AfxPlaceWindow(m_pHelpDlg, "Hilfe");
    }
    if (CVorlixDoc* pDoc = Document())
        m_pHelpDlg->SetFactor(pDoc->Factor());
    m_pHelpDlg->ShowOperation(kind);
    m_pHelpDlg->ShowWindow(SW_SHOW);
}

void CMainFrame::OnHelpOperation() {
    // The last command given is what a student most likely asks about.
    OpKind kind = OperationTable().front().kind;
    // With no document or no applied step, the page is that of the operation table's first row.
    if (CVorlixDoc* pDoc = Document()) {
        const std::vector<Operation> steps = pDoc->Log().AppliedSteps();
        if (!steps.empty())
            kind = steps.back().kind;
    }
    ShowHelp(kind);
}

// lParam carries the command ID; an ID outside the operation table returns FALSE and opens no
// help.
LRESULT CMainFrame::OnCommandHelp(WPARAM, LPARAM lParam) {
    const OperationCommand* pCommand = FindOperationCommand(static_cast<UINT>(lParam));
    if (!pCommand)
        return FALSE;
    ShowHelp(pCommand->step.kind);
    return TRUE;
}
