// Where the workbench's windows open: owned by the main window, within the screen's free area,
// none on top of another, back where the student left them, and closed with Escape.

#include "WorkbenchTest.h"

#include "app/ArithmeticDlg.h"
#include "app/NeighbourhoodDlg.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace apptest {
namespace {

// The visible top-level window whose title starts so, or null.
QWidget* Window(const QString& titleStart) {
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->isVisible() && pWidget->windowTitle().startsWith(titleStart))
            return pWidget;
    return nullptr;
}

std::vector<QWidget*> MatrixWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->isVisible() && pWidget->windowTitle().startsWith("Bild Matrix"))
            windows.push_back(pWidget);
    return windows;
}

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

class WindowPlaceTest : public WorkbenchTest {
protected:
    static void PressEscape(QWidget* pWindow) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pWindow, &press);
        ProcessPosted();
    }
};

TEST_F(WindowPlaceTest, EveryWindowOpensOwnedWithinTheScreenAndApartFromTheOthers) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "fenster.bmp", NoiseImage(40, 30, 1)).str()}));
    const struct {
        UINT nID;
        const char* pszTitle;
    } windows[] = {
        {ID_SETTINGS, "Faltmatrix"},           {ID_EXTRAS_ARITHMETIC, "Rechenweg"},
        {ID_EXTRAS_HISTOGRAM, "Histogramm"},   {ID_EXTRAS_COMMAND_LOG, "Protokoll"},
        {ID_HELP_OPERATION, "Hilfe zur Operation"}, {ID_EXTRAS_NEIGHBOURHOOD, "Pixelumgebung"},
        {ID_EXTRAS_PROFILE, "Linienprofil"},   {ID_SHOW_MATRIX, "Bild Matrix"},
    };
    std::vector<QPoint> corners;
    for (const auto& w : windows) {
        Command(w.nID);
        ProcessPosted();
        QWidget* pWindow = Window(w.pszTitle);
        ASSERT_NE(pWindow, nullptr) << w.pszTitle;
        EXPECT_EQ(pWindow->parentWidget(), FrameWidget()) << w.pszTitle << " is not owned by the main window";
        // X11 keeps a window above its owner only when it is of a dialog's or a tool's kind.
        EXPECT_TRUE(pWindow->windowType() == Qt::Dialog || pWindow->windowType() == Qt::Tool) << w.pszTitle;
        EXPECT_TRUE(Area().contains(pWindow->frameGeometry())) << w.pszTitle;
        EXPECT_EQ(std::count(corners.begin(), corners.end(), pWindow->pos()), 0) << w.pszTitle << " hides another";
        corners.push_back(pWindow->pos());
    }
}

// Moved and closed, a window opens there again, also after the next start; a place remembered
// from a larger screen is brought back within this one.
TEST_F(WindowPlaceTest, AWindowComesBackWhereItWasLeft) {
    const CString path = WriteGray8(Dir(), "platz.bmp", NoiseImage(40, 30, 2));
    ASSERT_TRUE(Start({path.str()}));
    Command(ID_EXTRAS_HISTOGRAM);
    QWidget* pHistogram = Window("Histogramm");
    ASSERT_NE(pHistogram, nullptr);
    pHistogram->move(150, 90);
    PressEscape(pHistogram);
    EXPECT_FALSE(pHistogram->isVisible());
    AfxGetApp()->WriteProfileString("Windows", "Protokoll", "5000,4000,300,200");
    Exit();

    ASSERT_TRUE(Start({path.str()}));
    Command(ID_EXTRAS_HISTOGRAM);
    pHistogram = Window("Histogramm");
    ASSERT_NE(pHistogram, nullptr);
    EXPECT_EQ(pHistogram->pos(), QPoint(150, 90));
    Command(ID_EXTRAS_COMMAND_LOG);
    QWidget* pLog = Window("Protokoll");
    ASSERT_NE(pLog, nullptr);
    EXPECT_TRUE(Area().contains(pLog->frameGeometry())) << pLog->x() << "," << pLog->y();
}

