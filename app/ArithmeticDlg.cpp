/*
 * Explains the arithmetic of one pixel of the document's working image in one of two modes: how
 * the last pixel-changing step in force produced the shown value, or what an operation chosen from
 * the list would compute on the picture now. Field edits, list choices, pixel selections and
 * picture changes all lead to Recompute. Recompute checks the image and the row and column fields,
 * then goes through ExplainLastStep or through ChosenStep and ExplainOperation. UpdateLastStep
 * caches the picture before the last step, keyed on the load, the section, the closed flag and the
 * log's words in force, so repeated explanations reuse it.
 */
#include "app/ArithmeticDlg.h"

#include "app/Resource.h"
#include "app/TypedNumber.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The whole text of an edit as an integer (as every typed number is read); false when it is not
// one.
bool ReadInt(const CWnd* pDlg, int nID, int& nValue) {
    const CWnd* pEdit = pDlg->GetDlgItem(nID);
    if (!pEdit)
        return false;
    CString text;
    pEdit->GetWindowText(text);
    double d = 0.0;
    // Rejects text that does not read as a number, NaN (which fails both comparisons), anything
    // beyond one million either way, and any fraction. A value read as 12.5 fails the trunc test,
    // and the range keeps the cast to int from overflowing.
    if (!ReadTypedNumber(text, d) || !(d >= -1000000.0 && d <= 1000000.0) || d != std::trunc(d))
        return false;
    nValue = static_cast<int>(d);
    return true;
}

// Writes the value in decimal into the edit; a control that is not found is skipped without
// effect.
void SetInt(CWnd* pDlg, int nID, int nValue) {
    if (CWnd* pEdit = pDlg->GetDlgItem(nID))
        pEdit->SetWindowText(std::to_string(nValue).c_str());
}

// Finds the start of row r through the filter's RowOffset and adds c. The caller has already
// checked r and c against the image size.
int PixelOf(const CFilterClass& filter, int r, int c) {
    return filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)];
}

// The German label for a pixel's position, used in every explanation text.
std::string Place(int r, int c) { return "Zeile " + std::to_string(r) + ", Spalte " + std::to_string(c); }

// The entries of "Zeigen", in the order of CArithmeticDlg::Mode.
const char* const kModes[] = {
    "Letzter Schritt: wie das Pixel zu seinem Wert kam",
    "Nächster Befehl: was die Operation jetzt rechnen würde",
};

} // namespace

// Each edit change, both list selections and the copy button get a handler; all of them except
// copy end in Recompute.
BEGIN_MESSAGE_MAP(CArithmeticDlg, CDialog)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_ARITH_MODE, &CArithmeticDlg::OnModeChange)
    ON_CBN_SELCHANGE(IDC_ARITH_OPERATION, &CArithmeticDlg::OnOperationChosen)
    ON_EN_CHANGE(IDC_ARITH_ROW, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_COLUMN, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_THRESHOLD, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_BRIGHTNESS, &CArithmeticDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_ARITH_CONTRAST, &CArithmeticDlg::OnFieldChange)
    ON_BN_CLICKED(IDC_ARITH_COPY, &CArithmeticDlg::OnCopy)
END_MESSAGE_MAP()

CArithmeticDlg::CArithmeticDlg(CVorlixDoc& doc) : CDialog(IDD_ARITHMETIC), m_doc(doc) {}

CArithmeticDlg::~CArithmeticDlg() = default;

// The base OnInitDialog runs this, so both combo boxes are bound to their controls before
// OnInitDialog fills them.
void CArithmeticDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARITH_MODE, m_comboMode);
    DDX_Control(pDX, IDC_ARITH_OPERATION, m_comboOperation);
}

