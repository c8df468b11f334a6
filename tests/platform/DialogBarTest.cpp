// Dialog bars: a template's controls as a bar of a frame, in a rebar band; their buttons reach the
// frame's handlers and follow the frame's idle update; their controls are found by id.

#include "DialogTestSupport.h"
#include "GermanLocale.h"

#include "platform/ControlBars.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/DialogBar.h"
#include "platform/DialogTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/internal/DialogBuild.h"
#include "platform/internal/FrameImpl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace dialogtest;
using vorlix::internal::MainWindowOf;
using vorlix::internal::WidgetOf;

namespace {

constexpr UINT kIDDFilterBar = 9301;
constexpr UINT kIDDMorphBar = 9302;
constexpr UINT kIDDOwned = 9303;
constexpr UINT kBarStyle = CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI | CBRS_TOOLTIPS;

void RegisterBars() {
    AfxRegisterDialog(kIDDFilterBar,
                      {"", 480, 19, WS_CHILD, 0,
                       {DlgPushButton("Hochpass", 1001, 44, 3, 41, 13),
                        DlgPushButton("Tiefpass", 1002, 5, 3, 38, 13),
                        DlgText("Faktor für\nFaltmatrix:", IDC_STATIC, 339, 2, 31, 16),
                        DlgTrackbar(1013, 376, 6, 50, 10, TBS_BOTH | TBS_NOTICKS | WS_TABSTOP),
                        DlgText("x 1/9", 1014, 427, 5, 19, 11)}});
    AfxRegisterDialog(kIDDMorphBar, {"", 451, 19, WS_CHILD, 0,
                                     {DlgPushButton("Dilatation", 32786, 151, 3, 41, 13, WS_DISABLED),
                                      DlgText("Morphologische Operationen:", IDC_STATIC, 6, 5, 100, 9)}});
    AfxRegisterDialog(kIDDOwned, {"Faltmatrix", 193, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0,
                                  {DlgDefPushButton("OK", IDOK, 138, 36, 47, 13),
                                   DlgTrackbar(1011, 7, 63, 179, 12, TBS_BOTH | WS_TABSTOP)}});
}

// A frame with a toolbar and the two bars in a rebar, as a main window builds them; 1002 has no
// handler.
class CBarFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CDialogBar m_wndFilterBar;
    CDialogBar m_wndMorphBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!m_wndToolBar.CreateEx(this) ||
            !m_wndFilterBar.Create(this, kIDDFilterBar, kBarStyle, AFX_IDW_DIALOGBAR) ||
            !m_wndMorphBar.Create(this, kIDDMorphBar, kBarStyle, AFX_IDW_DIALOGBAR))
            return -1;
        const DWORD dwBand = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
        if (!m_wndReBar.Create(this) || !m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, dwBand) ||
            !m_wndReBar.AddBar(&m_wndFilterBar, nullptr, nullptr, dwBand) ||
            !m_wndReBar.AddBar(&m_wndMorphBar, nullptr, nullptr, dwBand))
            return -1;
        return 0;
    }
    void OnHighPass() { m_commands.push_back(1001); }
    void OnDilate() { m_commands.push_back(32786); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(1001, &CBarFrame::OnHighPass)
    ON_COMMAND(32786, &CBarFrame::OnDilate)
END_MESSAGE_MAP()

class DialogBarTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterBars();
        m_pFrame = new CBarFrame;  // a frame deletes itself when its window goes
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Leisten"));
    }
    void TearDown() override {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
    }
    CBarFrame* m_pFrame = nullptr;
};

TEST_F(DialogBarTest, ButtonsSendTheirCommandsToTheFrame) {
    ControlOf<QPushButton>(m_pFrame->m_wndFilterBar, 1001)->click();
    ControlOf<QPushButton>(m_pFrame->m_wndFilterBar, 1002)->click();  // no handler: nothing runs
    m_pFrame->OnIdleUpdateCmdUI();
    ControlOf<QPushButton>(m_pFrame->m_wndMorphBar, 32786)->click();
    EXPECT_EQ(m_pFrame->m_commands, (std::vector<UINT>{1001, 32786}));
}

