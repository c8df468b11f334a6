// The command table: every image command of the menu, keys and bars runs its engine operation on
// the shown image and writes the result back; the commands without a handler are disabled and
// do nothing; the image commands do nothing without an image.

#include "WorkbenchTest.h"

#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QFile>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QToolBar>

#include <functional>
#include <map>

namespace apptest {
namespace {

using Op = void (*)(CFilterClass&);

struct ImageCommandCase {
    const char* name;
    UINT nID;
    Op op;
};

void PrintTo(const ImageCommandCase& c, std::ostream* os) { *os << c.name; }

const ImageCommandCase kImageCommands[] = {
    {"HighPass", ID_HIGHPASS, [](CFilterClass& f) { f.HighPassLaplace(); }},
    {"LowPass", ID_LOWPASS, [](CFilterClass& f) { f.LowPassMean(); }},
    {"EdgeNorthEast", ID_EDGE_NORTHEAST, [](CFilterClass& f) { f.EdgeNorthEast(); }},
    {"EdgeNorth", ID_EDGE_NORTH, [](CFilterClass& f) { f.EdgeNorth(); }},
    {"EdgeEast", ID_EDGE_EAST, [](CFilterClass& f) { f.EdgeEast(); }},
    {"EdgeSouthEast", ID_EDGE_SOUTHEAST, [](CFilterClass& f) { f.EdgeSouthEast(); }},
    {"SobelVertical", ID_SOBEL_VERTICAL, [](CFilterClass& f) { f.SobelVertical(); }},
    {"SobelHorizontal", ID_SOBEL_HORIZONTAL, [](CFilterClass& f) { f.SobelHorizontal(); }},
    {"VerticalEdges", ID_VERTICAL_EDGES, [](CFilterClass& f) { f.VerticalEdges(); }},
    {"HorizontalEdges", ID_HORIZONTAL_EDGES, [](CFilterClass& f) { f.HorizontalEdges(); }},
    {"ErodeFromBar", ID_ERODE_BAR, [](CFilterClass& f) { f.Erode(); }},
    {"ErodeFromMenu", ID_ERODE, [](CFilterClass& f) { f.Erode(); }},
    {"Dilate", ID_DILATE, [](CFilterClass& f) { f.Dilate(); }},
    {"OpeningErodesFirst", ID_OPENING, [](CFilterClass& f) { f.Erode(); f.Dilate(); }},
    {"ClosingDilatesFirst", ID_CLOSING, [](CFilterClass& f) { f.Dilate(); f.Erode(); }},
    {"StretchGray", ID_STRETCH_GRAY, [](CFilterClass& f) { f.StretchGray(); }},
    {"Invert", ID_INVERT, [](CFilterClass& f) { f.Invert(); }},
    {"LabelComponents", ID_LABEL_COMPONENTS, [](CFilterClass& f) { f.LabelComponents(); }},
    {"Binarize127", ID_BINARIZE, [](CFilterClass& f) { f.Binarize(127); }},
};

class ImageCommandTest : public WorkbenchTest, public ::testing::WithParamInterface<ImageCommandCase> {};

// Twice in a row on a picture 101 pixels wide (every scan line padded), with the slider's
// multiplier in force as it is 200 ms after opening.
TEST_P(ImageCommandTest, ShowsTheEngineResultAndKeepsThePadding) {
    const ImageCommandCase& c = GetParam();
    const CString path = WriteGray8(Dir(), "bild.bmp", ShapesImage(101, 37));
    ASSERT_TRUE(Start({path.str()}));
    Tick();
    ASSERT_EQ(g_pFilter->m_dFactor, 0.11);
    const std::vector<BYTE> before = ShownScanLines();

    Command(c.nID);
    Command(c.nID);

    EXPECT_EQ(Shown(), EngineResult(path, 0.11, [&](CFilterClass& f) { c.op(f); c.op(f); }));
    const std::vector<BYTE> after = ShownScanLines();
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i % 104 >= 101) {
            ASSERT_EQ(after[i], before[i]) << "padding byte " << i;
        }
}

TEST_P(ImageCommandTest, DoesNothingWithoutAnImage) {
    ASSERT_TRUE(Start());
    Command(GetParam().nID);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(MenuItemEnabled(Frame(), GetParam().nID) || GetParam().nID == ID_ERODE_BAR);
}

INSTANTIATE_TEST_SUITE_P(AllImageCommands, ImageCommandTest, ::testing::ValuesIn(kImageCommands),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WorkbenchTest, TheSegmentCountComesFirstAndThePictureAfterIt) {
    const GrayImage shapes = ShapesImage(101, 37);
    const CString path = WriteGray8(Dir(), "formen.bmp", shapes);
    ASSERT_TRUE(Start({path.str()}));
    std::vector<BYTE> shownInBox;
    m_onBox = [&](const std::string&) { shownInBox = Shown(); };

    Command(ID_LABEL_COMPONENTS);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Es wurden insgesamt 3 Segmente entdeckt");
    EXPECT_EQ(shownInBox, shapes.pixels);
    EXPECT_EQ(Shown(), EngineResult(path, 0.0, [](CFilterClass& f) { f.LabelComponents(); }));
}

// The three ways in: a menu item, a key and a bar button each reach the same handler.
TEST_F(WorkbenchTest, MenuKeyAndBarButtonRunTheirCommands) {
    const CString path = WriteGray8(Dir(), "bild.bmp", NoiseImage(64, 40, 7));
    ASSERT_TRUE(Start({path.str()}));

    MenuAction(Frame(), ID_INVERT)->trigger();
    ProcessPosted();
    std::vector<BYTE> want = EngineResult(path, 0.0, [](CFilterClass& f) { f.Invert(); });
    EXPECT_EQ(Shown(), want);

    auto* pButton = qobject_cast<QAbstractButton*>(vorlix::internal::WidgetOf(Frame()->GetDlgItem(ID_LOWPASS)));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->text(), "Tiefpass");
    pButton->click();
    ProcessPosted();
    want = EngineResult(path, 0.0, [](CFilterClass& f) { f.Invert(); f.LowPassMean(); });
    EXPECT_EQ(Shown(), want);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(FrameWidget(), &press);
    ProcessPosted();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(" insgesamt "), std::string::npos) << m_boxes[0];
}