BOOL CArithmeticDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const char* pszMode : kModes)
        m_comboMode.AddString(pszMode);
    // The window starts in the last-step mode, the first entry of kModes.
    m_comboMode.SetCurSel(static_cast<int>(Mode::LastStep));
    // Only rows with an explainer get an entry, and m_entries grows in step with the list's
    // strings. List index i is therefore entry i, which ChosenStep relies on.
    for (const OpRow& row : OperationTable()) {
        if (!row.pfnExplain)
            continue;
        // A window's size is offered size by size: "Median 3x3", "Median 5x5".
        if (row.args.size() == 1 && row.args[0].bOdd) {
            // With dMin 3 and dMax 7 this offers three entries, sizes 3, 5 and 7, each with its
            // size in adArg[0].
            for (int nSize = static_cast<int>(row.args[0].dMin); nSize <= static_cast<int>(row.args[0].dMax); nSize += 2) {
                Operation op = DefaultStep(row.kind);
                op.adArg[0] = nSize;
                m_entries.push_back(op);
                m_comboOperation.AddString((std::string(row.pszName) + " " + std::to_string(nSize) + "x" +
                                            std::to_string(nSize)).c_str());
            }
            continue;
        }
        m_entries.push_back(DefaultStep(row.kind));
        m_comboOperation.AddString(row.pszName);
    }
    // Selects the first entry; ChosenStep also treats no selection (-1) as the first entry.
    m_comboOperation.SetCurSel(0);
    // The pixel chosen on the picture before the window opened, if any.
    int r = 0;
    int c = 0;
    m_doc.SelectedPixel(r, c);
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
    SetInt(this, IDC_ARITH_THRESHOLD, g_nDefaultThreshold);
    PresetBrightnessContrast(g_nBrightnessStart, g_nContrastStart);
    // Registered before the first Recompute; OnDestroy removes it again, and the document outlives
    // the window since m_doc is a reference to it.
    m_doc.AddListener(this);
    Recompute();
    return TRUE;
}

void CArithmeticDlg::OnDestroy() {
    m_doc.RemoveListener(this);
    CDialog::OnDestroy();
}

void CArithmeticDlg::OnPictureChanged(CVorlixDoc&) {
    // A hidden window catches up when it is shown again; until then it keeps no second picture.
    if (IsWindowVisible()) {
        Recompute();
    } else {
        // Clearing the cached picture, the key and the words makes UpdateLastStep take its full
        // rebuild on the next explanation, because a built key always contains "|" and never
        // equals an empty one.
        m_pBefore.reset();
        m_strLoadKey.clear();
        m_words.clear();
    }
}

void CArithmeticDlg::SetMode(Mode mode) {
    m_comboMode.SetCurSel(static_cast<int>(mode));
    Recompute();
}

CArithmeticDlg::Mode CArithmeticDlg::GetMode() const {
    // Any selection other than the next command, including none (-1), counts as the last step.
    return m_comboMode.GetCurSel() == static_cast<int>(Mode::NextCommand) ? Mode::NextCommand : Mode::LastStep;
}

void CArithmeticDlg::OnModeChange() {
    Recompute();
}

// An operation picked in the list is one the student wants to try: what it would do next.
void CArithmeticDlg::OnOperationChosen() {
    SetMode(Mode::NextCommand);
}

void CArithmeticDlg::OnPixelSelected(CVorlixDoc&, int r, int c) {
    // When visible, the pixel goes through SetPixel and is explained at once; when hidden, only
    // the two fields are written.
    if (IsWindowVisible()) {
        SetPixel(r, c);
        return;
    }
    // Hidden, it takes the pixel and explains it when it is shown again.
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
}

// Only fills the fields; ChosenStep checks their ranges when it reads them.
void CArithmeticDlg::PresetBrightnessContrast(int nBrightness, int nContrast) {
    SetInt(this, IDC_ARITH_BRIGHTNESS, nBrightness);
    SetInt(this, IDC_ARITH_CONTRAST, nContrast);
}

void CArithmeticDlg::SetPixel(int r, int c) {
    SetInt(this, IDC_ARITH_ROW, r);
    SetInt(this, IDC_ARITH_COLUMN, c);
    Recompute();
}

void CArithmeticDlg::OnFieldChange() {
    Recompute();
}

bool CArithmeticDlg::ChosenStep(Operation& op) {
    // GetCurSel gives -1 with nothing selected, which max turns into 0; an empty list then fails
    // the size check and returns false.
    const int nChosen = std::max(m_comboOperation.GetCurSel(), 0);
    if (static_cast<std::size_t>(nChosen) >= m_entries.size())
        return false;
    op = m_entries[static_cast<std::size_t>(nChosen)];
    // The operations that take an argument take it from the fields.
    const OpRow& row = RowOf(op.kind);
    // Kernel operations take the document's last kernel instead of fields; a nonzero default for
    // the first argument turns on bMagnitude.
    if (!row.args.empty() && row.args[0].kind == ArgKind::Kernel) {
        op.kernel = m_doc.LastKernel();
        op.kernel.bMagnitude = row.args[0].dDefault != 0.0;
        return true;
    }
    // The arguments the parameter dialog was last given, where the window has no fields of its own
    // for them (the gamma correction's G, say).
    if (op.kind != OpKind::Binarize && op.kind != OpKind::BrightnessContrast && !row.args.empty() &&
        row.args[0].kind != ArgKind::Kernel && !row.args[0].bOdd)
        op.adArg = m_doc.LastAsked(op.kind).adArg;
    if (op.kind == OpKind::Binarize) {
        int nThreshold = 0;
        // The threshold must be a whole number; no range is checked here.
        if (!ReadInt(this, IDC_ARITH_THRESHOLD, nThreshold)) {
            ShowText("Den Schwellwert als ganze Zahl eingeben.");
            return false;
        }
        op.adArg[0] = nThreshold;
        return true;
    }
    if (op.kind == OpKind::BrightnessContrast) {
        int nBrightness = 0;
        int nContrast = 0;
        // Both values must be whole numbers within the settings dialog's bounds. Because of
        // short-circuit order, the contrast is read only after the brightness passed.
        if (!ReadInt(this, IDC_ARITH_BRIGHTNESS, nBrightness) || nBrightness < g_nBrightnessMin ||
            nBrightness > g_nBrightnessMax || !ReadInt(this, IDC_ARITH_CONTRAST, nContrast) ||
            nContrast < g_nContrastMin || nContrast > g_nContrastMax) {
            CString text;
            text.Format("Helligkeit von %d bis %d und Kontrast von %d bis %d eingeben, wie im Dialog "
                        "\"Bildeinstellungen\".",
                        g_nBrightnessMin, g_nBrightnessMax, g_nContrastMin, g_nContrastMax);
            ShowText(text);
            return false;
        }
        op.adArg[0] = nBrightness;
        op.adArg[1] = nContrast;
    }
    return true;
}

