/*
 * Builds a dialog template from an operation's row and runs it as the parameter dialog. TemplateOf
 * lays out one line per whole or decimal argument (label, field, unit with range, and a note
 * below), then the preview, OK and cancel buttons. It registers the template under an id derived
 * from the kind. Every field change re-reads all fields into a copy of m_step and has the document
 * preview it, or ends the preview when preview is off or a field fails. OK stores the step only
 * when every field reads; OK and cancel both end the preview.
 */
#include "app/ParamDlg.h"

#include "app/VorlixDoc.h"
#include "engine/FilterClass.h"

#include <string>
#include <vector>

namespace {

// One template a kind, made when it is first asked for.
constexpr UINT g_nFirstTemplate = 2000;

// Sizes and positions here are in dialog units.
constexpr int g_nWidth = 260;
constexpr int g_nTop = 32;     // below the prompt
constexpr int g_nLine = 30;    // a field with its note

// Arguments of other kinds get no field; ReadFields skips them, so they keep the step's value.
bool Asked(const ArgDescription& desc) { return desc.kind == ArgKind::Whole || desc.kind == ArgKind::Decimal; }

// "ganze Zahl von 3 bis 5, ungerade", "Zahl von 0.1 bis 10", "Zahl".
std::string WhatText(const ArgDescription& desc) {
    // With bAnyDouble the range is left out, giving just "Zahl" or "ganze Zahl".
    std::string text = desc.kind == ArgKind::Whole ? "ganze Zahl" : "Zahl";
    if (!desc.bAnyDouble)
        text += " von " + FormatArgument(desc, desc.dMin) + " bis " + FormatArgument(desc, desc.dMax);
    if (desc.bOdd)
        text += ", ungerade";
    return text;
}

UINT TemplateOf(const OpRow& row) {
    // Each kind gets its own template id, 2000 plus the kind's value.
    const UINT nID = g_nFirstTemplate + static_cast<UINT>(row.kind);
    std::vector<DLGITEMRESOURCE> items;
    items.push_back(DlgText(row.pszPrompt, IDC_STATIC, 7, 7, g_nWidth - 14, 20));
    int y = g_nTop;
    // Control ids come from the argument index i, not from a count of asked ones, so an unasked
    // argument leaves a gap in the ids while y moves only for asked ones.
    for (std::size_t i = 0; i < row.args.size(); ++i) {
        const ArgDescription& desc = row.args[i];
        if (!Asked(desc))
            continue;
        std::string strLabel = desc.pszLabel;
        strLabel += " (";
        strLabel += desc.pszSymbol;
        strLabel += "):";
        items.push_back(DlgText(strLabel, IDC_STATIC, 7, y + 2, 90, 8));
        // Field 1501+3i and note 1502+3i: argument 0 uses 1501 and 1502, argument 1 uses 1504 and
        // 1505.
        items.push_back(DlgEdit(CParamDlg::FieldId(i), 100, y, 60, 12, WS_TABSTOP | ES_AUTOHSCROLL));
        std::string strUnit = desc.pszUnit;
        strUnit += (strUnit.empty() ? "" : ", ") + WhatText(desc);
        items.push_back(DlgText(strUnit, IDC_STATIC, 166, y + 2, g_nWidth - 173, 8));
        items.push_back(DlgText("", CParamDlg::NoteId(i), 100, y + 15, g_nWidth - 107, 8));
        y += g_nLine;
    }
    items.push_back(DlgPushButton("Vorschau: aus", CParamDlg::g_nPreviewId, 7, y + 4, 70, 14, WS_GROUP));
    items.push_back(DlgDefPushButton("OK", IDOK, g_nWidth - 114, y + 4, 50, 14, WS_GROUP));
    items.push_back(DlgPushButton("Abbrechen", IDCANCEL, g_nWidth - 57, y + 4, 50, 14));
    // Height y+25 leaves 7 units below the 14-unit buttons at y+4: with two asked arguments y is
    // 92, the buttons sit at 96 and the dialog is 117 high.
    AfxRegisterDialog(nID, {row.pszName, g_nWidth, y + 25,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, std::move(items)});
    return nID;
}

} // namespace

