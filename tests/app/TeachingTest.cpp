// The teaching additions: the grey value under the pointer, the Rechenweg, the histogram, the
// Protokoll replayed through the built vorlix-cli, and "Bild exportieren...".

#include "WorkbenchTest.h"

#include "app/CommandLog.h"
#include "app/ArithmeticDlg.h"
#include "app/CommandLogDlg.h"
#include "app/HistogramWnd.h"
#include "app/OperationHelpDlg.h"
#include "app/OperationCommands.h"
#include "app/ParamDlg.h"
#include "engine/KernelPresets.h"
#include "engine/OperationHelp.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/ImageFile.h"
#include "platform/core/GreyRule.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"
#include "../platform/core/ImageFixtures.h"
#include "../platform/GermanLocale.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QStatusBar>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>

namespace apptest {
namespace {

using dialogtest::ControlOf;

class TeachingTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = NoiseImage(61, 23, 9);
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
    }
    void TearDown() override {
        AfxSetPromptFileNameHook(nullptr);
        WorkbenchTest::TearDown();
    }
    // Opens the picture and lets the first tick set the slider's multiplier.
    void OpenPicture() {
        ASSERT_TRUE(Start({m_path.str()}));
        Tick();
    }
    QWidget* Canvas() const { return vorlix::internal::ClientWidgetOf(g_pView); }
    void Mouse(QEvent::Type type, QPoint at) const {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), Canvas()->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &event);
    }
    CString Status() const {
        return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))
            ->GetMessageText();
    }
    BYTE ShownAt(int r, int c) const {
        return Shown()[static_cast<std::size_t>(r * m_image.nWidth + c)];
    }

    GrayImage m_image;
    CString m_path;
};

// ---- the menu ------------------------------------------------------------------------------

TEST_F(TeachingTest, ExtrasSitsBetweenAnsichtAndHelpAndExportAfterSaveAs) {
    ASSERT_TRUE(Start());
    QMainWindow* pMain = vorlix::internal::MainWindowOf(Frame());
    QStringList titles;
    for (QAction* pTop : pMain->menuBar()->actions())
        titles << pTop->text();
    EXPECT_EQ(titles, QStringList({"&Datei", "&Bearbeiten", "&Faltkernfilter", "Morphologie",
                                   "&Momente", "&Ansicht", "&Extras", "&?"}));
    QStringList datei;
    for (QAction* pAction : pMain->menuBar()->actions().front()->menu()->actions())
        datei << pAction->text();
    ASSERT_GE(datei.size(), 4);
    EXPECT_EQ(datei[2], "Speichern &unter...");
    EXPECT_EQ(datei[3], "Bild e&xportieren...\tStrg+E");
    // Each new command says what it does in the status bar.
    for (UINT nID :
         {ID_FILE_EXPORT, ID_EXTRAS_ARITHMETIC, ID_EXTRAS_HISTOGRAM, ID_EXTRAS_COMMAND_LOG}) {
        QAction* pAction = MenuAction(Frame(), nID);
        ASSERT_NE(pAction, nullptr) << nID;
        EXPECT_FALSE(pAction->statusTip().trimmed().isEmpty()) << nID;
    }
    // Nothing to export yet; saving stays off.
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_FILE_EXPORT));
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_FILE_SAVE));
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_EXTRAS_ARITHMETIC));
    ASSERT_TRUE(Open(m_path));
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_FILE_EXPORT));
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_FILE_SAVE_AS));
}

// ---- the grey value under the pointer --------------------------------------------------------

TEST_F(TeachingTest, StatusBarShowsTheValueUnderThePointerScrolledOrNot) {
    // Larger than the window, whose bars make it some 800 pixels wide at least.
    m_image = NoiseImage(1200, 900, 3);
    m_path = WriteGray8(Dir(), "gross.bmp", m_image);
    OpenPicture();
    FrameWidget()->resize(400, 300);
    FrameWidget()->show();
    ProcessPosted();
    Mouse(QEvent::MouseMove, QPoint(5, 7));
    EXPECT_EQ(Status(), CString("Zeile 7, Spalte 5: Grauwert " + std::to_string(ShownAt(7, 5))));

    g_pView->ScrollToPosition(CPoint(120, 90));
    ProcessPosted();
    const CPoint scroll = g_pView->GetScrollPosition();
    ASSERT_EQ(scroll, CPoint(120, 90));
    // The canvas point (130, 100) shows at (10, 10) of the window: pixel row 100, column 130.
    Mouse(QEvent::MouseMove, QPoint(130, 100));
    EXPECT_EQ(Status(),
              CString("Zeile 100, Spalte 130: Grauwert " + std::to_string(ShownAt(100, 130))));

    // After a command the readout reads the new picture.
    Command(ID_INVERT);
    Mouse(QEvent::MouseMove, QPoint(130, 100));
    EXPECT_EQ(Status(), CString("Zeile 100, Spalte 130: Grauwert " +
                                std::to_string(255 - m_image.pixels[100 * 1200 + 130])));

    // A menu item's prompt covers the readout while it is highlighted, and the readout is back
    // when the prompt goes.
    QStatusBar* pStatusBar = FrameWidget()->findChild<QStatusBar*>();
    ASSERT_NE(pStatusBar, nullptr);
    pStatusBar->showMessage("Macht die letzte Aktion rückgängig.");
    Mouse(QEvent::MouseMove, QPoint(131, 100));
    EXPECT_EQ(Status(), "Macht die letzte Aktion rückgängig.");
    pStatusBar->clearMessage();
    EXPECT_EQ(Status(), CString("Zeile 100, Spalte 131: Grauwert " +
                                std::to_string(255 - m_image.pixels[100 * 1200 + 131])));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Canvas(), &leave);
    EXPECT_EQ(Status(), "Bereit");
}

TEST_F(TeachingTest, StatusBarOffThePictureAndForColourBitmaps) {
    const CString path24 = Write24(Dir(), "farbe.bmp", NoiseImage(20, 10, 4));
    ASSERT_TRUE(Start({path24.str()}));
    FrameWidget()->resize(500, 400);
    FrameWidget()->show();
    ProcessPosted();
    Mouse(QEvent::MouseMove, QPoint(3, 2));
    // A colour bitmap opens as its grey levels.
    const BYTE p = NoiseImage(20, 10, 4).pixels[2 * 20 + 3];
    EXPECT_EQ(Status(), CString("Zeile 2, Spalte 3: Grauwert " + std::to_string(vorlix::grey::GreyOfRgb(p, p, 255u - p))));
    // Below the picture: back to the idle text.
    Mouse(QEvent::MouseMove, QPoint(3, 50));
    EXPECT_EQ(Status(), "Bereit");
}

// ---- Rechenweg --------------------------------------------------------------------------------

struct RechenwegCase {
    const char* name;
    void (*op)(CFilterClass&);
};