// Both bars carry their buttons with their commands, in the order the user reads them.
TEST_F(WorkbenchTest, BarButtonsCarryTheirTexts) {
    ASSERT_TRUE(Start());
    const struct {
        UINT nID;
        const char* text;
    } buttons[] = {
        {ID_LOWPASS, "Tiefpass"}, {ID_HIGHPASS, "Hochpass"}, {ID_EDGE_NORTH, "N"}, {ID_EDGE_NORTHEAST, "NO"},
        {ID_EDGE_EAST, "O"}, {ID_EDGE_SOUTHEAST, "SO"}, {ID_SOBEL_VERTICAL, "Sobel V"},
        {ID_SOBEL_HORIZONTAL, "Sobel H"}, {ID_VERTICAL_EDGES, "---"}, {ID_HORIZONTAL_EDGES, "|"},
        {ID_ERODE_BAR, "Erosion"}, {ID_DILATE, "Dilatation"}, {ID_OPENING, "Opening"}, {ID_CLOSING, "Closing"},
        {ID_LABEL_COMPONENTS, "Komponenten"}, {ID_BINARIZE, "Binärisieren"},
    };
    Frame()->OnIdleUpdateCmdUI();
    int nLastX = -1;
    for (const auto& b : buttons) {
        auto* pButton = qobject_cast<QAbstractButton*>(vorlix::internal::WidgetOf(Frame()->GetDlgItem(b.nID)));
        ASSERT_NE(pButton, nullptr) << b.nID;
        EXPECT_EQ(pButton->text().toStdString(), b.text);
        EXPECT_TRUE(pButton->isEnabled()) << b.text;
        const int x = pButton->mapTo(FrameWidget(), QPoint(0, 0)).x();
        if (b.nID == ID_ERODE_BAR)
            nLastX = -1;  // the morphology bar starts a band of its own
        EXPECT_GT(x, nLastX) << b.text << " is not right of the button before it";
        nLastX = x;
    }
}