TEST_F(DialogBarTest, IdleUpdateEnablesExactlyTheButtonsWithAHandler) {
    auto* pDilate = ControlOf<QPushButton>(m_pFrame->m_wndMorphBar, 32786);
    EXPECT_FALSE(pDilate->isEnabled());  // as the template says, until the first update
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(pDilate->isEnabled());
    EXPECT_TRUE(ControlOf<QPushButton>(m_pFrame->m_wndFilterBar, 1001)->isEnabled());
    EXPECT_FALSE(ControlOf<QPushButton>(m_pFrame->m_wndFilterBar, 1002)->isEnabled());
    // Only buttons follow commands: the slider has no handler and stays usable.
    EXPECT_TRUE(ControlOf<QSlider>(m_pFrame->m_wndFilterBar, 1013)->isEnabled());
}

TEST_F(DialogBarTest, ControlsAreFoundByIdAndWorkThroughTheirClasses) {
    CDialogBar& bar = m_pFrame->m_wndFilterBar;
    auto* pSlider = dynamic_cast<CSliderCtrl*>(bar.GetDlgItem(1013));
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetRange(1, 1000, FALSE);
    pSlider->SetPos(11);
    EXPECT_EQ(pSlider->GetPos(), 11);
    EXPECT_EQ(ControlOf<QSlider>(bar, 1013)->maximum(), 1000);

    bar.GetDlgItem(1014)->SetWindowText("x0.11");
    EXPECT_EQ(ControlOf<QLabel>(bar, 1014)->text(), "x0.11");
}

TEST_F(DialogBarTest, MultiplierLabelKeepsTheDecimalPointUnderAGermanLocale) {
    GermanLocale german;
    SKIP_WITHOUT_GERMAN(german);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 0.11);
    ASSERT_STREQ(probe, "0,11") << german.name();  // the comma locale is in force

    auto* pSlider = static_cast<CSliderCtrl*>(m_pFrame->m_wndFilterBar.GetDlgItem(1013));
    pSlider->SetRange(1, 1000, FALSE);
    CWnd* pLabel = m_pFrame->m_wndFilterBar.GetDlgItem(1014);
    const struct {
        int nPos;
        const char* text;
    } cases[] = {{1, "x0.01"}, {11, "x0.11"}, {1000, "x10.00"}};
    for (const auto& c : cases) {
        // As the frame's timer writes the label.
        pSlider->SetPos(c.nPos);
        CString text;
        text.Format("x%.2f", pSlider->GetPos() / 100.0);
        pLabel->SetWindowText(text);
        EXPECT_EQ(ControlOf<QLabel>(m_pFrame->m_wndFilterBar, 1014)->text().toStdString(), c.text) << c.nPos;
    }
    // Format leaves the thread's locale as it found it.
    std::snprintf(probe, sizeof probe, "%.2f", 0.11);
    EXPECT_STREQ(probe, "0,11");
}

TEST_F(DialogBarTest, BarIsLaidOutInDialogUnitsAndShown) {
    QWidget* pBar = WidgetOf(&m_pFrame->m_wndFilterBar);
    const vorlix::DialogBaseUnits base = vorlix::internal::BaseUnitsOf(pBar->font());
    const CRect rcBar = vorlix::MapDialogRect(CRect(0, 0, 480, 19), base);
    EXPECT_EQ(pBar->size(), QSize(rcBar.Width(), rcBar.Height()));
    const CRect rcSlider = vorlix::MapDialogRect(CRect(376, 6, 426, 16), base);
    EXPECT_EQ(WidgetOf(m_pFrame->m_wndFilterBar.GetDlgItem(1013))->geometry(),
              QRect(rcSlider.left, rcSlider.top, rcSlider.Width(), rcSlider.Height()));
    EXPECT_TRUE(m_pFrame->m_wndFilterBar.IsVisible());
    EXPECT_EQ(m_pFrame->m_wndReBar.GetBandCount(), 3);
}

// A window narrower than a bar (a small screen, a large scale factor) keeps its width: the bar
// scrolls sideways under its own scroll bar, every control still reachable.
TEST_F(DialogBarTest, ABarWiderThanTheWindowScrollsInsteadOfWideningIt) {
    QMainWindow* pWindow = MainWindowOf(m_pFrame);
    QWidget* pBar = WidgetOf(&m_pFrame->m_wndFilterBar);
    ASSERT_GT(pBar->width(), 300);
    EXPECT_LT(pWindow->minimumSizeHint().width(), pBar->width());
    pWindow->resize(300, 400);
    pWindow->show();
    m_pFrame->RecalcLayout();
    EXPECT_LE(pWindow->width(), 300 + 1);
    QScrollArea* pScroller = nullptr;
    for (QWidget* p = pBar->parentWidget(); p && !pScroller; p = p->parentWidget())
        pScroller = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(pScroller, nullptr);
    EXPECT_TRUE(pScroller->horizontalScrollBar()->isVisible());
    EXPECT_EQ(pBar->width(), pScroller->widget()->width()) << "the bar keeps its size";
}