// Students compare snapshots: each opens a step further than the last, titled with its time and
// the command before it, sized to its numbers; Escape closes one.
TEST_F(WindowPlaceTest, MatrixSnapshotsCascadeWithTheirMomentAndCloseWithEscape) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "schnapp.bmp", NoiseImage(10, 5, 3)).str()}));
    Command(ID_SHOW_MATRIX);
    Command(ID_INVERT);
    Command(ID_SHOW_MATRIX);
    ProcessPosted();
    std::vector<QWidget*> windows = MatrixWindows();
    ASSERT_EQ(windows.size(), 2u);
    std::sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    const QRegularExpression loaded(QStringLiteral("^Bild Matrix \\(\\d\\d:\\d\\d:\\d\\d, wie geladen\\)$"));
    const QRegularExpression inverted(QStringLiteral("^Bild Matrix \\(\\d\\d:\\d\\d:\\d\\d, nach Invertieren\\)$"));
    EXPECT_TRUE(loaded.match(windows[0]->windowTitle()).hasMatch()) << windows[0]->windowTitle().toStdString();
    EXPECT_TRUE(inverted.match(windows[1]->windowTitle()).hasMatch()) << windows[1]->windowTitle().toStdString();
    // A step down, and sideways to where there is room.
    const QPoint step = windows[1]->pos() - windows[0]->pos();
    EXPECT_EQ(std::abs(step.x()), 32);
    EXPECT_EQ(step.y(), 32) << windows[0]->x() << "," << windows[0]->y() << " " << windows[1]->x() << "," << windows[1]->y() << " " << windows[0]->height();
    EXPECT_EQ(windows[0]->parentWidget(), FrameWidget());
    // Ten columns of 30 and five rows of 20 pixels with margins: far from the old 1200 x 800.
    EXPECT_LT(windows[0]->width(), 500);
    EXPECT_LT(windows[0]->height(), 200);

    PressEscape(windows[1]);
    EXPECT_EQ(MatrixWindows().size(), 1u);
    // Escape on the main window closes nothing.
    PressEscape(FrameWidget());
    EXPECT_TRUE(FrameWidget()->isVisible());
}

// A tool window that has the keys hands the workbench's shortcuts on to it, so that a student
// need not click the picture first; a text field in it keeps the keys it edits with.
TEST_F(WindowPlaceTest, TheWorkbenchShortcutsWorkWhileAToolWindowHasTheKeys) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "tasten.bmp", NoiseImage(40, 30, 5)).str()}));
    const auto key = [](QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, nKey, modifiers);
        QApplication::sendEvent(pWidget, &press);
        ProcessPosted();
    };
    Command(ID_EXTRAS_HISTOGRAM);
    QWidget* pHistogram = Window("Histogramm");
    ASSERT_NE(pHistogram, nullptr);
    key(pHistogram, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(MatrixWindows().size(), 1u);
    // From the Protokoll, which Strg+L opened, F8 shows the picture as loaded.
    key(FrameWidget(), Qt::Key_L, Qt::ControlModifier);
    QWidget* pLog = Window("Protokoll");
    ASSERT_NE(pLog, nullptr);
    key(pLog, Qt::Key_F8, Qt::NoModifier);
    EXPECT_EQ(g_pView->GetShowing(), CVorlixView::Showing::Loaded);
    // From the Pixelumgebung's size box a filter's key: Strg+K labels the picture.
    Command(ID_EXTRAS_NEIGHBOURHOOD);
    key(dialogtest::ControlOf<QWidget>(*Frame()->m_pNeighbourhoodDlg, IDC_NEIGH_SIZE), Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("Segment"), std::string::npos) << m_boxes[0];

    // The Rechenweg's row field copies its own text with Strg+C, not the picture.
    Command(ID_EXTRAS_ARITHMETIC);
    auto* pRow = dialogtest::ControlOf<QLineEdit>(*Frame()->m_pArithmeticDlg, IDC_ARITH_ROW);
    ASSERT_NE(pRow, nullptr);
    pRow->setText("17");
    pRow->selectAll();
    AfxSetClipboardText("vorher");
    key(pRow, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(AfxGetClipboardText(), "17");
}

// The Pixelumgebung is as large as its table: small for 5 x 5, larger for 15 x 15.
TEST_F(WindowPlaceTest, ThePixelumgebungIsSizedToItsTable) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "umgebung.bmp", NoiseImage(40, 30, 6)).str()}));
    Command(ID_EXTRAS_NEIGHBOURHOOD);
    QWidget* pWindow = Window("Pixelumgebung");
    ASSERT_NE(pWindow, nullptr);
    CNeighbourhoodDlg* pDlg = Frame()->m_pNeighbourhoodDlg;
    QWidget* pTable = dialogtest::ControlOf<QWidget>(*pDlg, IDC_NEIGH_TABLE);
    ASSERT_NE(pTable, nullptr);
    const QSize small = pWindow->size();
    const QSize smallTable = pTable->size();
    // Six cells (the numbers' row and column and five of values) fill most of the table's place.
    EXPECT_LT(small.width() * small.height(), Area().width() * Area().height() / 4);
    pDlg->SetTableSize(15);
    const QSize large = pWindow->size();
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    // Ten cells more each way.
    EXPECT_EQ(pTable->width() - smallTable.width(), large.width() - small.width());
    EXPECT_GT(pTable->height(), smallTable.height() * 2);
    pDlg->SetTableSize(5);
    EXPECT_EQ(pWindow->size(), small);
}

} // namespace
} // namespace apptest