void CArithmeticDlg::Recompute() {
    // Without a window there are no controls to read, so calls that come before creation or after
    // destruction do nothing.
    if (!GetSafeHwnd())
        return;
    // Stays -1 on every early return; only a finished explanation sets it.
    m_nResult = -1;
    const CFilterClass* pFilter = m_doc.WorkingImage();
    if (!pFilter) {
        ShowText("Kein Arbeitsbild: öffnen Sie zuerst ein Bild mit 8 Bit je Pixel.");
        return;
    }
    if (pFilter->m_nBitsPixel != 8) {
        ShowText("Das Bild hat nicht 8 Bit je Pixel: es wird nur angezeigt, keine Operation "
                 "rechnet damit.");
        return;
    }
    int r = 0;
    int c = 0;
    if (!ReadInt(this, IDC_ARITH_ROW, r) || !ReadInt(this, IDC_ARITH_COLUMN, c)) {
        ShowText("Zeile und Spalte als ganze Zahlen eingeben (beide ab 0, oben links).");
        return;
    }
    // Rows run from 0 to height minus 1; in a 640-pixel-wide image column 639 passes and 640 is
    // rejected.
    if (r < 0 || r >= pFilter->m_nHeight || c < 0 || c >= pFilter->m_nWidth) {
        CString text;
        text.Format("Das Pixel liegt außerhalb des Bildes: Zeilen 0 bis %d, Spalten 0 bis %d.",
                    pFilter->m_nHeight - 1, pFilter->m_nWidth - 1);
        ShowText(text);
        return;
    }
    if (GetMode() == Mode::LastStep) {
        ExplainLastStep(*pFilter, r, c);
        return;
    }
    Operation op;
    if (!ChosenStep(op))
        return;
    // Works on the picture as it is now, not on the cached before-picture, since this mode shows
    // what the step would do next.
    const PixelExplanation explanation = ExplainOperation(*pFilter, op, r, c);
    m_nResult = explanation.nResult;
    ShowText(("Nächster Befehl, noch nicht ausgeführt:\nso würde \"" + std::string(RowOf(op.kind).pszName) +
              "\" auf dem Bild rechnen, wie es jetzt ist.\n\n" + explanation.strText)
                 .c_str());
}