// The EN_CHANGE range starts at FieldId(0) and reaches past FieldId(g_nMaxArgs-1), so every
// field's edit reaches OnFieldChange.
BEGIN_MESSAGE_MAP(CParamDlg, CDialog)
    ON_BN_CLICKED(CParamDlg::g_nPreviewId, &CParamDlg::OnPreview)
    ON_CONTROL_RANGE(EN_CHANGE, 1501, 1501 + 3 * static_cast<int>(g_nMaxArgs), &CParamDlg::OnFieldChange)
END_MESSAGE_MAP()

CParamDlg::CParamDlg(const Operation& step, CVorlixDoc* pDoc, CWnd* pParentWnd)
    : CDialog(TemplateOf(RowOf(step.kind)), pParentWnd), m_step(step), m_row(RowOf(step.kind)), m_pDoc(pDoc) {
    // Preview starts on only with a working image of at most g_nPreviewPixels pixels, multiplied
    // in size_t: 2000 x 2000 is on, 2001 x 2000 off.
    if (const CFilterClass* pFilter = pDoc ? pDoc->WorkingImage() : nullptr)
        m_bPreview = static_cast<std::size_t>(pFilter->m_nWidth) * static_cast<std::size_t>(pFilter->m_nHeight) <=
                     g_nPreviewPixels;
}

BOOL CParamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (std::size_t i = 0; i < m_row.args.size(); ++i)
        if (Asked(m_row.args[i]))
            GetDlgItem(FieldId(i))->SetWindowText(FormatArgument(m_row.args[i], m_step.adArg[i]).c_str());
    ShowPreviewState();
    // The picture shows the starting values at once when preview is on.
    UpdatePreview();
    if (m_editFirst.GetSafeHwnd()) {
        m_editFirst.SetFocus();
        m_editFirst.SetSel(0, -1);
        // Returning FALSE keeps the framework from moving the focus; the whole text is selected so
        // typing replaces it.
        return FALSE;
    }
    return TRUE;
}

void CParamDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (std::size_t i = 0; i < m_row.args.size(); ++i) {
        if (Asked(m_row.args[i])) {
            // Only the first asked argument's field is bound; with none, m_editFirst has no window
            // and OnInitDialog returns TRUE.
            DDX_Control(pDX, FieldId(i), m_editFirst);
            break;
        }
    }
}

bool CParamDlg::ReadFields(Operation& step, bool bSay) {
    bool bAllRead = true;
    for (std::size_t i = 0; i < m_row.args.size(); ++i) {
        const ArgDescription& desc = m_row.args[i];
        if (!Asked(desc))
            continue;
        CString text;
        GetDlgItem(FieldId(i))->GetWindowText(text);
        text.TrimLeft();
        text.TrimRight();
        std::string strWhy;
        // A field that fails still lets the loop go on, so with bSay every note is updated, not
        // only the first wrong one.
        const bool bRead = ParseArgument(desc, text.str(), step.adArg[i], strWhy, true);
        if (bSay)
            GetDlgItem(NoteId(i))->SetWindowText(bRead ? "" : ("Bitte eine " + WhatText(desc) + " eingeben.").c_str());
        bAllRead = bAllRead && bRead;
    }
    return bAllRead;
}

void CParamDlg::ShowPreviewState() {
    GetDlgItem(g_nPreviewId)->SetWindowText(m_bPreview ? "Vorschau: an" : "Vorschau: aus");
}

void CParamDlg::UpdatePreview() {
    if (!m_pDoc)
        return;
    Operation step = m_step;
    // A copy, so a partial or failed read never alters m_step.
    if (m_bPreview && ReadFields(step, false))
        m_pDoc->Preview(step);
    else
        m_pDoc->EndPreview();
}

void CParamDlg::OnPreview() {
    m_bPreview = !m_bPreview;
    ShowPreviewState();
    UpdatePreview();
}

void CParamDlg::OnFieldChange(UINT) { UpdatePreview(); }

void CParamDlg::OnOK() {
    Operation step = m_step;
    // On a bad field the dialog stays open, the notes saying what is wrong.
    if (!ReadFields(step, true))
        return;
    m_step = step;
    if (m_pDoc)
        m_pDoc->EndPreview();
    EndDialog(IDOK);
}

void CParamDlg::OnCancel() {
    if (m_pDoc)
        m_pDoc->EndPreview();
    CDialog::OnCancel();
}
