// Dialogs from templates: layout in dialog units, the controls each kind of item makes, modal
// dialogs answered through the DoModal hook, and modeless dialogs hidden and shown again.

#include "DialogTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/internal/DialogBuild.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dialogtest;
using vorlix::internal::WidgetOf;

namespace {

// ---------------------------------------------------------------------------------------------
// Dialog units

TEST(DialogUnits, EachEdgeIsScaledAndRoundedOnItsOwn) {
    // With base units of 6 by 13 pixels, x values are scaled by 6/4 and y values by 13/8, each
    // edge on its own. For example, the second case maps 44 to 66, 3 to 4.875 and so 5, 85 to
    // 127.5 and so 128, and 16 to 26.
    const vorlix::DialogBaseUnits base{6, 13};
    const struct {
        CRect dlu;
        CRect px;
    } cases[] = {
        {CRect(0, 0, 4, 8), CRect(0, 0, 6, 13)},
        // 3 * 13 / 8 = 4.875 and 85 * 6 / 4 = 127.5 round up; the width is not 41 * 6 / 4.
        {CRect(44, 3, 85, 16), CRect(66, 5, 128, 26)},
        {CRect(1, 1, 2, 2), CRect(2, 2, 3, 3)},  // 1.5 -> 2, 1.625 -> 2, 3 and 3.25 -> 3
        {CRect(-2, -4, 0, 0), CRect(-3, -7, 0, 0)},  // halves round away from zero
    };
    // The streamed rectangle names the failing case, since the table itself gives no names.
    for (const auto& c : cases)
        EXPECT_EQ(vorlix::MapDialogRect(c.dlu, base), c.px)
            << c.dlu.left << "," << c.dlu.top << "," << c.dlu.right << "," << c.dlu.bottom;
}

TEST(DialogUnits, BaseUnitsComeFromTheDialogFont) {
    // A default-constructed resource gives the dialog font that templates without a font of their
    // own get, which the test expects to be 8 points.
    DIALOGRESOURCE dialog;
    const QFont font = vorlix::internal::DialogFont(dialog);
    EXPECT_EQ(font.pointSize(), 8);
    const vorlix::DialogBaseUnits base = vorlix::internal::BaseUnitsOf(font);
    const QFontMetrics fm(font);
    EXPECT_EQ(base.cyChar, fm.height());
    const int cxLetters = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Allowing an error of 52 over 52 letters means cxChar may differ from the exact average width
    // by at most one pixel, so it is the rounded average.
    EXPECT_LE(std::abs(base.cxChar * 52 - cxLetters), 52);  // the average, rounded
    EXPECT_GT(base.cxChar, 0);
}

// ---------------------------------------------------------------------------------------------
// Templates

constexpr UINT kIDDBar = 9201;
// Template and icon ids are registered globally, so each template here takes its own id; 9297 to
// 9299 are used by single tests below.
constexpr UINT kIDDAbout = 9202;
constexpr UINT kIDDSettings = 9203;
constexpr UINT kIDIcon = 9204;

// The image is 4 by 3 pixels, which the about dialog's icon test expects in place of the 20 by 20
// given in its template.
const char* const kIconXpm[] = {
    "4 3 2 1",
    ". c #000000",
    "# c #FFFFFF",
    "#..#",
    ".##.",
    "#..#",
};

void RegisterTemplates() {
    AfxRegisterIcon(kIDIcon, kIconXpm);
    // Each template gives caption, width and height in dialog units, window style, extended style,
    // then its items in tab order. The bar is a child window with no caption, and its update
    // button starts disabled.
    AfxRegisterDialog(kIDDBar,
                      {"", 480, 19, WS_CHILD, 0,
                       {DlgPushButton("Hochpass", 1001, 44, 3, 41, 13),
                        DlgText("Faktor für\nFaltmatrix:", IDC_STATIC, 339, 2, 31, 16),
                        DlgTrackbar(1013, 376, 6, 50, 10, TBS_BOTH | TBS_NOTICKS | WS_TABSTOP),
                        DlgText("x 1/9", 1014, 427, 5, 19, 11),
                        DlgPushButton("&Update", 1012, 302, 3, 16, 13, WS_DISABLED)}});
    // The about dialog is not visible by its style, so it is shown only through DoModal.
    AfxRegisterDialog(kIDDAbout, {"Info über Vorlix", 235, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                  {DlgIcon(kIDIcon, IDC_STATIC, 11, 17, 20, 20),
                                   DlgText("Vorlix & Co Version 1.0", IDC_STATIC, 40, 10, 119, 8, SS_NOPREFIX),
                                   DlgDefPushButton("OK", IDOK, 178, 7, 50, 14, WS_GROUP)}});
    // WS_VISIBLE makes Create show the settings dialog at once, DS_CENTER centres it, and
    // WS_EX_TOOLWINDOW gives it a tool window's frame. The modeless tests below rely on all three.
    AfxRegisterDialog(kIDDSettings,
                      {"Faltmatrix", 193, 180,
                       WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME, WS_EX_TOOLWINDOW,
                       {DlgDefPushButton("OK", IDOK, 138, 36, 47, 13),
                        DlgText("Faltmatrix Multiplikator:", IDC_STATIC, 7, 8, 82, 11),
                        DlgEdit(1010, 103, 7, 83, 12, ES_AUTOHSCROLL),
                        DlgTrackbar(1011, 7, 63, 179, 12, TBS_BOTH | WS_TABSTOP),
                        DlgPushButton("Update", 1012, 136, 79, 50, 14)}});
}

// A dialog with no behaviour of its own: what the base class does.
class CPlainDlg : public CDialog {
public:
    // With no message map of its own, this class lets the tests see what CDialog does by default
    // for OK, Escape and the close box.
    explicit CPlainDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}
};