// In the order of the Rechenweg's list; the settings' presets are threshold 127, brightness 0,
// contrast 127.
const RechenwegCase kExplained[] = {
    {"LowPassMean", [](CFilterClass& f) { f.LowPassMean(); }},
    {"HighPassLaplace", [](CFilterClass& f) { f.HighPassLaplace(); }},
    {"EdgeNorth", [](CFilterClass& f) { f.EdgeNorth(); }},
    {"EdgeNorthEast", [](CFilterClass& f) { f.EdgeNorthEast(); }},
    {"EdgeEast", [](CFilterClass& f) { f.EdgeEast(); }},
    {"EdgeSouthEast", [](CFilterClass& f) { f.EdgeSouthEast(); }},
    {"SobelVertical", [](CFilterClass& f) { f.SobelVertical(); }},
    {"SobelHorizontal", [](CFilterClass& f) { f.SobelHorizontal(); }},
    {"VerticalEdges", [](CFilterClass& f) { f.VerticalEdges(); }},
    {"HorizontalEdges", [](CFilterClass& f) { f.HorizontalEdges(); }},
    {"Binarize", [](CFilterClass& f) { f.Binarize(127); }},
    {"Invert", [](CFilterClass& f) { f.Invert(); }},
    {"StretchGray", [](CFilterClass& f) { f.StretchGray(); }},
    {"BrightnessContrast", [](CFilterClass& f) { f.ApplyBrightnessContrast(0, 127); }},
    {"Erode", [](CFilterClass& f) { f.Erode(); }},
    {"Dilate", [](CFilterClass& f) { f.Dilate(); }},
    {"LabelComponents", [](CFilterClass& f) { f.LabelComponents(); }},
    // The own kernel as used last: the first preset, the mean, at first.
    {"Kernel", [](CFilterClass& f) { f.ApplyKernel(KernelPresets().front().kernel); }},
    {"KernelMagnitude",
     [](CFilterClass& f) {
         CustomKernel kernel = KernelPresets().front().kernel;
         kernel.bMagnitude = true;
         f.ApplyKernel(kernel);
     }},
    {"Median3", [](CFilterClass& f) { f.Median(3); }},
    {"Median5", [](CFilterClass& f) { f.Median(5); }},
    {"BinarizeOtsu", [](CFilterClass& f) { f.BinarizeOtsu(); }},
    {"Equalize", [](CFilterClass& f) { f.EqualizeHistogram(); }},
    {"Gamma", [](CFilterClass& f) { RunOperation(f, DefaultStep(OpKind::Gamma)); }},
};

TEST_F(TeachingTest, RechenwegEndsWithEachOperationsOwnByte) {
    OpenPicture();
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pDlg = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    QComboBox* pCombo = ControlOf<QComboBox>(*pDlg, IDC_ARITH_OPERATION);
    ASSERT_NE(pCombo, nullptr);
    ASSERT_EQ(pCombo->count(), static_cast<int>(std::size(kExplained)));
    const int w = m_image.nWidth, h = m_image.nHeight;
    const std::pair<int, int> kPixels[] = {{0, 0},         {0, w - 1},  {h - 1, 0},
                                           {h - 1, w - 1}, {0, 17},     {h - 1, 30},
                                           {11, 0},        {12, w - 1}, {9, 33}};
    for (int nOp = 0; nOp < static_cast<int>(std::size(kExplained)); ++nOp) {
        // Picked in the list as the user picks it.
        pCombo->setCurrentIndex(nOp);
        emit pCombo->activated(nOp);
        const std::vector<BYTE> want = EngineResult(m_path, 0.11, kExplained[nOp].op);
        for (const auto& [r, c] : kPixels) {
            pDlg->SetPixel(r, c);
            EXPECT_EQ(pDlg->m_nResult, want[static_cast<std::size_t>(r * w + c)])
                << kExplained[nOp].name << " at " << r << ", " << c << "\n"
                << pDlg->GetText().str();
        }
    }
}

TEST_F(TeachingTest, RechenwegTakesTheClickedPixelAndFollowsTheImage) {
    OpenPicture();
    FrameWidget()->resize(500, 400);
    FrameWidget()->show();
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pDlg = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pDlg, nullptr);
    pDlg->SetMode(CArithmeticDlg::Mode::NextCommand);
    Mouse(QEvent::MouseButtonPress, QPoint(14, 6));
    EXPECT_EQ(ControlOf<QLineEdit>(*pDlg, IDC_ARITH_ROW)->text(), "6");
    EXPECT_EQ(ControlOf<QLineEdit>(*pDlg, IDC_ARITH_COLUMN)->text(), "14");
    EXPECT_EQ(pDlg->m_nResult,
              EngineResult(m_path, 0.11, kExplained[0].op)[6 * m_image.nWidth + 14]);

    // A command changes the image: once it is done, the Rechenweg explains the new one.
    Command(ID_INVERT);
    ProcessPosted();
    EXPECT_EQ(pDlg->m_nResult, EngineResult(m_path, 0.11, [](CFilterClass& f) {
                  f.Invert();
                  f.LowPassMean();
              })[6 * m_image.nWidth + 14]);
    EXPECT_NE(pDlg->GetText().Find("Multiplikator f = 0.11: der Multiplikator des Bildes"), -1)
        << pDlg->GetText().str();

    // Outside the image, bad fields, no image: it says so and explains nothing.
    pDlg->SetPixel(m_image.nHeight, 0);
    EXPECT_EQ(pDlg->m_nResult, -1);
    EXPECT_NE(pDlg->GetText().Find("außerhalb des Bildes"), -1);
    Command(ID_CLOSE_IMAGE);
    ProcessPosted();
    EXPECT_EQ(pDlg->m_nResult, -1);
    EXPECT_NE(pDlg->GetText().Find("Kein Arbeitsbild"), -1);

    // "Kopieren" puts the text on the clipboard.
    ControlOf<QAbstractButton>(*pDlg, IDC_ARITH_COPY)->click();
    EXPECT_EQ(AfxGetClipboardText(), pDlg->GetText());
}

// The last line of a text.
std::string LastLine(const CString& text) {
    std::string str = text.str();
    while (!str.empty() && str.back() == '\n')
        str.pop_back();
    const auto nBreak = str.rfind('\n');
    return nBreak == std::string::npos ? str : str.substr(nBreak + 1);
}

