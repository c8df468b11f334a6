// The drop-down list (CComboBox) and the multi-line read-only edit of dialog templates.

#include "DialogTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogtest;

namespace {

constexpr UINT kIDD = 9310;
constexpr int kIDCombo = 1201;
constexpr int kIDText = 1202;
constexpr int kIDLine = 1203;

class CListDlg : public CDialog {
public:
    CListDlg() : CDialog(kIDD) {}
    CComboBox m_combo;
    CEdit m_text;
    CEdit m_line;
    std::vector<int> m_picks;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kIDCombo, m_combo);
        DDX_Control(pDX, kIDText, m_text);
        DDX_Control(pDX, kIDLine, m_line);
    }
    void OnPick() { m_picks.push_back(m_combo.GetCurSel()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListDlg, CDialog)
    ON_CBN_SELCHANGE(kIDCombo, &CListDlg::OnPick)
END_MESSAGE_MAP()

class DialogLists : public testing::Test {
protected:
    void SetUp() override {
        AfxRegisterDialog(
            kIDD, {"Liste",
                   200,
                   120,
                   WS_POPUP | WS_CAPTION,
                   0,
                   {DlgComboBox(kIDCombo, 7, 7, 120, 13),
                    DlgEdit(kIDText, 7, 25, 186, 80, ES_MULTILINE | ES_READONLY | WS_VSCROLL),
                    DlgEdit(kIDLine, 7, 107, 186, 12, ES_AUTOHSCROLL | ES_READONLY)}});
    }
};

TEST_F(DialogLists, ComboBoxKeepsEntriesAndReportsOnlyTheUsersPick) {
    CListDlg dlg;
    ASSERT_TRUE(dlg.Create(kIDD));
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(dlg.m_combo.AddString("Tiefpass"), 0);
    EXPECT_EQ(dlg.m_combo.AddString("Süd-Ost"), 1);
    EXPECT_EQ(dlg.m_combo.GetCount(), 2);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR); // adding selects nothing
    EXPECT_EQ(dlg.m_combo.SetCurSel(1), 1);
    EXPECT_EQ(dlg.m_combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 1);
    CString text;
    dlg.m_combo.GetLBText(1, text);
    EXPECT_EQ(text, "Süd-Ost");
    EXPECT_TRUE(dlg.m_picks.empty()); // SetCurSel notifies nobody

    QComboBox* pCombo = ControlOf<QComboBox>(dlg, kIDCombo);
    ASSERT_NE(pCombo, nullptr);
    // A pick in the open list: Qt selects the entry, then reports it.
    pCombo->setCurrentIndex(0);
    emit pCombo->activated(0);
    EXPECT_EQ(dlg.m_picks, std::vector<int>{0});
    dlg.m_combo.ResetContent();
    EXPECT_EQ(dlg.m_combo.GetCount(), 0);
}

TEST_F(DialogLists, MultiLineEditHoldsLinesAndIsReadOnly) {
    CListDlg dlg;
    ASSERT_TRUE(dlg.Create(kIDD));
    CWnd* pText = dlg.GetDlgItem(kIDText);
    ASSERT_NE(pText, nullptr);
    pText->SetWindowText("Zeile 1\r\n  (0,0)  12 × 1\nErgebnis: 49");
    CString text;
    pText->GetWindowText(text);
    EXPECT_EQ(text, "Zeile 1\n  (0,0)  12 × 1\nErgebnis: 49");
    QPlainTextEdit* pEdit = ControlOf<QPlainTextEdit>(dlg, kIDText);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->isReadOnly());
    // Columns of numbers line up: what a fixed-pitch font gives, measured rather than asked for
    // (fonts such as Noto Sans Mono do not report themselves as fixed-pitch).
    const QFontMetrics metrics(pEdit->font());
    for (const char* psz : {"i", "0", "9", " ", ".", "W"})
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromLatin1(psz)), metrics.horizontalAdvance(QStringLiteral("M")))
            << psz;
}

// Adding at the end of a read-only text, as a log does, and replacing a selection.
TEST_F(DialogLists, EditsTakeTextAtTheEndOrInPlaceOfTheSelection) {
    CListDlg dlg;
    ASSERT_TRUE(dlg.Create(kIDD));
    dlg.m_text.SetWindowText("Geöffnet: a.bmp\n");
    dlg.m_text.SetSel(-1, -1);
    dlg.m_text.ReplaceSel("    invert\r\n");
    dlg.m_text.SetSel(-1, -1);
    dlg.m_text.ReplaceSel("    erode\n");
    CString text;
    dlg.m_text.GetWindowText(text);
    EXPECT_EQ(text, "Geöffnet: a.bmp\n    invert\n    erode\n");
    dlg.m_text.SetSel(0, 8);
    dlg.m_text.ReplaceSel("Neu geladen");
    dlg.m_text.GetWindowText(text);
    EXPECT_EQ(text, "Neu geladen: a.bmp\n    invert\n    erode\n");

    dlg.m_line.SetWindowText("vorlix-cli a.bmp ergebnis.bmp");
    dlg.m_line.SetSel(-1, -1);
    dlg.m_line.ReplaceSel(" invert");
    dlg.m_line.GetWindowText(text);
    EXPECT_EQ(text, "vorlix-cli a.bmp ergebnis.bmp invert");
    EXPECT_TRUE(ControlOf<QLineEdit>(dlg, kIDLine)->isReadOnly());
}

} // namespace