// The save commands stay disabled although the document class could save; the commands that
// nobody handles do nothing from their keys.
TEST_F(WorkbenchTest, CommandsWithoutHandlerAreDisabledAndDoNothing) {
    const CString path = WriteGray8(Dir(), "bild.bmp", NoiseImage(40, 30, 3));
    const QByteArray fileBefore = [&] {
        QFile f(QString::fromStdString(path.str()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(Start({path.str()}));
    for (UINT nID : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        ASSERT_NE(MenuAction(Frame(), nID), nullptr) << nID;
        EXPECT_FALSE(MenuItemEnabled(Frame(), nID)) << nID;
    }
    // Ctrl+C, Ctrl+X, Ctrl+V, F6, Shift+F6, Ctrl+S, Shift+Insert: nothing changes.
    const std::vector<BYTE> shown = Shown();
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
                {Qt::Key_F6, Qt::NoModifier},     {Qt::Key_F6, Qt::ShiftModifier},  {Qt::Key_S, Qt::ControlModifier},
                {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods);
        QApplication::sendEvent(FrameWidget(), &press);
        ProcessPosted();
    }
    EXPECT_EQ(Shown(), shown);
    EXPECT_TRUE(m_boxes.empty());
    QFile f(QString::fromStdString(path.str()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBefore);

    // The toolbar: Open, Print and About enabled, Save disabled.
    Frame()->OnIdleUpdateCmdUI();
    auto* pToolBar = vorlix::internal::MainWindowOf(Frame())->findChild<QToolBar*>();
    ASSERT_NE(pToolBar, nullptr);
    std::map<UINT, bool> enabled;
    for (QAction* pAction : pToolBar->actions())
        if (UINT nID = vorlix::internal::CommandIdOf(pAction))
            enabled[nID] = pAction->isEnabled();
    EXPECT_EQ(enabled, (std::map<UINT, bool>{{ID_FILE_OPEN, true}, {ID_FILE_SAVE, false}, {ID_FILE_PRINT, true},
                                             {ID_APP_ABOUT, true}}));
}

// The menus as the resource has them: texts with their mnemonics and shortcut texts.
TEST_F(WorkbenchTest, MenuItemsHaveTheirTextsAndPrompts) {
    ASSERT_TRUE(Start());
    const struct {
        UINT nID;
        const char* text;
    } items[] = {
        {ID_FILE_OPEN, "Ö&ffnen...\tStrg+O"}, {ID_CLOSE_IMAGE, "&Schließen"}, {ID_EDIT_UNDO, "&Rückgängig\tStrg+Z"},
        {ID_SETTINGS, "&Bildeinstellungen..."}, {ID_SHOW_MATRIX, "&Matrix zeigen\tStrg+M"},
        {ID_LABEL_COMPONENTS, "Komponentenerkennung\tStrg+K"}, {ID_VERTICAL_EDGES, "&Vertikale Kanten hervorheben"},
        {ID_MOMENT_AREA, "0. Ordnung (Fläche)"}, {ID_APP_ABOUT, "Inf&o über Vorlix..."},
    };
    for (const auto& item : items) {
        QAction* pAction = MenuAction(Frame(), item.nID);
        ASSERT_NE(pAction, nullptr) << item.text;
        EXPECT_EQ(pAction->text().toStdString(), item.text);
    }
    EXPECT_EQ(MenuAction(Frame(), ID_FILE_OPEN)->statusTip().toStdString(), "Öffnet ein bestehendes Dokument.");
    // Every item says in the status bar what it does; an image command what it computes, in the
    // words of the operation table.
    EXPECT_EQ(MenuAction(Frame(), ID_INVERT)->statusTip().toStdString(), RowOf(OpKind::Invert).pszPrompt);
    // A filter's prompt names the multiplier it computes with now (no multiplier set yet: its own).
    EXPECT_EQ(MenuAction(Frame(), ID_VERTICAL_EDGES)->statusTip().toStdString(),
              "Vertikale Kanten: Differenz zum Pixel darunter (Betrag); hebt waagrechte Kanten hervor. "
              "Multiplikator in Kraft: 1 (der eigene).");
}

// No menu item and no bar button is left without its status prompt, and no button without its
// tooltip.
TEST_F(WorkbenchTest, EveryMenuItemAndButtonSaysWhatItDoes) {
    ASSERT_TRUE(Start());
    QMainWindow* pMain = vorlix::internal::MainWindowOf(Frame());
    std::function<void(QMenu*)> visit = [&](QMenu* pMenu) {
        vorlix::internal::UpdateMenuItems(Frame(), pMenu);
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->menu()) {
                visit(pAction->menu());
            } else if (!pAction->isSeparator()) {
                EXPECT_FALSE(pAction->statusTip().trimmed().isEmpty()) << pAction->text().toStdString();
            }
        }
    };
    for (QAction* pTop : pMain->menuBar()->actions())
        if (pTop->menu())
            visit(pTop->menu());
    for (QPushButton* pButton : pMain->findChildren<QPushButton*>()) {
        EXPECT_FALSE(pButton->toolTip().isEmpty()) << pButton->text().toStdString();
        EXPECT_FALSE(pButton->statusTip().isEmpty()) << pButton->text().toStdString();
    }
}

// A letter that two items of one menu share only moves the highlight between them: the student's
// key press does nothing.
TEST_F(WorkbenchTest, NoTwoItemsOfAMenuShareTheirKeyLetter) {
    ASSERT_TRUE(Start());
    QMainWindow* pMain = vorlix::internal::MainWindowOf(Frame());
    const auto letter = [](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '&' && text[i + 1] == '&')
                ++i;
            else if (text[i] == '&')
                return text[i + 1].toLower();
        }
        return QChar();
    };
    std::function<void(QWidget*, const QList<QAction*>&)> visit = [&](QWidget* pOwner, const QList<QAction*>& actions) {
        std::map<QChar, QString> seen;
        for (QAction* pAction : actions) {
            const QChar c = letter(pAction->text());
            if (!c.isNull()) {
                const auto [it, bNew] = seen.emplace(c, pAction->text());
                EXPECT_TRUE(bNew) << pAction->text().toStdString() << " and " << it->second.toStdString() << " in "
                                  << pOwner->objectName().toStdString();
            }
            if (pAction->menu())
                visit(pAction->menu(), pAction->menu()->actions());
        }
    };
    visit(pMain->menuBar(), pMain->menuBar()->actions());
}