// The Rechenweg starts with how each pixel got its value: the last step, worked out on the
// picture before it with the arguments it ran with, ending in the value shown; "Nächster Befehl"
// is the operation run once more.
TEST_F(TeachingTest, RechenwegExplainsTheLastStepEndingInTheShownValue) {
    OpenPicture();
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pDlg = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetMode(), CArithmeticDlg::Mode::LastStep);
    const int w = m_image.nWidth, h = m_image.nHeight;
    std::vector<std::pair<int, int>> pixels = {{0, 0}, {h - 1, w - 1}, {9, 33}, {11, 0}, {1, 1}, {5, 40}};
    const auto expectShown = [&](const char* pszStep, const std::vector<std::string>& texts) {
        std::string strAll;
        for (const auto& [r, c] : pixels) {
            pDlg->SetPixel(r, c);
            const std::string strWhere = std::string(pszStep) + " at " + std::to_string(r) + ", " + std::to_string(c);
            EXPECT_EQ(pDlg->m_nResult, ShownAt(r, c)) << strWhere << "\n" << pDlg->GetText().str();
            EXPECT_EQ(LastLine(pDlg->GetText()), "Ergebnis: " + std::to_string(ShownAt(r, c))) << strWhere;
            strAll += pDlg->GetText().str();
        }
        for (const std::string& text : texts)
            EXPECT_NE(strAll.find(text), std::string::npos) << pszStep << ": no \"" << text << "\" in\n" << strAll;
    };
    // No command yet: the file's values.
    expectShown("nothing", {"kein Befehl die Pixel verändert"});

    // Otsu: its own threshold, also at a pixel that the 127 of "Binärisieren" would turn the
    // other way.
    std::optional<int> otsu;
    EngineResult(m_path, 0.0, [&](CFilterClass& f) { otsu = f.OtsuThreshold(); });
    ASSERT_TRUE(otsu.has_value());
    for (int i = 0; i < w * h; ++i)
        if (const int p = m_image.pixels[static_cast<std::size_t>(i)]; (p < *otsu) != (p < g_nDefaultThreshold)) {
            pixels.emplace_back(i / w, i % w);
            break;
        }
    Command(ID_BINARIZE_OTSU);
    ProcessPosted();
    expectShown("binarize-otsu", {"Letzter Schritt: \"Binärisieren (Otsu)\", im Protokoll binarize-otsu",
                                  "Schwellwert T = " + std::to_string(*otsu) + ";"});

    // The labelling: the segment and its label's grey level.
    Command(ID_LABEL_COMPONENTS);
    ProcessPosted();
    expectShown("label-components", {"Marke l = "});

    // A threshold of one's own, and the median's size, as they were run.
    Operation binarize = DefaultStep(OpKind::Binarize);
    binarize.adArg[0] = 150;
    Command(ID_EDIT_UNDO);
    ProcessPosted();
    Doc()->Apply(binarize);
    ProcessPosted();
    expectShown("binarize=150", {"Schwellwert T = 150;"});
    Command(ID_EDIT_UNDO);
    ProcessPosted();
    Command(ID_MEDIAN5);
    ProcessPosted();
    expectShown("median=5", {"im Protokoll median=5", "Die 25 Werte aufsteigend"});

    // A filter: the last step ends in the shown value, the next command in the filter once more.
    Command(ID_LOWPASS);
    ProcessPosted();
    expectShown("low-pass-mean", {"Tiefpass (Mittelwertoperator) an "});
    const CString shown = WriteGray8(Dir(), "gezeigt.bmp", GrayImage{w, h, Shown()});
    const std::vector<BYTE> again = EngineResult(shown, Doc()->Factor(), [](CFilterClass& f) { f.LowPassMean(); });
    QComboBox* pMode = ControlOf<QComboBox>(*pDlg, IDC_ARITH_MODE);
    ASSERT_NE(pMode, nullptr);
    pMode->setCurrentIndex(1);
    emit pMode->activated(1);
    EXPECT_EQ(pDlg->GetMode(), CArithmeticDlg::Mode::NextCommand);
    ASSERT_EQ(ControlOf<QComboBox>(*pDlg, IDC_ARITH_OPERATION)->currentIndex(), 0);
    for (const auto& [r, c] : pixels) {
        pDlg->SetPixel(r, c);
        EXPECT_EQ(pDlg->m_nResult, again[static_cast<std::size_t>(r * w + c)]) << r << ", " << c;
        EXPECT_TRUE(pDlg->GetText().str().starts_with("Nächster Befehl, noch nicht ausgeführt")) << pDlg->GetText().str();
    }

    // A step back: the step before is the last one again.
    pMode->setCurrentIndex(0);
    emit pMode->activated(0);
    Command(ID_EDIT_STEP_BACK);
    ProcessPosted();
    expectShown("step back", {"im Protokoll median=5"});

    // A step without a Rechenweg says so, with the pixel before and after it, and explains nothing.
    const int nBefore = ShownAt(9, 33);
    Command(ID_OPENING);
    ProcessPosted();
    pDlg->SetPixel(9, 33);
    EXPECT_EQ(pDlg->m_nResult, -1);
    const std::string strWant = "Für diese Operation gibt es keinen Rechenweg. Zeile 9, Spalte 33: vor dem Schritt " +
                                std::to_string(nBefore) + ", danach " + std::to_string(ShownAt(9, 33)) + ".";
    EXPECT_NE(pDlg->GetText().Find(strWant.c_str()), -1) << pDlg->GetText().str();
}

// ---- Histogramm -------------------------------------------------------------------------------

std::array<std::uint64_t, 256> CountBytes(const std::vector<BYTE>& bytes) {
    std::array<std::uint64_t, 256> counts{};
    for (BYTE b : bytes)
        ++counts[b];
    return counts;
}

TEST_F(TeachingTest, HistogramCountsTheShownPixelsAndFollowsEveryChange) {
    OpenPicture();
    Command(ID_EXTRAS_HISTOGRAM);
    CHistogramWnd* pWnd = Frame()->m_pHistogramWnd;
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    std::array<std::uint64_t, 256> counts{};
    ASSERT_TRUE(pWnd->Counts(counts));
    EXPECT_EQ(counts, CountBytes(Shown()));

    for (UINT nID : {ID_LOWPASS, ID_BINARIZE, ID_DILATE}) {
        Command(nID);
        ProcessPosted();
        ASSERT_TRUE(pWnd->Counts(counts));
        EXPECT_EQ(counts, CountBytes(Shown())) << nID;
    }
    Command(ID_CLOSE_IMAGE);
    ProcessPosted();
    EXPECT_FALSE(pWnd->Counts(counts));
    Command(ID_EDIT_UNDO);
    ProcessPosted();
    ASSERT_TRUE(pWnd->Counts(counts));
    EXPECT_EQ(counts, CountBytes(m_image.pixels));

    // Closing hides it; the next command brings the same window up, counting what is there now.
    pWnd->SendMessage(WM_CLOSE);
    EXPECT_FALSE(pWnd->IsWindowVisible());
    Command(ID_INVERT);
    ProcessPosted();
    Command(ID_EXTRAS_HISTOGRAM);
    EXPECT_EQ(Frame()->m_pHistogramWnd, pWnd);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    ASSERT_TRUE(pWnd->Counts(counts));
    EXPECT_EQ(counts, CountBytes(Shown()));
}

TEST_F(TeachingTest, HistogramPaintsUnderAGermanLocale) {
    GermanLocale german(LC_ALL);
    SKIP_WITHOUT_GERMAN(german);
    OpenPicture();
    Command(ID_EXTRAS_HISTOGRAM);
    CHistogramWnd* pWnd = Frame()->m_pHistogramWnd;
    ASSERT_NE(pWnd, nullptr);
    QWidget* pClient = vorlix::internal::ClientWidgetOf(pWnd);
    const QImage shot = pClient->grab().toImage();
    // Some bar is drawn in the bars' colour.
    bool bBar = false;
    for (int y = 0; y < shot.height() && !bBar; ++y)
        for (int x = 0; x < shot.width() && !bBar; ++x)
            bBar = shot.pixelColor(x, y) == QColor(40, 70, 150);
    EXPECT_TRUE(bBar);
    // The mean keeps its decimal point: the text is formatted in the C locale.
    CString mean;
    mean.Format("%.2f", 1.5);
    EXPECT_EQ(mean, "1.50");
}

// ---- Protokoll --------------------------------------------------------------------------------