class DialogTemplates : public testing::Test {
protected:
    // Registering again in each test keeps the templates present whatever order the tests run in.
    void SetUp() override { RegisterTemplates(); }
};

TEST_F(DialogTemplates, ControlsArePlacedInDialogUnits) {
    CPlainDlg dlg(kIDDBar);
    ASSERT_TRUE(dlg.Create(kIDDBar));
    QWidget* pDialog = WidgetOf(&dlg);
    const vorlix::DialogBaseUnits base = vorlix::internal::BaseUnitsOf(pDialog->font());
    EXPECT_EQ(pDialog->font().pointSize(), 8);
    // The dialog's client size is its template size through the same mapping; 480 by 19 units
    // become 480 * cxChar / 4 by 19 * cyChar / 8 pixels, rounded.
    const CRect rcClient = vorlix::MapDialogRect(CRect(0, 0, 480, 19), base);
    EXPECT_EQ(pDialog->size(), QSize(rcClient.Width(), rcClient.Height()));

    for (const DLGITEMRESOURCE& item : vorlix::FindDialog(kIDDBar)->items) {
        // Statics all share IDC_STATIC, so GetDlgItem cannot single them out; only controls with
        // their own ids are checked.
        if (item.nID == IDC_STATIC)
            continue;
        const CRect want =
            vorlix::MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), base);
        // Each control's geometry must match its item's rectangle mapped exactly as the dialog
        // was.
        const QRect have = WidgetOf(dlg.GetDlgItem(item.nID))->geometry();
        EXPECT_EQ(have, QRect(want.left, want.top, want.Width(), want.Height())) << "control " << item.nID;
    }
}