// The open dialog offers every kind of picture and every file (a name without a dot included),
// and opens in the folder a picture was last taken from.
TEST_F(WorkbenchTest, TheOpenDialogOffersPicturesAndEveryFileFromTheLastFolder) {
    ASSERT_TRUE(QDir(Dir()).mkpath("Bilder"));
    const CString path = WriteGray8(Dir() + "/Bilder", "ohne-punkt", NoiseImage(8, 6, 3));
    ASSERT_TRUE(Start());
    QStringList filters;
    QString folder;
    bool bChoose = true;
    const auto answer = [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        filters = pDialog->nameFilters();
        folder = pDialog->directory().absolutePath();
        if (bChoose) {
            pDialog->selectFile(QString::fromStdString(path.str()));
            static_cast<QDialog*>(pDialog)->accept();
        } else {
            pDialog->reject();
        }
    };
    QTimer::singleShot(0, answer);
    Command(ID_FILE_OPEN);
    ProcessPosted();
    EXPECT_EQ(filters, QStringList({"Bilder (*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.pgm *.ppm *.pnm)", "Alle Dateien (*)"}));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), path);

    bChoose = false;
    QTimer::singleShot(0, answer);
    Command(ID_FILE_OPEN);
    ProcessPosted();
    EXPECT_EQ(folder, QDir(Dir() + "/Bilder").absolutePath());
}

// Started with a picture from one folder, the open dialog starts there, whatever folder a dialog
// chose last; after a picture opened from another folder (as from the recent list or a drop),
// there.
TEST_F(WorkbenchTest, TheOpenDialogStartsInTheFolderOfThePictureOpenedLast) {
    ASSERT_TRUE(QDir(Dir()).mkpath("Bilder"));
    ASSERT_TRUE(QDir(Dir()).mkpath("Andere"));
    const CString first = WriteGray8(Dir() + "/Bilder", "start.bmp", NoiseImage(8, 6, 3));
    const CString second = WriteGray8(Dir() + "/Andere", "zweites.bmp", NoiseImage(8, 6, 4));
    ASSERT_TRUE(Start({first.str()}));
    AfxGetApp()->WriteProfileString("Settings", "LastFolder", CString(Dir().toStdString()));
    QString folder;
    const auto answer = [&folder] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        folder = pDialog->directory().absolutePath();
        pDialog->reject();
    };
    QTimer::singleShot(0, answer);
    Command(ID_FILE_OPEN);
    ProcessPosted();
    EXPECT_EQ(folder, QDir(Dir() + "/Bilder").absolutePath());

    ASSERT_TRUE(Open(second));
    QTimer::singleShot(0, answer);
    Command(ID_FILE_OPEN);
    ProcessPosted();
    EXPECT_EQ(folder, QDir(Dir() + "/Andere").absolutePath());
}

} // namespace
} // namespace apptest