// Runs the Protokoll's command line in a shell in the test's folder with the built tool first on
// the PATH; the pixels of the OUTPUT it writes.
std::vector<BYTE> Replay(const QString& folder, const std::string& line) {
    QProcess shell;
    shell.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QString::fromUtf8(VORLIX_CLI_DIR) + ":" + env.value("PATH"));
    shell.setProcessEnvironment(env);
    shell.start("/bin/sh", {"-c", QString::fromStdString(line)});
    EXPECT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << line << "\n" << shell.readAllStandardError().toStdString();
    vorlix::Dib dib;
    EXPECT_EQ(vorlix::bmp::ReadFile((folder + "/ergebnis.bmp").toStdString(), dib),
              vorlix::bmp::BmpError::None);
    std::vector<BYTE> rows;
    for (int r = 0; r < dib.height; ++r)
        rows.insert(rows.end(), &dib.bits[static_cast<std::size_t>(r) * dib.Stride()],
                    &dib.bits[static_cast<std::size_t>(r) * dib.Stride()] + dib.width);
    return rows;
}

TEST_F(TeachingTest, ProtokollReplaysRandomCommandSequencesByteForByte) {
    // A name the shell must be told about carefully.
    m_path = WriteGray8(Dir(), "Bild mit 'Ä' und $HOME.bmp", ShapesImage(45, 31));
    OpenPicture();
    Command(ID_SETTINGS);
    CPropDlg* pProp = Frame()->m_pPropDlg;
    ASSERT_NE(pProp, nullptr);
    QLineEdit* pMultiplier = ControlOf<QLineEdit>(*pProp, IDC_MULTIPLIER);
    const UINT kCommands[] = {
        ID_HIGHPASS,       ID_LOWPASS,          ID_EDGE_NORTHEAST, ID_EDGE_NORTH,
        ID_EDGE_EAST,      ID_EDGE_SOUTHEAST,   ID_SOBEL_VERTICAL, ID_SOBEL_HORIZONTAL,
        ID_VERTICAL_EDGES, ID_HORIZONTAL_EDGES, ID_ERODE,          ID_ERODE_BAR,
        ID_DILATE,         ID_OPENING,          ID_CLOSING,        ID_INVERT,
        ID_STRETCH_GRAY,   ID_LABEL_COMPONENTS, ID_BINARIZE,       ID_SKELETON,
        ID_THICKEN,        ID_BOUNDARY,         ID_EULER_NUMBER,   ID_MOMENT_AREA,
        ID_CENTROID};
    std::mt19937 rng(2024);
    for (int nRound = 0; nRound < 6; ++nRound) {
        for (int k = 0; k < 8; ++k) {
            switch (rng() % 6) {
            case 0:
                pProp->m_sliderThreshold.SetPos(static_cast<int>(rng() % 256));
                ControlOf<QAbstractButton>(*pProp, IDC_UPDATE_THRESHOLD)->click();
                break;
            case 1:
                pProp->m_sliderBrightness.SetPos(static_cast<int>(rng() % 256) - 127);
                pProp->m_sliderContrast.SetPos(1 + static_cast<int>(rng() % 256));
                ControlOf<QAbstractButton>(*pProp, IDC_UPDATE_GAIN_OFFSET)->click();
                break;
            case 2: {
                // A multiplier typed into the dialog holds until the slider moves.
                const char* const kTyped[] = {"0", "0.5", "2,25", "-3", "1e-3", "7"};
                pMultiplier->selectAll();
                dialogtest::Type(pMultiplier, kTyped[rng() % 6]);
                ControlOf<QAbstractButton>(*pProp, IDOK)->click();
                break;
            }
            default:
                Command(kCommands[rng() % std::size(kCommands)]);
                break;
            }
        }
        const CCommandLog& log = Doc()->Log();
        EXPECT_EQ(Replay(Dir(), log.CommandLine()), Shown()) << log.Listing();
        // The next round starts from a reload: the slider moved, or Undo.
        if (nRound % 2 == 0) {
            Slider()->SetPos(1 + static_cast<int>(rng() % 1000));
            Tick();
        } else {
            Command(ID_EDIT_UNDO);
        }
        // Nothing is in force after it; what was is kept, taken back, for "Wiederholen".
        EXPECT_EQ(log.AppliedCount(), 0u);
        EXPECT_EQ(log.TakenBackCount() > 0, MenuItemEnabled(Frame(), ID_EDIT_REDO));
    }
}

TEST_F(TeachingTest, ProtokollShowsTheLastLoadAndTheMultiplierWhereItMatters) {
    OpenPicture();
    Command(ID_EXTRAS_COMMAND_LOG);
    CCommandLogDlg* pDlg = Frame()->m_pCommandLogDlg;
    ASSERT_NE(pDlg, nullptr);
    const auto shown = [&](int nID) {
        ProcessPosted();
        CString text;
        pDlg->GetDlgItem(nID)->GetWindowText(text);
        return text.str();
    };
    const std::string strPath = m_path.str();
    // The first tick took the slider's multiplier without reading the file again.
    EXPECT_EQ(shown(IDC_LOG_LIST), "Geöffnet: " + strPath + "\n");
    Command(ID_INVERT);
    Command(ID_LOWPASS);
    Command(ID_LOWPASS);
    EXPECT_EQ(shown(IDC_LOG_LIST),
              "Geöffnet: " + strPath +
                  "\n    invert\n    factor=0.11\n    low-pass-mean\n    low-pass-mean\n");
    EXPECT_EQ(shown(IDC_LOG_COMMAND),
              "vorlix-cli " + CCommandLog::ShellQuoted(strPath) +
                  " ergebnis.bmp invert factor=0.11 low-pass-mean low-pass-mean");
    ControlOf<QAbstractButton>(*pDlg, IDC_LOG_COPY)->click();
    EXPECT_EQ(AfxGetClipboardText(), shown(IDC_LOG_COMMAND));

    // Undo keeps the commands, taken back, for "Wiederholen".
    Command(ID_EDIT_UNDO);
    Command(ID_CLOSE_IMAGE);
    EXPECT_EQ(shown(IDC_LOG_LIST),
              "Neu geladen (Rückgängig): " + strPath +
                  "\n    invert   (zurückgenommen)\n    factor=0.11   (zurückgenommen)\n"
                  "    low-pass-mean   (zurückgenommen)\n    low-pass-mean   (zurückgenommen)\n    (geschlossen)\n");
    EXPECT_EQ(shown(IDC_LOG_COMMAND),
              "vorlix-cli " + CCommandLog::ShellQuoted(strPath) + " ergebnis.bmp");
}

// A command that reports in a box (a measurement, the labelling) shows in the Protokoll when its
// box is closed, like every other command: while the box is up, the event loop may run, but the
// window has nothing new to show yet.
TEST_F(TeachingTest, ProtokollShowsAReportingCommandOnceItsBoxIsClosed) {
    m_path = WriteGray8(Dir(), "formen.bmp", ShapesImage(40, 30));
    OpenPicture();
    Command(ID_EXTRAS_COMMAND_LOG);
    CCommandLogDlg* pDlg = Frame()->m_pCommandLogDlg;
    ASSERT_NE(pDlg, nullptr);
    const auto listed = [&] {
        CString text;
        pDlg->GetDlgItem(IDC_LOG_LIST)->GetWindowText(text);
        return text.str();
    };
    for (const auto& [nID, word] : {std::pair{ID_EULER_NUMBER, "euler-number"},
                                    std::pair{ID_LABEL_COMPONENTS, "label-components"},
                                    std::pair{ID_MOMENT_AREA, "area"}}) {
        std::string strDuringBox;
        m_onBox = [&](const std::string&) {
            ProcessPosted();
            strDuringBox = listed();
        };
        Command(nID);
        m_onBox = nullptr;
        EXPECT_EQ(strDuringBox.find(word), std::string::npos) << word << "\n" << strDuringBox;
        ProcessPosted();
        EXPECT_NE(listed().find(std::string("    ") + word + "\n"), std::string::npos) << word << "\n" << listed();
    }
}

