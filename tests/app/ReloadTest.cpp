// The multiplier slider and its timer, Undo, "&Schließen": reloading the file keeps the
// multiplier and discards the operations; a tick inside a running command never reloads.

#include "WorkbenchTest.h"

#include "platform/core/Trace.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"
#include "../platform/GermanLocale.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

#include <clocale>

namespace apptest {
namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* pWidget, int& nPaints) : m_pWidget(pWidget), m_nPaints(nPaints) {
        m_pWidget->installEventFilter(this);
    }
    ~PaintCounter() override { m_pWidget->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }

private:
    QWidget* m_pWidget;
    int& m_nPaints;
};

class ReloadTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = NoiseImage(50, 20, 11);
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
    }
    std::vector<BYTE> Inverted() const {
        std::vector<BYTE> inverted = m_image.pixels;
        for (BYTE& p : inverted)
            p = static_cast<BYTE>(255 - p);
        return inverted;
    }
    GrayImage m_image;
    CString m_path;
};

// The slider's value is taken by the first tick after a picture opens, without a reload: a
// command given before that tick is kept.
TEST_F(ReloadTest, TheFirstTickTakesTheSlidersMultiplierAndKeepsTheWork) {
    ASSERT_TRUE(Start({m_path.str()}));
    EXPECT_EQ(FactorLabel(), "x 1/9");
    EXPECT_EQ(g_pFilter->m_dFactor, 0.0);
    Command(ID_INVERT);

    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
    EXPECT_EQ(FactorLabel(), "x0.11");
    EXPECT_EQ(Shown(), Inverted()) << "the first tick reloads nothing";

    Command(ID_INVERT);
    Tick();
    EXPECT_EQ(Shown(), m_image.pixels) << "an unchanged slider reloads nothing";
}

TEST_F(ReloadTest, TheFrameRunsTimer1Every200ms) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_nFactorTimerMs, 200);
}

struct SliderCase {
    const char* name;
    int nPos;
    double dFactor;
    const char* label;
};
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

const SliderCase kSliderCases[] = {
    {"Lowest", 1, 0.01, "x0.01"},
    {"Start", 11, 0.11, "x0.11"},
    {"Middle", 250, 2.5, "x2.50"},
    {"Highest", 1000, 10.0, "x10.00"},
};

class SliderTest : public ReloadTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, SetsTheMultiplierAndTheLabel) {
    const SliderCase& c = GetParam();
    ASSERT_TRUE(Start({m_path.str()}));
    EXPECT_EQ(Slider()->GetPos(), 11);
    Slider()->SetPos(c.nPos);
    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, c.dFactor);
    EXPECT_EQ(FactorLabel(), c.label);
    // The filters use it from now on.
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, c.dFactor, [](CFilterClass& f) { f.LowPassMean(); }));
}

// German desktops: a decimal comma in the environment, a decimal point on the screen.
TEST_P(SliderTest, LabelKeepsTheDecimalPointUnderAGermanLocale) {
    const char* const pOld = std::setlocale(LC_ALL, nullptr);
    const std::string old = pOld ? pOld : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine (scripts/test.sh generates one)";
    ASSERT_TRUE(Start({m_path.str()}));
    Slider()->SetPos(GetParam().nPos);
    Tick();
    const CString label = FactorLabel();
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(label, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Positions, SliderTest, ::testing::ValuesIn(kSliderCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReloadTest, MovingTheSliderWithoutAnImageChangesNothingUntilTheNextOpen) {
    ASSERT_TRUE(Start());
    Slider()->SetPos(500);
    Tick();
    EXPECT_EQ(FactorLabel(), "x 1/9");
    ASSERT_TRUE(Open(m_path));
    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 5.0);
    EXPECT_EQ(FactorLabel(), "x5.00");
}

TEST_F(ReloadTest, MovingTheSliderDiscardsTheOperationsAndKeepsTheNewMultiplier) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    Command(ID_LOWPASS);
    Command(ID_INVERT);
    Slider()->SetPos(42);
    Tick();
    EXPECT_EQ(Shown(), m_image.pixels);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.42);
    // Not without a word.
    EXPECT_EQ(StatusText(),
              "Neu geladen mit Multiplikator 0.42: 2 Befehle verworfen; Strg+Y stellt die 2 Schritte wieder her");
    Command(ID_INVERT);
    Slider()->SetPos(43);
    Tick();
    EXPECT_EQ(StatusText(), "Neu geladen mit Multiplikator 0.43: 1 Befehl verworfen; Strg+Y stellt den Schritt wieder her");
    // With nothing to discard, the multiplier is taken without a reload.
    Slider()->SetPos(44);
    Tick();
    EXPECT_EQ(StatusText(), "Multiplikator 0.44");
    EXPECT_EQ(g_pFilter->m_dFactor, 0.44);
}

