#include "app/NeighbourhoodDlg.h"

#include "app/Resource.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>

namespace {

// The cells: white around a value's text, the headers on the face of a button.
constexpr int g_nCellPadding = 10;
constexpr COLORREF g_clrCellLine = RGB(200, 200, 200);
constexpr COLORREF g_clrOutside = RGB(230, 230, 230);
// The centre: framed as the view frames the chosen pixel.
constexpr COLORREF g_clrCentre = RGB(230, 20, 20);
constexpr int g_nCentreFrame = 2;
constexpr int g_nLightFrom = 128;
// A cell's side: five average characters or one and three quarter lines of the dialog's font,
// room for "255" with a margin; the row numbers' column a character wider than their digits.
constexpr int g_nCellDluX = 20;
constexpr int g_nCellDluY = 14;
constexpr int g_nDluPerCharX = 4;

} // namespace

// The table itself: a window of the dialog that paints the cells and, focused, takes the arrow
// keys (which the dialog takes first wherever the focus is in it).
class CNeighbourhoodTable : public CWnd {
public:
    explicit CNeighbourhoodTable(CNeighbourhoodDlg& dlg) : m_dlg(dlg) {}

    // The cells' side and the row numbers' width, in pixels.
    void SetCells(int nSide, int nHead) {
        m_nSide = nSide;
        m_nHead = nHead;
        Invalidate(TRUE);
    }

    void Show(const Neighbourhood* pTable) {
        m_bHasTable = pTable != nullptr;
        if (pTable)
            m_table = *pTable;
        Invalidate(TRUE);
    }

protected:
    void OnPaint();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        if (!m_dlg.MoveByKey(nChar))
            CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    void OnLButtonDown(UINT, CPoint) { SetFocus(); }
    DECLARE_MESSAGE_MAP()

private:
    CNeighbourhoodDlg& m_dlg;
    Neighbourhood m_table;
    bool m_bHasTable = false;
    int m_nSide = 0;
    int m_nHead = 0;
};

BEGIN_MESSAGE_MAP(CNeighbourhoodTable, CWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CNeighbourhoodTable::OnPaint() {
    CPaintDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (!m_bHasTable)
        return;
    const Neighbourhood& t = m_table;
    // Cells as wide as the widest number they may hold, the headers as the largest row number.
    const CSize value = dc.GetTextExtent("255");
    CString widest;
    widest.Format("%d", std::max(t.FirstRow() + t.nSize, t.FirstColumn() + t.nSize));
    const int cxHead = std::max(m_nHead, std::max(dc.GetTextExtent(widest).cx, value.cx) + g_nCellPadding);
    // Square cells, as for the pixels they stand for.
    const int cxCell = std::max(m_nSide, std::max(value.cx, value.cy) + g_nCellPadding);
    const int cyCell = cxCell;
    const int x0 = std::max(0, (rc.Width() - cxHead - t.nSize * cxCell) / 2);
    const int y0 = std::max(0, (rc.Height() - cyCell - t.nSize * cyCell) / 2);
    constexpr UINT nCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CString text;
    for (int j = 0; j < t.nSize; ++j) {
        if (!t.ColumnInside(j))
            continue;
        text.Format("%d", t.FirstColumn() + j);
        RECT cell{x0 + cxHead + j * cxCell, y0, x0 + cxHead + (j + 1) * cxCell, y0 + cyCell};
        dc.DrawText(text, &cell, nCentred);
    }
    for (int i = 0; i < t.nSize; ++i) {
        const int y = y0 + cyCell + i * cyCell;
        if (t.RowInside(i)) {
            text.Format("%d", t.FirstRow() + i);
            RECT head{x0, y, x0 + cxHead, y + cyCell};
            dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(text, &head, nCentred);
        }
        for (int j = 0; j < t.nSize; ++j) {
            const int x = x0 + cxHead + j * cxCell;
            const int nValue = t.At(i, j);
            dc.FillSolidRect(x, y, cxCell, cyCell, g_clrCellLine);
            if (nValue < 0) {
                dc.FillSolidRect(x + 1, y + 1, cxCell - 1, cyCell - 1, g_clrOutside);
                continue;
            }
            // Each value on its own grey, written in black on light cells and white on dark ones.
            const BYTE nGrey = static_cast<BYTE>(nValue);
            dc.FillSolidRect(x + 1, y + 1, cxCell - 1, cyCell - 1, RGB(nGrey, nGrey, nGrey));
            dc.SetTextColor(nValue >= g_nLightFrom ? RGB(0, 0, 0) : RGB(255, 255, 255));
            text.Format("%d", nValue);
            RECT cell{x, y, x + cxCell, y + cyCell};
            dc.DrawText(text, &cell, nCentred);
        }
    }
    // The centre, framed from outside its cell.
    const int xc = x0 + cxHead + (t.nSize / 2) * cxCell;
    const int yc = y0 + cyCell + (t.nSize / 2) * cyCell;
    const int w = g_nCentreFrame;
    dc.FillSolidRect(xc - w + 1, yc - w + 1, cxCell + 2 * w - 1, w, g_clrCentre);
    dc.FillSolidRect(xc - w + 1, yc + cyCell, cxCell + 2 * w - 1, w, g_clrCentre);
    dc.FillSolidRect(xc - w + 1, yc + 1, w, cyCell - 1, g_clrCentre);
    dc.FillSolidRect(xc + cxCell, yc + 1, w, cyCell - 1, g_clrCentre);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNeighbourhoodDlg, CDialog)
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_NEIGH_SIZE, &CNeighbourhoodDlg::OnSizeChange)
    ON_BN_CLICKED(IDC_NEIGH_FOLLOW, &CNeighbourhoodDlg::OnFollow)
    ON_BN_CLICKED(IDC_NEIGH_COPY, &CNeighbourhoodDlg::OnCopy)