// "Schritt zurück" and "Wiederholen": the file read again and the steps in force run again,
// so every picture on the way is what the Protokoll's command line makes, byte for byte.
TEST_F(TeachingTest, StepBackAndForwardGiveWhatTheProtokollReplays) {
    m_path = WriteGray8(Dir(), "formen.bmp", ShapesImage(45, 31));
    OpenPicture();
    const CCommandLog& log = Doc()->Log();
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_STEP_BACK));
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_REDO));

    Command(ID_SETTINGS);
    CPropDlg* pProp = Frame()->m_pPropDlg;
    ASSERT_NE(pProp, nullptr);
    QLineEdit* pMultiplier = ControlOf<QLineEdit>(*pProp, IDC_MULTIPLIER);
    std::vector<std::vector<BYTE>> pictures = {Shown()};
    const auto step = [&](const std::function<void()>& command) {
        command();
        pictures.push_back(Shown());
    };
    step([&] { Command(ID_LOWPASS); });
    step([&] { Command(ID_HIGHPASS); });
    step([&] { Command(ID_LABEL_COMPONENTS); });
    Command(ID_EULER_NUMBER);  // a measurement is a command too, but changes no pixel
    pictures.push_back(Shown());
    pMultiplier->selectAll();
    dialogtest::Type(pMultiplier, "2,5");
    ControlOf<QAbstractButton>(*pProp, IDOK)->click();
    step([&] { Command(ID_SOBEL_VERTICAL); });
    step([&] { Command(ID_BINARIZE); });
    step([&] { Command(ID_DILATE); });
    const std::size_t nBoxes = m_boxes.size();

    for (std::size_t k = pictures.size() - 1; k > 0; --k) {
        ASSERT_TRUE(MenuItemEnabled(Frame(), ID_EDIT_STEP_BACK)) << k;
        Command(ID_EDIT_STEP_BACK);
        EXPECT_EQ(Shown(), pictures[k - 1]) << k;
        EXPECT_EQ(Replay(Dir(), log.CommandLine()), Shown()) << log.Listing();
    }
    EXPECT_EQ(m_boxes.size(), nBoxes) << "the steps that report run again without their boxes";
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_STEP_BACK));
    EXPECT_EQ(log.Listing().find("    low-pass-mean   (zurückgenommen)\n") != std::string::npos, true)
        << log.Listing();

    for (std::size_t k = 1; k < pictures.size(); ++k) {
        ASSERT_TRUE(MenuItemEnabled(Frame(), ID_EDIT_REDO)) << k;
        Command(ID_EDIT_REDO);
        EXPECT_EQ(Shown(), pictures[k]) << k;
    }
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_REDO));
    EXPECT_EQ(g_pFilter->m_dFactor, 2.5) << "the multiplier in force stays";

    // A new command after a step back forgets what was taken back.
    Command(ID_EDIT_STEP_BACK);
    Command(ID_EDIT_STEP_BACK);
    Command(ID_INVERT);
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_REDO));
    EXPECT_EQ(log.Listing().find("zurückgenommen"), std::string::npos) << log.Listing();
    EXPECT_EQ(Replay(Dir(), log.CommandLine()), Shown()) << log.Listing();

    // The keys.
    EXPECT_EQ(MenuAction(Frame(), ID_EDIT_STEP_BACK)->text(), "Schritt &zurück\tStrg+Rücktaste");
    EXPECT_EQ(MenuAction(Frame(), ID_EDIT_REDO)->text(), "&Wiederholen\tStrg+Y");
}

// When the file is gone, a step back says so and leaves the picture as it is.
TEST_F(TeachingTest, StepBackWithTheFileGoneKeepsThePicture) {
    OpenPicture();
    Command(ID_INVERT);
    Command(ID_LOWPASS);
    const std::vector<BYTE> shown = Shown();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_path.str())));
    Command(ID_EDIT_STEP_BACK);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("kann nicht mehr gelesen werden"), std::string::npos) << m_boxes[0];
    EXPECT_EQ(Shown(), shown);
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_EDIT_STEP_BACK)) << "nothing was taken back";
    Command(ID_DILATE);
    EXPECT_NE(Shown(), shown) << "the working image still works";
}

// Another file opened starts a new section; a file that cannot be opened leaves the section as
// it is, so that its command line still makes the picture shown.
TEST_F(TeachingTest, ProtokollFollowsOpensAndKeepsItsSectionWhenAnOpenFails) {
    OpenPicture();
    Command(ID_INVERT);
    const CCommandLog& log = Doc()->Log();
    EXPECT_FALSE(Open(CString((Dir() + "/fehlt.bmp").toStdString())));
    EXPECT_FALSE(log.Closed());
    EXPECT_EQ(log.Listing(), "Geöffnet: " + m_path.str() + "\n    invert\n");
    const CString other = WriteGray8(Dir(), "anderes.bmp", NoiseImage(9, 7, 3));
    ASSERT_TRUE(Open(other));
    EXPECT_EQ(log.Listing(), "Geöffnet: " + other.str() + "\n");
    Command(ID_CLOSE_IMAGE);
    Command(ID_DILATE); // nothing to work on, nothing logged
    EXPECT_EQ(log.Listing(), "Geöffnet: " + other.str() + "\n    (geschlossen)\n");
}

// A row of the operation table reaches the Protokoll by itself when the document applies it (and
// the built tool replays it), and the Rechenweg's list when it is explainable.
TEST_F(TeachingTest, EveryRowOfTheTableReachesTheProtokollAndTheRechenweg) {
    m_path = WriteGray8(Dir(), "formen.bmp", ShapesImage(40, 30));
    OpenPicture();
    const CCommandLog& log = Doc()->Log();
    std::vector<std::string> words;
    for (const OpRow& row : OperationTable()) {
        if (row.kind == OpKind::Factor)
            continue;
        const Operation op = DefaultStep(row.kind);
        Doc()->Apply(op);
        ASSERT_FALSE(log.Operations().empty());
        EXPECT_EQ(log.Operations().back(), FormatOperation(op)) << row.pszWord;
        words.push_back(FormatOperation(op));
    }
    EXPECT_EQ(Replay(Dir(), log.CommandLine()), Shown()) << log.Listing();

    Command(ID_EXTRAS_ARITHMETIC);
    QComboBox* pCombo = ControlOf<QComboBox>(*Frame()->m_pArithmeticDlg, IDC_ARITH_OPERATION);
    ASSERT_NE(pCombo, nullptr);
    QStringList want;
    for (const OpRow& row : OperationTable()) {
        if (!row.pfnExplain)
            continue;
        if (row.kind == OpKind::Median)
            want << QString::fromUtf8(row.pszName) + " 3x3" << QString::fromUtf8(row.pszName) + " 5x5";
        else
            want << QString::fromUtf8(row.pszName);
    }
    QStringList have;
    for (int i = 0; i < pCombo->count(); ++i)
        have << pCombo->itemText(i);
    EXPECT_EQ(have, want);
}

