#pragma once
// "Pixelumgebung": a modeless table of the grey values around one pixel, 3 x 3 up to 15 x 15,
// the centre marked, row and column numbers on the edges, each value on a cell of its own grey.
// It follows the pointer over the picture until a pixel is chosen (a click, shared with the
// Rechenweg through the document's SelectPixel); then it stays on that pixel, and the arrow keys
// move it by one, whichever of its controls has the focus. It follows every command. "Kopieren" puts the table on the clipboard,
// tab-separated.

#include "app/Neighbourhood.h"
#include "app/VorlixDoc.h"
#include "platform/Afx.h"

#include <memory>

class CNeighbourhoodTable;

// The frame makes it on first use, hides it on close and destroys it with itself.
class CNeighbourhoodDlg : public CDialog, public CPictureListener {
public:
    explicit CNeighbourhoodDlg(CVorlixDoc& doc);
    ~CNeighbourhoodDlg() override;

    // Side of the table (3, 5, ... 15).
    int GetTableSize() const { return m_nSize; }
    void SetTableSize(int nSize);
    // Whether it follows the pointer (no pixel chosen since it last did).
    bool IsFollowing() const { return m_bFollowing; }
    void Follow();
    // The table shown now; false while it shows none (no pixel yet, or no grey values).
    bool GetTable(Neighbourhood& table) const;
    // What the line above the table says.
    CString GetHeading() const;
    // Moves the chosen pixel by (dr, dc), within the picture (the arrow keys).
    void MovePixel(int dr, int dc);
    // An arrow key moves the pixel by one; false for any other key.
    bool MoveByKey(UINT nChar);
    // Reads the values again at the pixel shown.
    void Refresh();

    void OnPictureChanged(CVorlixDoc& doc) override;
    void OnPixelSelected(CVorlixDoc& doc, int r, int c) override;
    void OnPixelHovered(CVorlixDoc& doc, int r, int c) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy();
    void OnSizeChange();
    void OnFollow();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the values around (r, c).
    void Show(int r, int c);
    void SetHeading(const CString& text);
    // The window as large as its table needs at this size (and the picture's row numbers).
    void FitToTable();

    CVorlixDoc& m_doc;
    CComboBox m_comboSize;
    std::unique_ptr<CNeighbourhoodTable> m_pTable;
    int m_nSize = 5;
    bool m_bFollowing = true;
    bool m_bHasPixel = false;
    int m_nRow = 0;
    int m_nColumn = 0;
    // What the window grew beyond its template for its table, in pixels.
    CSize m_grown;
};