// Undo and a slider move read the file again and lose nothing: "Wiederholen" brings the
// discarded commands back one by one, each with the multiplier it ran with, up to the very bytes
// shown before.
TEST_F(ReloadTest, StrgYBringsBackWhatUndoAndTheSliderDiscarded) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    Command(ID_LOWPASS);
    const std::vector<BYTE> afterLowPass = Shown();
    Command(ID_INVERT);
    Command(ID_SOBEL_VERTICAL);
    const std::vector<BYTE> before = Shown();
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_REDO));

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(), m_image.pixels);
    EXPECT_EQ(StatusText(), "Neu geladen: Rückgängig; Strg+Y stellt die 3 Schritte wieder her");
    ASSERT_TRUE(MenuItemEnabled(Frame(), ID_EDIT_REDO));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Shown(), afterLowPass);
    Command(ID_EDIT_REDO);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Shown(), before);
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_EDIT_REDO));

    // The slider: the commands ran with 0.11; brought back, they run with it again, and the new
    // multiplier stays in force for what follows.
    Slider()->SetPos(50);
    Tick();
    EXPECT_EQ(Shown(), m_image.pixels);
    EXPECT_EQ(StatusText(),
              "Neu geladen mit Multiplikator 0.5: 3 Befehle verworfen; Strg+Y stellt die 3 Schritte wieder her");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(MenuItemEnabled(Frame(), ID_EDIT_REDO)) << i;
        Command(ID_EDIT_REDO);
    }
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.5);
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.11, [](CFilterClass& f) {
                  f.LowPassMean();
                  f.Invert();
                  f.SobelVertical();
                  f.m_dFactor = 0.5;
                  f.LowPassMean();
              }));
    EXPECT_NE(Doc()->Log().CommandLine().find(
                  " factor=0.11 low-pass-mean invert sobel-vertical factor=0.5 low-pass-mean"),
              std::string::npos)
        << Doc()->Log().CommandLine();

    // Only commands taken back are offered: a reload with none says nothing of Strg+Y.
    Command(ID_EDIT_UNDO);
    Command(ID_INVERT);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(StatusText(), "Neu geladen: Rückgängig; Strg+Y stellt den Schritt wieder her");
}

TEST_F(ReloadTest, UndoReloadsTheFileAndKeepsTheMultiplier) {
    ASSERT_TRUE(Start({m_path.str()}));
    Slider()->SetPos(30);
    Tick();
    Command(ID_HIGHPASS);
    Command(ID_BINARIZE);
    ASSERT_NE(Shown(), m_image.pixels);

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(), m_image.pixels);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.3);
    Tick();
    Command(ID_INVERT);
    EXPECT_EQ(Shown(), Inverted()) << "no reload is pending after Undo";
}

TEST_F(ReloadTest, CloseEmptiesTheWindowAndUndoBringsTheImageBack) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    CString title;
    Frame()->GetWindowText(title);
    Command(ID_CLOSE_IMAGE);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_EQ(g_pFilter, nullptr);
    CString titleAfter;
    Frame()->GetWindowText(titleAfter);
    EXPECT_EQ(titleAfter, title);
    EXPECT_EQ(g_pView->GetTotalSize(), CSize(50, 20)) << "closing keeps the scroll size";
    Command(ID_INVERT);  // nothing to work on
    EXPECT_TRUE(m_boxes.empty());

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(), m_image.pixels);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11) << "the multiplier in force stays";
    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
}

TEST_F(ReloadTest, UndoWithoutAFileSaysLoadImageFailedAndNothingElse) {
    ASSERT_TRUE(Start());
    Command(ID_EDIT_UNDO);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "LoadImage failed\nEs ist noch keine Datei geöffnet, die neu geladen werden könnte.");
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_EQ(g_pFilter, nullptr);
}

// The file is gone when the slider wants it read again: the picture stays as it is, and so
// does its work; only Undo tries the file again.
TEST_F(ReloadTest, AFileThatIsGoneLeavesThePictureAsItIs) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    Command(ID_INVERT);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_path.str())));
    Slider()->SetPos(20);
    Tick();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("nicht gefunden"), std::string::npos) << m_boxes[0];
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(Shown(), Inverted());
    Tick();
    EXPECT_EQ(m_boxes.size(), 1u) << "a tick does not try again";
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_boxes.size(), 2u) << "Undo does";
    // The path is kept: once the file is back, Undo loads it.
    WriteGray8(Dir(), "bild.bmp", m_image);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(), m_image.pixels);
}