// Every command a menu or bar names runs its row: its item is there and enabled on a picture, it
// runs through its command id with the row's defaults (a dialog answered with OK) and once more
// with the parameter dialog's values changed, it is recorded in the Protokoll, and vorlix-cli
// replaying the Protokoll gives the shown picture. A row no menu names is reached another way.
TEST_F(TeachingTest, EveryOperationCommandRunsItsRowAndReplays) {
    m_path = WriteGray8(Dir(), "formen.bmp", ShapesImage(40, 30));
    OpenPicture();
    const CCommandLog& log = Doc()->Log();
    bool bChange = false;
    AfxSetDoModalHook([&bChange](CDialog* pDlg) {
        if (auto* pParam = dynamic_cast<CParamDlg*>(pDlg); pParam && bChange) {
            const OpRow& row = RowOf(pParam->m_step.kind);
            for (std::size_t i = 0; i < row.args.size(); ++i) {
                const ArgDescription& desc = row.args[i];
                double dMiddle = (desc.dMin + desc.dMax) / 2;
                if (desc.kind == ArgKind::Whole)
                    dMiddle = std::floor(dMiddle);
                // As a German user types it.
                QString text = QString::fromStdString(FormatArgument(desc, dMiddle)).replace('.', ',');
                ControlOf<QLineEdit>(*pDlg, CParamDlg::FieldId(i))->setText(text);
            }
        }
        ControlOf<QAbstractButton>(*pDlg, IDOK)->click();
    });
    std::set<OpKind> reached;
    for (const bool bChanged : {false, true}) {
        bChange = bChanged;
        for (const OperationCommand& command : OperationCommands()) {
            SCOPED_TRACE(FormatOperation(command.step));
            if (command.nID != ID_ERODE_BAR) {
                ASSERT_NE(MenuAction(Frame(), command.nID), nullptr);
                EXPECT_TRUE(MenuItemEnabled(Frame(), command.nID));
            }
            const std::size_t nBefore = log.Operations().size();
            Command(command.nID);
            ASSERT_GT(log.Operations().size(), nBefore);
            Operation done;
            std::string strError;
            ASSERT_TRUE(ParseOperation(log.Operations().back(), done, strError)) << strError;
            EXPECT_EQ(done.kind, command.step.kind);
            if (!command.bAsks) {
                EXPECT_EQ(log.Operations().back(), FormatOperation(command.step));
            } else if (bChanged && !RowOf(command.step.kind).args.empty() &&
                       RowOf(command.step.kind).args[0].kind == ArgKind::Decimal) {
                EXPECT_NE(log.Operations().back(), FormatOperation(DefaultStep(command.step.kind)));
            }
            reached.insert(command.step.kind);
        }
    }
    AfxSetDoModalHook(nullptr);
    EXPECT_EQ(Replay(Dir(), log.CommandLine()), Shown()) << log.Listing();

    // The multiplier is the slider's, brightness and contrast the settings dialog's, the rule of
    // the own kernel its dialog's; "moments" is the four items of the menu "Momente" at once.
    const std::set<OpKind> elsewhere = {OpKind::Factor, OpKind::GainOffset, OpKind::BrightnessContrast,
                                        OpKind::KernelMagnitude, OpKind::Moments};
    for (const OpRow& row : OperationTable())
        EXPECT_TRUE(reached.count(row.kind) || elsewhere.count(row.kind)) << row.pszWord;
}

// The parameter dialog takes a decimal comma, says beside the field what is wrong, shows the step
// on the picture while it is open ("Vorschau"), and opens with the values of its last OK;
// Abbrechen runs nothing and shows the picture as it was.
TEST_F(TeachingTest, ParameterDialogReadsACommaSaysWhatIsWrongAndRemembers) {
    OpenPicture();
    UINT nGamma = 0;
    for (const OperationCommand& command : OperationCommands())
        if (command.step.kind == OpKind::Gamma)
            nGamma = command.nID;
    ASSERT_NE(nGamma, 0u);
    EXPECT_EQ(MenuAction(Frame(), nGamma)->text(), "&Gammakorrektur...");
    EXPECT_EQ(MenuAction(Frame(), nGamma)->statusTip().toStdString(), RowOf(OpKind::Gamma).pszPrompt);

    // Typed as a user types: the field's text replaced key by key.
    const auto type = [](QLineEdit* pField, const QString& text) {
        pField->selectAll();
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(pField, &press);
        }
    };
    std::vector<std::string> seen;
    std::vector<BYTE> preview;
    std::vector<BYTE> previewOther;
    int nShown = 0;
    const std::vector<BYTE> before = Shown();
    AfxSetDoModalHook([&](CDialog* pDlg) {
        QLineEdit* pField = ControlOf<QLineEdit>(*pDlg, CParamDlg::FieldId(0));
        QAbstractButton* pPreview = ControlOf<QAbstractButton>(*pDlg, CParamDlg::g_nPreviewId);
        seen.push_back(pField->text().toStdString());
        seen.push_back(pPreview->text().toStdString());
        if (nShown++ == 0) {
            type(pField, "0,05");
            ControlOf<QAbstractButton>(*pDlg, IDOK)->click();
            seen.push_back(ControlOf<QLabel>(*pDlg, CParamDlg::NoteId(0))->text().toStdString());
            type(pField, "2,2");
            preview = Shown();
            ControlOf<QAbstractButton>(*pDlg, IDOK)->click();
        } else {
            type(pField, "5");
            previewOther = Shown();
            pPreview->click();
            seen.push_back(pPreview->text().toStdString());
            seen.push_back(Shown() == previewOther ? "preview still shown" : "preview gone");
            ControlOf<QAbstractButton>(*pDlg, IDCANCEL)->click();
        }
    });
    Command(nGamma);
    Operation gamma = DefaultStep(OpKind::Gamma);
    gamma.adArg[0] = 2.2;
    EXPECT_EQ(Doc()->Log().Operations().back(), "gamma=2.2");
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.0, [&](CFilterClass& f) { RunOperation(f, gamma); }));
    EXPECT_NE(Shown(), before);

    // The preview showed what OK then applied.
    EXPECT_EQ(preview, Shown());

    const std::vector<BYTE> after = Shown();
    Command(nGamma);
    AfxSetDoModalHook(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "Vorschau: an", "Bitte eine Zahl von 0.1 bis 10 eingeben.", "2.2",
                                              "Vorschau: an", "Vorschau: aus", "preview gone"}));
    EXPECT_NE(previewOther, after);
    EXPECT_EQ(Shown(), after);

    // The Rechenweg's next command computes with the G given last.
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pArithmetic = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pArithmetic, nullptr);
    QComboBox* pMode = ControlOf<QComboBox>(*pArithmetic, IDC_ARITH_MODE);
    QComboBox* pOperation = ControlOf<QComboBox>(*pArithmetic, IDC_ARITH_OPERATION);
    ASSERT_NE(pMode, nullptr);
    const int nGammaEntry = pOperation->findText("Gammakorrektur");
    ASSERT_GE(nGammaEntry, 0);
    // Picking an operation in the list switches to the next command.
    pOperation->setCurrentIndex(nGammaEntry);
    emit pOperation->activated(nGammaEntry);
    ASSERT_EQ(pArithmetic->GetMode(), CArithmeticDlg::Mode::NextCommand);
    const std::string text = pArithmetic->GetText().str();
    EXPECT_NE(text.find("G = 2.2"), std::string::npos) << text;
    EXPECT_EQ(Doc()->Log().Operations().size(), 1u);
}