TEST_F(DialogTemplates, EachKindMakesItsControl) {
    CPlainDlg bar(kIDDBar);
    ASSERT_TRUE(bar.Create(kIDDBar));
    // The trackbar item makes a CSliderCtrl wrapper, not only a bare widget, so slider calls such
    // as SetPos work on it.
    EXPECT_NE(dynamic_cast<CSliderCtrl*>(bar.GetDlgItem(1013)), nullptr);
    // TBS_NOTICKS gives no tick marks, while TBS_BOTH alone on the settings slider gives ticks on
    // both sides.
    EXPECT_EQ(ControlOf<QSlider>(bar, 1013)->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(ControlOf<QLabel>(bar, 1014)->text(), "x 1/9");
    EXPECT_EQ(ControlOf<QPushButton>(bar, 1001)->text(), "Hochpass");
    EXPECT_FALSE(ControlOf<QPushButton>(bar, 1012)->isEnabled());  // WS_DISABLED
    std::vector<QString> texts;
    // The static with IDC_STATIC is found among all labels by its text, line break included.
    for (QLabel* pLabel : WidgetOf(&bar)->findChildren<QLabel*>())
        texts.push_back(pLabel->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Faktor für\nFaltmatrix:"), texts.end());

    CPlainDlg settings(kIDDSettings);
    ASSERT_TRUE(settings.Create(kIDDSettings));
    auto* pDialog = qobject_cast<QDialog*>(WidgetOf(&settings));
    EXPECT_TRUE(pDialog->isVisible());  // WS_VISIBLE
    EXPECT_EQ(pDialog->windowTitle(), "Faltmatrix");
    // Qt::Tool comes from WS_EX_TOOLWINDOW and the close button hint from WS_SYSMENU.
    EXPECT_TRUE(pDialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(pDialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(ControlOf<QSlider>(settings, 1011)->tickPosition(), QSlider::TicksBothSides);
    EXPECT_TRUE(ControlOf<QLineEdit>(settings, 1010)->hasFrame());
    // Only the item made by DlgDefPushButton is the default button, the one Enter presses.
    EXPECT_TRUE(ControlOf<QPushButton>(settings, IDOK)->isDefault());
    EXPECT_FALSE(ControlOf<QPushButton>(settings, 1012)->isDefault());

    // Tab order is template order, skipping what takes no focus.
    std::vector<QWidget*> chain;
    // Starting at the OK button, the loop follows the focus chain and keeps the first four widgets
    // that take tab focus. The static label is skipped, so the edit comes straight after OK.
    for (QWidget* w = ControlOf<QPushButton>(settings, IDOK); chain.size() < 4; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
    EXPECT_EQ(chain, (std::vector<QWidget*>{ControlOf<QPushButton>(settings, IDOK),
                                             ControlOf<QLineEdit>(settings, 1010),
                                             ControlOf<QSlider>(settings, 1011),
                                             ControlOf<QPushButton>(settings, 1012)}));
}

TEST_F(DialogTemplates, StaticsShowMnemonicsUnlessTheyHaveNoPrefixAndIconsTheirImage) {
    // A single ampersand marks a mnemonic and is not shown, a doubled one shows one ampersand, and
    // a trailing one is dropped.
    const char* const shown[][2] = {{"&Datei", "Datei"}, {"A && B", "A & B"}, {"Ende&", "Ende"}};
    std::vector<DLGITEMRESOURCE> items;
    // The three statics get ids 100 to 102 and lie 10 units apart, so they do not overlap.
    for (int i = 0; i < 3; ++i)
        items.push_back(DlgText(shown[i][0], 100 + i, 0, 10 * i, 50, 8));
    AfxRegisterDialog(9299, {"", 60, 40, WS_POPUP, 0, items});
    CPlainDlg dlg(9299);
    ASSERT_TRUE(dlg.Create(9299));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ControlOf<QLabel>(dlg, 100 + i)->text().toStdString(), shown[i][1]);

    CPlainDlg about(kIDDAbout);
    ASSERT_TRUE(about.Create(kIDDAbout));
    std::vector<std::string> texts;
    QSize iconSize;
    for (QLabel* pLabel : WidgetOf(&about)->findChildren<QLabel*>()) {
        texts.push_back(pLabel->text().toStdString());
        // The icon item is the label that holds a pixmap, and its size is taken from that image.
        if (!pLabel->pixmap().isNull())
            iconSize = pLabel->size();
    }
    // SS_NOPREFIX keeps the ampersand in the text instead of reading it as a mnemonic.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Vorlix & Co Version 1.0"), texts.end());
    EXPECT_EQ(iconSize, QSize(4, 3));  // the icon's own size, not the template's 20 x 20
}

// A word wider than its static (the desktop's font is not the template's) is not cut off: the
// static grows into the free space beside it, up to the next control and not over it.
TEST_F(DialogTemplates, AStaticTooNarrowForAWordGrowsUpToItsNeighbour) {
    // Static 100 spans 0 to 20 units, with the button at 60 beside it. Static 102 fits its text,
    // and static 103 at 100 has nothing to its right.
    AfxRegisterDialog(9297, {"", 200, 40, WS_POPUP, 0,
                             {DlgText("Faktor für\nFaltmatrixmultiplikator:", 100, 0, 0, 20, 16),
                              DlgPushButton("N", 101, 60, 0, 20, 14),
                              DlgText("Ende:", 102, 0, 20, 20, 8),
                              DlgText("Ohnenachbarinnenraumgestaltung", 103, 100, 20, 10, 8)}});
    CPlainDlg dlg(9297);
    ASSERT_TRUE(dlg.Create(9297));
    auto* pCut = ControlOf<QLabel>(dlg, 100);
    const QFontMetrics metrics(pCut->font());
    const int nWord = metrics.horizontalAdvance("Faltmatrixmultiplikator:");
    const int nNeighbour = ControlOf<QPushButton>(dlg, 101)->geometry().left();
    // If the font made the word fit before the button, the test would prove nothing, so it stops
    // here.
    ASSERT_GT(nWord, nNeighbour) << "the word must not fit before the button for this test";
    // QRect::right is left plus width minus one, so the static ends one pixel before the button's
    // left edge.
    EXPECT_EQ(pCut->geometry().right(), nNeighbour - 1);
    // A text that fits keeps its width; one with nothing beside it takes what its word needs.
    const vorlix::DialogBaseUnits base = vorlix::internal::BaseUnitsOf(WidgetOf(&dlg)->font());
    // A static whose text fits keeps the width mapped from its 20 units.
    EXPECT_EQ(ControlOf<QLabel>(dlg, 102)->width(), vorlix::MapDialogRect(CRect(0, 20, 20, 28), base).Width());
    EXPECT_GE(ControlOf<QLabel>(dlg, 103)->width(), metrics.horizontalAdvance("Ohnenachbarinnenraumgestaltung"));
}

TEST_F(DialogTemplates, MissingTemplateCreatesNothing) {
    // Id 9298 is never registered, so Create fails, no window exists, and DoModal returns -1
    // without ever calling the hook.
    CPlainDlg dlg(9298);
    EXPECT_FALSE(dlg.Create(9298));
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs

class ModalHook {
public:
    // The hook is swapped in for this object's lifetime, and the previous one is put back in the
    // destructor, so one test's hook does not leak into the next.
    explicit ModalHook(DoModalHook hook) : m_previous(AfxSetDoModalHook(std::move(hook))) {}
    ~ModalHook() { AfxSetDoModalHook(std::move(m_previous)); }

private:
    DoModalHook m_previous;
};

struct ModalCase {
    // The name is used both for gtest's printout and as the suffix of each instantiated test's
    // name.
    const char* name;
    std::function<void(CDialog*)> answer;
    int nResult;
};

void PrintTo(const ModalCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case answers from inside DoModal's loop. The close box and Escape cancel. A hook that does
// nothing still ends the loop with IDCANCEL, and EndDialog passes its value straight through.
const ModalCase kModalCases[] = {
    {"OkButton", [](CDialog* p) { ControlOf<QPushButton>(*p, IDOK)->click(); }, IDOK},
    {"EnterPressesTheDefaultButton", [](CDialog* p) { PressKey(WidgetOf(p), Qt::Key_Return); }, IDOK},
    {"EscapeCancels", [](CDialog* p) { PressKey(WidgetOf(p), Qt::Key_Escape); }, IDCANCEL},
    {"CloseBoxCancels", [](CDialog* p) { WidgetOf(p)->close(); }, IDCANCEL},
    {"UnansweredIsCancelled", [](CDialog*) {}, IDCANCEL},
    {"EndDialogGivesItsResult", [](CDialog* p) { p->EndDialog(42); }, 42},
};

class DialogModal : public testing::TestWithParam<ModalCase> {
protected:
    void SetUp() override { RegisterTemplates(); }
};

TEST_P(DialogModal, HookAnswersTheDialogInsideItsLoop) {
    CPlainDlg dlg(kIDDAbout);
    bool bShownModal = false;
    // The hook receives the dialog while it is shown and modal, and records this before answering,
    // because the window is gone by the time DoModal returns.
    ModalHook hook([&](CDialog* pDlg) {
        EXPECT_EQ(pDlg, &dlg);
        bShownModal = WidgetOf(pDlg)->isVisible() && WidgetOf(pDlg)->isModal();
        GetParam().answer(pDlg);
    });
    EXPECT_EQ(dlg.DoModal(), GetParam().nResult);
    EXPECT_TRUE(bShownModal);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);  // the window is gone once DoModal returns
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogModal, testing::ValuesIn(kModalCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------------------------------------
// Modeless dialogs

class CSettingsDlg : public CDialog {
public:
    CSettingsDlg() : CDialog(kIDDSettings) {}
    int m_nOk = 0;
    int m_nUpdate = 0;
    int m_nDestroyed = 0;

protected:
    // These counters let the tests see which handlers ran and how often.
    void OnOkButton() { ++m_nOk; }
    void OnUpdate() { ++m_nUpdate; }
    void OnDestroy() { ++m_nDestroyed; }
    DECLARE_MESSAGE_MAP()
};

// Routing IDOK to its own handler replaces the base class's OK handling, so OK no longer hides the
// dialog. WM_DESTROY is counted to show when a window really ends.
BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_BN_CLICKED(IDOK, &CSettingsDlg::OnOkButton)
    ON_BN_CLICKED(1012, &CSettingsDlg::OnUpdate)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class DialogModeless : public DialogTemplates {};

// Values set before hiding must still be there after showing again, which shows the same widgets
// are kept.
TEST_F(DialogModeless, EscapeAndCloseBoxOnlyHideAndTheStateStays) {
    CSettingsDlg dlg;
    ASSERT_TRUE(dlg.Create(kIDDSettings));
    QWidget* pDialog = WidgetOf(&dlg);
    ASSERT_TRUE(pDialog->isVisible());
    ControlOf<QLineEdit>(dlg, 1010)->setText("2.5");
    static_cast<CSliderCtrl*>(dlg.GetDlgItem(1011))->SetPos(77);

    PressKey(pDialog, Qt::Key_Escape);
    EXPECT_FALSE(pDialog->isVisible());
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);

    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_EQ(ControlOf<QLineEdit>(dlg, 1010)->text(), "2.5");
    EXPECT_EQ(static_cast<CSliderCtrl*>(dlg.GetDlgItem(1011))->GetPos(), 77);

    // close() returns true, meaning the close was accepted, yet the dialog is only hidden: its
    // widget stays the same and OnDestroy has not run.
    EXPECT_TRUE(pDialog->close());
    EXPECT_FALSE(pDialog->isVisible());
    EXPECT_EQ(WidgetOf(&dlg), pDialog);
    EXPECT_EQ(dlg.m_nDestroyed, 0);
}

TEST_F(DialogModeless, OwnOkHandlerKeepsTheDialogOpen) {
    CSettingsDlg dlg;
    ASSERT_TRUE(dlg.Create(kIDDSettings));
    QWidget* pDialog = WidgetOf(&dlg);
    ControlOf<QPushButton>(dlg, IDOK)->click();
    ControlOf<QLineEdit>(dlg, 1010)->setFocus();
    // Enter in the edit triggers the default OK button, so OnOkButton runs a second time.
    PressKey(ControlOf<QLineEdit>(dlg, 1010), Qt::Key_Return);  // Enter in the edit: the default button
    ControlOf<QPushButton>(dlg, 1012)->click();
    EXPECT_EQ(dlg.m_nOk, 2);
    EXPECT_EQ(dlg.m_nUpdate, 1);
    EXPECT_TRUE(pDialog->isVisible());
}

// Without its own handler, OK on a modeless dialog hides it and keeps the window, rather than
// ending it as in a modal loop.
TEST_F(DialogModeless, DefaultOkHidesAModelessDialog) {
    CPlainDlg dlg(kIDDSettings);
    ASSERT_TRUE(dlg.Create(kIDDSettings));
    ControlOf<QPushButton>(dlg, IDOK)->click();
    EXPECT_FALSE(WidgetOf(&dlg)->isVisible());
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(DialogModeless, CentredTemplateSitsInTheMiddleOfItsOwnersScreenAndStaysThere) {
    // An owner off to the top left, so that its middle is not the screen's.
    auto* pOwner = new CFrameWnd;  // deletes itself with its window
    // The owner sits at the screen's top left at 200 by 150, so centring on the owner would give a
    // different place than centring on the screen.
    ASSERT_TRUE(pOwner->Create(nullptr, "Vorlix", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150)));
    pOwner->ShowWindow(SW_SHOW);
    CSettingsDlg dlg;  // template with DS_CENTER
    ASSERT_TRUE(dlg.Create(kIDDSettings, pOwner));
    QWidget* pDialog = WidgetOf(&dlg);
    ASSERT_TRUE(pDialog->isVisible());
    const QPoint want = pDialog->screen()->availableGeometry().center();
    const QRect placed = pDialog->frameGeometry();
    // Two pixels of Manhattan distance allow for rounding when halving odd frame sizes.
    EXPECT_LE((placed.center() - want).manhattanLength(), 2)
        << placed.center().x() << "," << placed.center().y() << " want " << want.x() << "," << want.y();

    // Hidden and shown again, it keeps its place.
    PressKey(pDialog, Qt::Key_Escape);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(pDialog->frameGeometry(), placed);
    // The dialog is destroyed before its owner.
    dlg.DestroyWindow();
    pOwner->DestroyWindow();
}

TEST_F(DialogModeless, DestroyWindowEndsItAndCreateCanFollow) {
    CSettingsDlg dlg;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(dlg.Create(kIDDSettings));
        // A second Create while a window exists fails, and DestroyWindow frees the object for the
        // next round.
        EXPECT_FALSE(dlg.Create(kIDDSettings));  // one window at a time
        ASSERT_TRUE(dlg.DestroyWindow());
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        EXPECT_EQ(dlg.GetDlgItem(1011), nullptr);
    }
    // OnDestroy ran once per round.
    EXPECT_EQ(dlg.m_nDestroyed, 2);
}

} // namespace