END_MESSAGE_MAP()

CNeighbourhoodDlg::CNeighbourhoodDlg(CVorlixDoc& doc) : CDialog(IDD_NEIGHBOURHOOD), m_doc(doc) {}

CNeighbourhoodDlg::~CNeighbourhoodDlg() = default;

void CNeighbourhoodDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NEIGH_SIZE, m_comboSize);
}

BOOL CNeighbourhoodDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int n = g_nNeighbourhoodMin; n <= g_nNeighbourhoodMax; n += 2) {
        CString text;
        text.Format("%d x %d", n, n);
        m_comboSize.AddString(text);
    }
    m_comboSize.SetCurSel((m_nSize - g_nNeighbourhoodMin) / 2);
    // The table takes the place its template keeps free.
    CRect rcTable(g_rcNeighbourhoodTable.left, g_rcNeighbourhoodTable.top, g_rcNeighbourhoodTable.right,
                  g_rcNeighbourhoodTable.bottom);
    MapDialogRect(&rcTable);
    m_pTable = std::make_unique<CNeighbourhoodTable>(*this);
    m_pTable->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rcTable, this, IDC_NEIGH_TABLE);
    FitToTable();
    m_doc.AddListener(this);
    // A pixel chosen before the window opened is the one it starts on.
    int r = 0;
    int c = 0;
    if (m_doc.SelectedPixel(r, c)) {
        m_bFollowing = false;
        Show(r, c);
    } else {
        Show(-1, -1);
    }
    return TRUE;
}

void CNeighbourhoodDlg::OnDestroy() {
    m_doc.RemoveListener(this);
    CDialog::OnDestroy();
}

void CNeighbourhoodDlg::SetTableSize(int nSize) {
    nSize = std::clamp(nSize | 1, g_nNeighbourhoodMin, g_nNeighbourhoodMax);
    m_nSize = nSize;
    if (m_comboSize.GetSafeHwnd())
        m_comboSize.SetCurSel((nSize - g_nNeighbourhoodMin) / 2);
    FitToTable();
    Refresh();
}