// The Protokoll's command line gives the shown picture byte for byte for every kind of file: the
// tool reads a colour PNG, a JPEG and a 16-bit TIFF into the same grey levels as the workbench.
TEST_F(TeachingTest, ProtokollReplaysPicturesOfEveryKind) {
    using namespace vorlix::test;
    const int nWidth = 37, nHeight = 23;
    PngLayout png;
    png.width = nWidth;
    png.height = nHeight;
    png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * 4), 255, 5);
    TiffLayout tiff;
    tiff.width = nWidth;
    tiff.height = nHeight;
    tiff.photometric = PHOTOMETRIC_RGB;
    tiff.depth = 16;
    tiff.samplesPerPixel = 3;
    tiff.compression = COMPRESSION_LZW;
    tiff.rowsPerStrip = 4;
    tiff.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * 3), 65535, 6);
    // As wide as a phone's photo, with few rows: its rows run past the 1200-byte stride.
    PngLayout wide;
    wide.width = 4032;
    wide.height = 12;
    wide.colourType = PNG_COLOR_TYPE_RGB;
    wide.samples = RandomSamples(static_cast<std::size_t>(wide.width * wide.height * 3), 255, 8);
    // Each opening says what was opened: its size, its kind, and that its colours became grey.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        const char* pszOpened;
    } kFiles[] = {
        {"farbe.png", MakePng(png), "37 x 23, PNG, in Graustufen umgewandelt"},
        {"breit.png", MakePng(wide), "4032 x 12, PNG, in Graustufen umgewandelt"},
        {"foto.jpg", MakeJpeg(PhotoRgb(nWidth, nHeight, 7), nWidth, nHeight, TJPF_RGB, TJSAMP_420),
         "37 x 23, JPEG, in Graustufen umgewandelt"},
        {"tief.tif", MakeTiff(tiff), "37 x 23, TIFF, in Graustufen umgewandelt"},
    };
    bool bStarted = false;
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string path = (Dir() + "/" + file.name).toStdString();
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fwrite(file.bytes.data(), 1, file.bytes.size(), pFile);
        std::fclose(pFile);
        if (!bStarted) {
            ASSERT_TRUE(Start({path}));
            bStarted = true;
        } else {
            ASSERT_TRUE(Open(CString(path)));
        }
        ProcessPosted();
        EXPECT_EQ(StatusText(), file.pszOpened);
        Command(ID_LOWPASS);
        Command(ID_SOBEL_VERTICAL);
        Command(ID_BINARIZE);
        Command(ID_OPENING);
        EXPECT_EQ(Replay(Dir(), Doc()->Log().CommandLine()), Shown()) << Doc()->Log().Listing();
    }
}

// A JPEG whose data ends early is shown as far as it goes; the status bar and a box say how many
// of its rows were in the file. One without any row is refused.
TEST_F(TeachingTest, CutOffJpegIsShownAndSaysHowManyRowsWereInTheFile) {
    const std::vector<BYTE> whole = vorlix::test::MakeJpeg(vorlix::test::PhotoRgb(160, 720, 3), 160, 720, TJPF_RGB, TJSAMP_420);
    const std::vector<BYTE> cut(whole.begin(), whole.begin() + 2000);
    const std::vector<BYTE> empty = vorlix::test::JpegWithoutScanData(3000, 3000);
    const auto write = [this](const char* name, const std::vector<BYTE>& bytes) {
        const std::string path = (Dir() + "/" + name).toStdString();
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), pFile);
        std::fclose(pFile);
        return path;
    };
    const std::string strCut = write("abgeschnitten.jpg", cut);
    const std::string strEmpty = write("leer.jpg", empty);
    // The rows the reader found in the 2000 bytes (its own test checks the count).
    vorlix::Dib dib;
    const int nRows = vorlix::image::DecodeGrey(cut.data(), cut.size(), dib).nRowsInFile;
    ASSERT_GT(nRows, 0);
    ASSERT_LT(nRows, 720);
    const std::string strRows = "Nur " + std::to_string(nRows) + " von 720 Zeilen standen in der Datei.";

    ASSERT_TRUE(Start({}));
    m_boxes.clear();
    ASSERT_TRUE(Open(CString(strCut)));
    ProcessPosted();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], strCut + "\nist abgeschnitten: " + strRows + " Die übrigen Zeilen hat der Decoder ergänzt.");
    EXPECT_EQ(StatusText(), ("Nur " + std::to_string(nRows) + " von 720 Zeilen standen in der Datei; 160 x 720, JPEG, in Graustufen umgewandelt").c_str());
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(Shown().size(), 160u * 720u);
    // Reloading it (Rückgängig) tells in the status bar only, not in a box each time.
    Command(ID_INVERT);
    Command(ID_EDIT_UNDO);
    ProcessPosted();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(StatusText(), ("Nur " + std::to_string(nRows) + " von 720 Zeilen standen in der Datei; 160 x 720, JPEG, in Graustufen umgewandelt").c_str());

    m_boxes.clear();
    EXPECT_FALSE(Open(CString(strEmpty)));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "LoadImage failed\n\n" + strEmpty +
                              "\nkann nicht geöffnet werden: Die Datei ist unvollständig: Keine der 3000 Zeilen des Bildes steht darin.");
}

// ---- Hilfe zur Operation -------------------------------------------------------------------

// F1 shows the page of the last command; F1 on a highlighted menu item shows its operation's.
TEST_F(TeachingTest, F1ShowsTheHelpPageOfAnOperation) {
    OpenPicture();
    Command(ID_DILATE);
    Command(ID_HELP_OPERATION);
    COperationHelpDlg* pDlg = Frame()->m_pHelpDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->GetText().str(), OperationHelp(OpKind::Dilate));
    QComboBox* pCombo = ControlOf<QComboBox>(*pDlg, IDC_HELP_OPERATION);
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->currentText().toStdString(), RowOf(OpKind::Dilate).pszName);
    EXPECT_EQ(pCombo->count(), static_cast<int>(OperationTable().size())) << "every operation has its page";

    // The frame answers help on a command that runs an operation, and leaves the rest to F1.
    EXPECT_TRUE(Frame()->SendMessage(WM_COMMANDHELP, 0, ID_ERODE_BAR));
    EXPECT_EQ(pDlg->GetText().str(), OperationHelp(OpKind::Erode));
    EXPECT_FALSE(Frame()->SendMessage(WM_COMMANDHELP, 0, ID_FILE_OPEN));
    // The page of "Tiefpass" works its example with the slider's 0.11, as the workbench computes.
    EXPECT_TRUE(Frame()->SendMessage(WM_COMMANDHELP, 0, ID_LOWPASS));
    EXPECT_NE(pDlg->GetText().str().find("factor=0.11 low-pass-mean"), std::string::npos) << pDlg->GetText().str();
    EXPECT_NE(pDlg->GetText().str().find("Ergebnis: 203"), std::string::npos) << pDlg->GetText().str();

    // A menu open with "Vertikale Kanten hervorheben" highlighted: F1 shows that page and closes
    // the menu.
    QAction* pAction = MenuAction(Frame(), ID_VERTICAL_EDGES);
    ASSERT_NE(pAction, nullptr);
    auto* pMenu = qobject_cast<QMenu*>(pAction->parent());
    ASSERT_NE(pMenu, nullptr);
    FrameWidget()->show();
    pMenu->popup(FrameWidget()->mapToGlobal(QPoint(20, 20)));
    pMenu->setActiveAction(pAction);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(pMenu, &f1);
    // A filter's page names the multiplier in force, the slider's 0.11, and computes with it.
    EXPECT_EQ(pDlg->GetText().str(), OperationHelp(OpKind::VerticalEdges, 0.11));
    EXPECT_FALSE(pMenu->isVisible());
}