void CArithmeticDlg::UpdateLastStep() {
    const CCommandLog& log = m_doc.Log();
    // The key changes with a new load, a new section or a close: load count 2, three sections and
    // still open give "2|3|o".
    const std::string strLoadKey = std::to_string(m_doc.LoadCount()) + "|" + std::to_string(log.SectionCount()) +
                                   "|" + (log.Closed() ? "x" : "o");
    // The min keeps the copy inside the word list should the applied count ever exceed it.
    const std::size_t nApplied = std::min(log.AppliedCount(), log.Operations().size());
    const std::vector<std::string> words(log.Operations().begin(),
                                         log.Operations().begin() + static_cast<std::ptrdiff_t>(nApplied));
    // Same load and same steps in force: the cached picture and last step still hold.
    if (strLoadKey == m_strLoadKey && words == m_words)
        return;
    const std::vector<Operation> steps = log.AppliedSteps();
    // Searches from the end for the last step whose row changes pixels; steps whose row leaves
    // pixels alone are passed over.
    const auto last = std::find_if(steps.rbegin(), steps.rend(),
                                   [](const Operation& op) { return RowOf(op.kind).bChangesPixels; });
    // Steps were only appended when the key matches and the old words are a prefix of the new
    // ones: old [a, b] and new [a, b, c] is an addition, while [a, c] is not.
    const bool bAdded = strLoadKey == m_strLoadKey && words.size() >= m_words.size() &&
                        std::equal(m_words.begin(), m_words.end(), words.begin());
    BeginWaitCursor();
    // m_pBefore holds the picture before step m_nLastStep, so replaying from there to the new last
    // step brings it to the picture before that step. Each condition is needed: without a cached
    // picture or a previous last step there is nothing to replay onto.
    if (bAdded && m_bHasLastStep && m_pBefore && last != steps.rend()) {
        // Turns the reverse iterator into a forward index: with five steps and the last pixel step
        // at index 3, base() points at 4, and 4 minus 1 gives 3.
        const auto nLast = static_cast<std::size_t>(last.base() - 1 - steps.begin());
        CVorlixDoc::ReplaySteps(*m_pBefore, steps, m_nLastStep, nLast);
        m_nLastStep = nLast;
        m_lastStep = *last;
    } else {
        // Resetting first means the old picture is not held while the document builds the last
        // step and the picture before it.
        m_pBefore.reset();
        m_bHasLastStep = m_doc.LastPixelStep(m_lastStep, m_pBefore);
        // With no pixel-changing step in force the index is 0.
        m_nLastStep = last == steps.rend() ? 0 : static_cast<std::size_t>(last.base() - 1 - steps.begin());
    }
    EndWaitCursor();
    // Stored only after the picture and the step match them, so the next call compares against
    // what is cached.
    m_strLoadKey = strLoadKey;
    m_words = words;
}

void CArithmeticDlg::ExplainLastStep(const CFilterClass& now, int r, int c) {
    UpdateLastStep();
    const int nShown = PixelOf(now, r, c);
    const std::string strOther =
        "Was eine Operation jetzt rechnen würde, zeigt \"Zeigen: Nächster Befehl\".\n";
    // No pixel-changing step since the load: the shown value comes from the file and is also the
    // result.
    if (!m_bHasLastStep) {
        m_nResult = nShown;
        ShowText(("Letzter Schritt: seit dem Laden hat kein Befehl die Pixel verändert.\n" + strOther + "\n" +
                  Place(r, c) + " hat den Wert aus der Datei.\nErgebnis: " + std::to_string(nShown) + "\n")
                     .c_str());
        return;
    }
    const OpRow& row = RowOf(m_lastStep.kind);
    std::string strText = "Letzter Schritt: \"" + std::string(row.pszName) + "\", im Protokoll " +
                          FormatOperation(m_lastStep) +
                          ".\nGerechnet auf dem Bild vor diesem Schritt, mit den Werten, mit denen er lief.\n" +
                          strOther + "\n";
    // A last step without a before-picture is reported as a lack of memory, and the result stays
    // -1.
    if (!m_pBefore) {
        ShowText((strText + "Für das Bild vor diesem Schritt reicht der Arbeitsspeicher nicht.").c_str());
        return;
    }
    // Rows without an explainer show only the before and after values, and the result stays -1.
    if (!row.pfnExplain) {
        ShowText((strText + "Für diese Operation gibt es keinen Rechenweg. " + Place(r, c) + ": vor dem Schritt " +
                  std::to_string(PixelOf(*m_pBefore, r, c)) + ", danach " + std::to_string(nShown) + ".")
                     .c_str());
        return;
    }
    const PixelExplanation explanation = ExplainOperation(*m_pBefore, m_lastStep, r, c);
    strText += explanation.strText;
    // The picture is made of exactly these steps, so this holds; said should it ever not.
    if (explanation.nResult != nShown)
        strText += "Das Bild zeigt hier aber " + std::to_string(nShown) + ".\n";
    else
        m_nResult = explanation.nResult;
    ShowText(strText.c_str());
}

void CArithmeticDlg::ShowText(const CString& strText) {
    // Laid out again only when it changed: a command that leaves the pixel's numbers as they
    // were costs no text layout.
    if (strText == m_strShown)
        return;
    m_strShown = strText;
    if (CWnd* pText = GetDlgItem(IDC_ARITH_TEXT))
        pText->SetWindowText(strText);
}

CString CArithmeticDlg::GetText() const {
    // Reads the control back, so the result is whatever the text control holds now.
    CString text;
    if (const CWnd* pText = GetDlgItem(IDC_ARITH_TEXT))
        pText->GetWindowText(text);
    return text;
}

void CArithmeticDlg::OnCopy() {
    AfxSetClipboardText(GetText());
}