void CNeighbourhoodDlg::FitToTable() {
    if (!m_pTable || !GetSafeHwnd())
        return;
    // Cells from the dialog's font; the row numbers as wide as the picture's largest.
    CRect rcCell(0, 0, g_nCellDluX, g_nCellDluY);
    MapDialogRect(&rcCell);
    const int nSide = std::max(rcCell.Width(), rcCell.Height());
    int nDigits = 3;
    if (const vorlix::Dib* pDib = m_doc.GetBitmapHandle())
        for (int n = std::max(pDib->width, pDib->height) + m_nSize / 2; n >= 1000; n /= 10)
            ++nDigits;
    CRect rcHead(0, 0, g_nDluPerCharX * (nDigits + 1), 0);
    MapDialogRect(&rcHead);
    const int nHead = std::max(nSide, rcHead.Width());
    m_pTable->SetCells(nSide, nHead);
    // The template holds the smallest table; the window grows by what a larger one needs more.
    CRect rcTable(g_rcNeighbourhoodTable.left, g_rcNeighbourhoodTable.top, g_rcNeighbourhoodTable.right,
                  g_rcNeighbourhoodTable.bottom);
    MapDialogRect(&rcTable);
    const CSize need(nHead + m_nSize * nSide + 1, nSide + m_nSize * nSide + 1);
    const CSize grown(std::max(0, need.cx - rcTable.Width()), std::max(0, need.cy - rcTable.Height()));
    const CSize delta(grown.cx - m_grown.cx, grown.cy - m_grown.cy);
    if (delta == CSize(0, 0))
        return;
    m_grown = grown;
    m_pTable->SetWindowPos(nullptr, 0, 0, rcTable.Width() + grown.cx, rcTable.Height() + grown.cy,
                           SWP_NOMOVE | SWP_NOZORDER);
    // The buttons stay below the table, "Kopieren" and "Schließen" at its right.
    const auto moveBy = [this](int nID, int dx, int dy) {
        CWnd* pItem = GetDlgItem(nID);
        if (!pItem)
            return;
        CRect rc;
        pItem->GetWindowRect(&rc);
        POINT pt{rc.left, rc.top};
        ScreenToClient(&pt);
        pItem->SetWindowPos(nullptr, pt.x + dx, pt.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    };
    moveBy(IDC_NEIGH_FOLLOW, 0, delta.cy);
    moveBy(IDC_NEIGH_COPY, delta.cx, delta.cy);
    moveBy(IDCANCEL, delta.cx, delta.cy);
    CRect rcClient;
    GetClientRect(&rcClient);
    SetWindowPos(nullptr, 0, 0, rcClient.Width() + delta.cx, rcClient.Height() + delta.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CNeighbourhoodDlg::OnSizeChange() {
    const int nChosen = m_comboSize.GetCurSel();
    if (nChosen >= 0)
        SetTableSize(g_nNeighbourhoodMin + 2 * nChosen);
}

void CNeighbourhoodDlg::Follow() {
    m_bFollowing = true;
    Refresh();
}

void CNeighbourhoodDlg::OnFollow() { Follow(); }

void CNeighbourhoodDlg::OnCopy() {
    Neighbourhood table;
    if (GetTable(table))
        AfxSetClipboardText(TabSeparated(table).c_str());
}

void CNeighbourhoodDlg::OnPictureChanged(CVorlixDoc&) {
    // A hidden window catches up when it is shown again.
    if (IsWindowVisible()) {
        FitToTable();
        Refresh();
    }
}

void CNeighbourhoodDlg::OnPixelSelected(CVorlixDoc&, int r, int c) {
    m_bFollowing = false;
    if (IsWindowVisible()) {
        Show(r, c);
        return;
    }
    // Hidden, it keeps the pixel and shows it when it is shown again.
    m_bHasPixel = true;
    m_nRow = r;
    m_nColumn = c;
}

void CNeighbourhoodDlg::OnPixelHovered(CVorlixDoc&, int r, int c) {
    if (m_bFollowing && IsWindowVisible())
        Show(r, c);
}

void CNeighbourhoodDlg::MovePixel(int dr, int dc) {
    const vorlix::Dib* pDib = m_doc.GetBitmapHandle();
    if (!pDib || !m_bHasPixel)
        return;
    m_doc.SelectPixel(std::clamp(m_nRow + dr, 0, pDib->height - 1), std::clamp(m_nColumn + dc, 0, pDib->width - 1));
}

bool CNeighbourhoodDlg::MoveByKey(UINT nChar) {
    switch (nChar) {
    case VK_LEFT: MovePixel(0, -1); return true;
    case VK_RIGHT: MovePixel(0, 1); return true;
    case VK_UP: MovePixel(-1, 0); return true;
    case VK_DOWN: MovePixel(1, 0); return true;
    default: return false;
    }
}

BOOL CNeighbourhoodDlg::PreTranslateMessage(MSG* pMsg) {
    // The arrow keys move the pixel wherever the focus is in the window: the size box changes
    // with the mouse (or its list open), never by an arrow meant for the pixel.
    if (pMsg->message == WM_KEYDOWN && MoveByKey(static_cast<UINT>(pMsg->wParam)))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CNeighbourhoodDlg::Refresh() {
    // The pixel shown last (chosen or under the pointer), read again.
    Show(m_bHasPixel ? m_nRow : -1, m_bHasPixel ? m_nColumn : -1);
}

bool CNeighbourhoodDlg::GetTable(Neighbourhood& table) const {
    const vorlix::Dib* pDib = m_doc.GetBitmapHandle();
    if (!m_bHasPixel || !pDib || m_nRow >= pDib->height || m_nColumn >= pDib->width)
        return false;
    // The engine's own bytes where there is a working image of grey values, else the bitmap's.
    const CFilterClass* pFilter = m_doc.WorkingImage();
    if (pFilter && pFilter->m_nBitsPixel == 8)
        table = NeighbourhoodOf(*pFilter, m_nRow, m_nColumn, m_nSize);
    else if (pDib->bitsPerPixel == 8)
        table = NeighbourhoodOf(*pDib, m_nRow, m_nColumn, m_nSize);
    else
        return false;
    return true;
}

void CNeighbourhoodDlg::Show(int r, int c) {
    m_bHasPixel = r >= 0 && c >= 0;
    m_nRow = r;
    m_nColumn = c;
    if (!GetSafeHwnd())
        return;
    Neighbourhood table;
    const bool bTable = GetTable(table);
    CString heading;
    const vorlix::Dib* pDib = m_doc.GetBitmapHandle();
    if (!pDib)
        heading = "Kein Bild geladen.";
    else if (pDib->bitsPerPixel != 8)
        heading = "Das Bild hat nicht 8 Bit je Pixel: es hat keine Grauwerte.";
    else if (!bTable)
        heading = "Zeigen Sie auf das Bild, oder wählen Sie ein Pixel mit einem Klick.";
    else if (m_bFollowing)
        heading.Format("Zeile %d, Spalte %d: folgt dem Mauszeiger (ein Klick hält das Pixel fest)", r, c);
    else
        heading.Format("Zeile %d, Spalte %d: festgehalten (die Pfeiltasten verschieben es)", r, c);
    SetHeading(heading);
    if (m_pTable)
        m_pTable->Show(bTable ? &table : nullptr);
}

void CNeighbourhoodDlg::SetHeading(const CString& text) {
    if (CWnd* pHeading = GetDlgItem(IDC_NEIGH_PIXEL))
        pHeading->SetWindowText(text);
}

CString CNeighbourhoodDlg::GetHeading() const {
    CString text;
    if (const CWnd* pHeading = GetDlgItem(IDC_NEIGH_PIXEL))
        pHeading->GetWindowText(text);
    return text;
}