// ---- Bild exportieren ------------------------------------------------------------------------

TEST_F(TeachingTest, ExportWritesTheShownBitmapAndNeverTheOpenedFile) {
    OpenPicture();
    Command(ID_LOWPASS);
    const std::string strTarget = (Dir() + "/export.bmp").toStdString();
    std::vector<std::string> proposed;
    std::string strAnswer = strTarget;
    AfxSetPromptFileNameHook([&](CString& name, BOOL bOpen) {
        EXPECT_FALSE(bOpen);
        proposed.push_back(name.str());
        name = strAnswer;
        return TRUE;
    });
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], (Dir() + "/bild-export.bmp").toStdString());
    vorlix::Dib written;
    ASSERT_EQ(vorlix::bmp::ReadFile(strTarget, written), vorlix::bmp::BmpError::None);
    EXPECT_EQ(written.bitsPerPixel, 8);
    EXPECT_EQ(written.palette.size(), 256u);
    EXPECT_EQ(written.bits, ShownScanLines());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(StatusText(), CString("Exportiert: " + strTarget));
    // Another file opened: the status bar says what it is, not what was exported.
    AfxSetPromptFileNameHook({});
    ASSERT_TRUE(Open(WriteGray8(Dir(), "grau.bmp", NoiseImage(64, 48, 9))));
    ProcessPosted();
    EXPECT_EQ(StatusText(), "64 x 48, BMP");
    ASSERT_TRUE(Open(m_path));
    AfxSetPromptFileNameHook([&](CString& name, BOOL) {
        name = strAnswer;
        return TRUE;
    });

    // Over the opened file: refused, nothing written.
    const vorlix::Dib before = [&] {
        vorlix::Dib dib;
        vorlix::bmp::ReadFile(m_path.str(), dib);
        return dib;
    }();
    strAnswer = (Dir() + "/./bild.bmp").toStdString();
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("nie überschrieben"), std::string::npos);
    vorlix::Dib after;
    ASSERT_EQ(vorlix::bmp::ReadFile(m_path.str(), after), vorlix::bmp::BmpError::None);
    EXPECT_EQ(after.bits, before.bits);

    // A folder that is not there: the failure is reported.
    strAnswer = (Dir() + "/fehlt/export.bmp").toStdString();
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(m_boxes[1].find("konnte nicht"), std::string::npos) << m_boxes[1];
}

// Export writes BMP, PNG or PGM by the name's extension; it asks before replacing a file, but
// refuses the opened file before any such question; a failure says why, in German.
TEST_F(TeachingTest, ExportWritesEachFormatAsksBeforeReplacingAndSaysWhyItFails) {
    OpenPicture();
    Command(ID_INVERT);
    std::string strAnswer;
    AfxSetPromptFileNameHook([&](CString& name, BOOL) {
        name = strAnswer;
        return TRUE;
    });
    for (const char* name : {"export.png", "export.pgm"}) {
        strAnswer = (Dir() + "/" + name).toStdString();
        Command(ID_FILE_EXPORT);
        vorlix::Dib written;
        ASSERT_EQ(vorlix::image::ReadGrey(strAnswer, written).error, vorlix::image::ReadError::None) << name;
        std::vector<BYTE> rows;
        for (int r = 0; r < written.height; ++r)
            rows.insert(rows.end(), &written.bits[static_cast<std::size_t>(r) * written.Stride()],
                        &written.bits[static_cast<std::size_t>(r) * written.Stride()] + written.width);
        EXPECT_EQ(rows, Shown()) << name;
    }
    EXPECT_TRUE(m_boxes.empty());

    // Replacing asks; "Nein" leaves the file.
    strAnswer = (Dir() + "/export.png").toStdString();
    Command(ID_INVERT);
    m_nBoxAnswer = IDNO;
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("gibt es schon"), std::string::npos) << m_boxes[0];
    vorlix::Dib kept;
    ASSERT_EQ(vorlix::image::ReadGrey(strAnswer, kept).error, vorlix::image::ReadError::None);
    EXPECT_NE(kept.bits[0], Shown()[0]) << "not replaced";
    m_nBoxAnswer = IDOK;

    // The opened file: refused before any question.
    m_boxes.clear();
    strAnswer = m_path.str();
    Command(ID_FILE_EXPORT);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("nie überschrieben"), std::string::npos) << m_boxes[0];

    // A name in no format, a folder that is not there: each said plainly.
    for (const auto& [pszName, pszWhy] : {std::pair{"/export.jpg", ".bmp, .png oder .pgm"},
                                          std::pair{"/fehlt/export.png", "Den Ordner gibt es nicht."}}) {
        m_boxes.clear();
        strAnswer = (Dir() + pszName).toStdString();
        Command(ID_FILE_EXPORT);
        ASSERT_EQ(m_boxes.size(), 1u) << pszName;
        EXPECT_NE(m_boxes[0].find(pszWhy), std::string::npos) << m_boxes[0];
    }
}

TEST_F(TeachingTest, ExportOfAColourBitmapWritesItsGreyPicture) {
    const GrayImage image = NoiseImage(9, 4, 8);
    const CString path24 = Write24(Dir(), "farbe.bmp", image);
    ASSERT_TRUE(Start({path24.str()}));
    AfxSetPromptFileNameHook([&](CString& name, BOOL) {
        name = (Dir() + "/farbe-kopie.bmp").toStdString();
        return TRUE;
    });
    Command(ID_FILE_EXPORT);
    vorlix::Dib written;
    ASSERT_EQ(vorlix::bmp::ReadFile((Dir() + "/farbe-kopie.bmp").toStdString(), written),
              vorlix::bmp::BmpError::None);
    EXPECT_EQ(written.bitsPerPixel, 8);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 9; ++c) {
            const BYTE p = image.pixels[static_cast<std::size_t>(r * 9 + c)];
            EXPECT_EQ(written.bits[static_cast<std::size_t>(r) * written.Stride() + static_cast<std::size_t>(c)],
                      vorlix::grey::GreyOfRgb(p, p, 255u - p));
        }
}

} // namespace
} // namespace apptest