TEST_F(DialogBarTest, RebarBandsStayAcrossTheTopInOrderAndOfferNoMenu) {
    QMainWindow* pWindow = MainWindowOf(m_pFrame);
    pWindow->resize(900, 400);
    pWindow->show();
    m_pFrame->RecalcLayout();
    std::vector<QToolBar*> bands;
    for (CWnd* pBar : {static_cast<CWnd*>(&m_pFrame->m_wndToolBar), static_cast<CWnd*>(&m_pFrame->m_wndFilterBar),
                       static_cast<CWnd*>(&m_pFrame->m_wndMorphBar)}) {
        QToolBar* pBand = nullptr;
        for (QWidget* p = WidgetOf(pBar); p && !pBand; p = p->parentWidget())
            pBand = qobject_cast<QToolBar*>(p);
        bands.push_back(pBand);
        ASSERT_NE(bands.back(), nullptr);
    }
    int nBottom = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        QToolBar* pBand = bands[i];
        // Neither dragged to another edge or row, nor floated off.
        EXPECT_FALSE(pBand->isMovable()) << i;
        EXPECT_FALSE(pBand->isFloatable()) << i;
        EXPECT_EQ(pWindow->toolBarArea(pBand), Qt::TopToolBarArea) << i;
        EXPECT_EQ(pBand->allowedAreas(), Qt::TopToolBarArea) << i;
        // A row of its own, below the band before it.
        EXPECT_GE(pBand->y(), nBottom) << i;
        nBottom = pBand->geometry().bottom() + 1;
    }
    EXPECT_LE(nBottom, WidgetOf(m_pFrame)->height() / 2);

    // A right click on a band offers no menu of the bands.
    EXPECT_EQ(pWindow->createPopupMenu(), nullptr);
    const QPoint at = bands[1]->geometry().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, pWindow->mapToGlobal(at));
    QApplication::sendEvent(pWindow, &click);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QWidget* pPopup = QApplication::activePopupWidget())
        pPopup->close();
    for (QToolBar* pBand : bands)
        EXPECT_TRUE(pBand->isVisible());
}

// A modeless dialog of the frame with a member control bound to it.
class COwnedDlg : public CDialog {
public:
    explicit COwnedDlg(CWnd* pParentWnd) : CDialog(kIDDOwned, pParentWnd) {}
    CSliderCtrl m_slider;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1011, m_slider);
    }
};

TEST_F(DialogBarTest, ModelessDialogOfTheFrameGoesWithTheFrame) {
    auto* pDlg = new COwnedDlg(m_pFrame);
    ASSERT_TRUE(pDlg->Create(kIDDOwned));
    EXPECT_EQ(WidgetOf(pDlg)->parentWidget(), WidgetOf(m_pFrame));  // kept on top of its frame
    ASSERT_NE(pDlg->m_slider.GetSafeHwnd(), nullptr);

    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    EXPECT_EQ(pDlg->GetSafeHwnd(), nullptr);
    EXPECT_EQ(pDlg->m_slider.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(pDlg->DestroyWindow());
    delete pDlg;
}

TEST(DialogBarCreate, RefusesAMissingTemplateOrAMissingFrame) {
    RegisterBars();
    CDialogBar orphan;
    EXPECT_FALSE(orphan.Create(nullptr, kIDDFilterBar, kBarStyle, AFX_IDW_DIALOGBAR));
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "Kein Rahmen", 0, CRect(0, 0, 100, 50), nullptr, 0));
    EXPECT_FALSE(orphan.Create(&plain, kIDDFilterBar, kBarStyle, AFX_IDW_DIALOGBAR));
    EXPECT_EQ(orphan.GetSafeHwnd(), nullptr);

    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Rahmen"));
    CDialogBar missing;
    EXPECT_FALSE(missing.Create(pFrame, 9399, kBarStyle, AFX_IDW_DIALOGBAR));
    EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
    pFrame->DestroyWindow();
}

} // namespace