// The segment count's box is shown while the labelling is still under way: a tick in it must
// not reload the image under the running operation, and the change is picked up afterwards,
// exactly once.
TEST_F(ReloadTest, ASliderChangeDuringTheSegmentBoxReloadsOnceAfterIt) {
    const GrayImage shapes = ShapesImage(101, 37);
    const CString path = WriteGray8(Dir(), "formen.bmp", shapes);
    ASSERT_TRUE(Start({path.str()}));
    Tick();
    CFilterClass* const pBefore = g_pFilter;
    m_onBox = [&](const std::string&) {
        Slider()->SetPos(50);
        Tick();
        Tick();
        EXPECT_EQ(g_pFilter, pBefore);
        EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
        EXPECT_EQ(FactorLabel(), "x0.11");
    };
    Command(ID_LABEL_COMPONENTS);
    m_onBox = nullptr;
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Shown(), EngineResult(path, 0.11, [](CFilterClass& f) { f.LabelComponents(); }));

    Tick();
    EXPECT_EQ(Shown(), shapes.pixels);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.5);
    EXPECT_EQ(FactorLabel(), "x0.50");
    Command(ID_INVERT);
    const std::vector<BYTE> inverted = Shown();
    Tick();
    EXPECT_EQ(Shown(), inverted);
}

// Every reload builds the working image anew: the settings dialog acts on the new one.
TEST_F(ReloadTest, AfterAReloadTheSettingsDialogActsOnTheNewImage) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    Command(ID_SETTINGS);
    CPropDlg* pDlg = Frame()->m_pPropDlg;
    ASSERT_NE(pDlg, nullptr);
    for (const auto& reload : {std::function<void()>([&] {
                                   Slider()->SetPos(12);
                                   Tick();
                               }),
                               std::function<void()>([&] { Command(ID_EDIT_UNDO); })}) {
        Command(ID_INVERT);
        reload();
        pDlg->m_sliderThreshold.SetPos(90);
        pDlg->SendMessage(WM_COMMAND, IDC_UPDATE_THRESHOLD, 0);
        EXPECT_EQ(Shown(), EngineResult(m_path, 0.0, [](CFilterClass& f) { f.Binarize(90); }));
        Command(ID_EDIT_UNDO);
    }
}

// The slider's reload does its work once: the old picture's contents go once, the working
// image is built once, and the picture is painted once.
TEST_F(ReloadTest, TheSlidersReloadClearsBuildsAndPaintsOnce) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    FrameWidget()->resize(400, 300);
    FrameWidget()->show();
    ProcessPosted();
    Command(ID_INVERT);
    QWidget* pCanvas = vorlix::internal::ClientWidgetOf(g_pView);
    int nPaints = 0;
    PaintCounter counter(pCanvas, nPaints);
    // The document says in its trace what it does.
    std::vector<std::string> trace;
    const bool bTraced = AfxIsTraceEnabled();
    AfxEnableTrace(true);
    const TraceSink oldSink = AfxSetTraceSink([&trace](const std::string& line) { trace.push_back(line); });
    Slider()->SetPos(33);
    Tick();
    AfxSetTraceSink(oldSink);
    AfxEnableTrace(bTraced);
    EXPECT_EQ(trace, (std::vector<std::string>{"Dokument: Bild und Arbeitsbild gelöscht\n",
                                               "Dokument: Arbeitsbild 50 x 20 gebaut\n"}));
    EXPECT_EQ(nPaints, 1);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// The number box beside the slider: what is typed there moves the slider and takes effect at
// once; what the slider is moved to shows there. A decimal point on the screen, a comma taken.
TEST_F(ReloadTest, TheNumberBoxAndTheSliderShowOneMultiplier) {
    GermanLocale german(LC_ALL);
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    auto* pBox = qobject_cast<QDoubleSpinBox*>(vorlix::internal::WidgetOf(Frame()->GetDlgItem(IDC_FACTOR_SPIN)));
    auto* pSlider = qobject_cast<QSlider*>(vorlix::internal::WidgetOf(Slider()));
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pSlider, nullptr);
    EXPECT_EQ(pBox->text(), "0.11");

    QLineEdit* pEdit = pBox->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    pEdit->selectAll();
    dialogtest::Type(pEdit, "1,25");
    dialogtest::PressKey(pEdit, Qt::Key_Return);
    EXPECT_EQ(Slider()->GetPos(), 125);
    EXPECT_EQ(g_pFilter->m_dFactor, 1.25) << "taken at once";
    EXPECT_EQ(pBox->text(), "1.25");

    // The user drags the slider.
    pSlider->setValue(300);
    EXPECT_EQ(pBox->value(), 3.0);
    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 3.0);
    EXPECT_EQ(FactorLabel(), "x3.00");
}

} // namespace
} // namespace apptest
