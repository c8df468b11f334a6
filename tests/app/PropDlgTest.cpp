// The settings dialog "Faltmatrix": modeless, made on first use, kept until the frame goes; the
// multiplier field (read on OK), the threshold's and the brightness/contrast's "Anwenden", always
// on the current working image; the sliders' captions show their positions.

#include "WorkbenchTest.h"

#include "app/PropDlg.h"

#include "../platform/DialogTestSupport.h"

#include "platform/internal/WndImpl.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>

namespace apptest {
namespace {

using dialogtest::ControlOf;
using dialogtest::PressKey;
using dialogtest::Type;

class PropDlgTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = NoiseImage(60, 25, 5);
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
    }
    // Opens the picture, lets the first tick pass, shows the dialog.
    CPropDlg* ShowDialog() {
        EXPECT_TRUE(Start({m_path.str()}));
        Tick();
        Command(ID_SETTINGS);
        return Frame()->m_pPropDlg;
    }
    static void Click(CPropDlg* pDlg, int nID) {
        auto* pButton = ControlOf<QAbstractButton>(*pDlg, nID);
        ASSERT_NE(pButton, nullptr);
        pButton->click();
    }
    static QLineEdit* Edit(CPropDlg* pDlg) { return ControlOf<QLineEdit>(*pDlg, IDC_MULTIPLIER); }

    GrayImage m_image;
    CString m_path;
};

TEST_F(PropDlgTest, WithoutAnImageTheCommandMakesNoDialog) {
    ASSERT_TRUE(Start());
    Command(ID_SETTINGS);
    EXPECT_EQ(Frame()->m_pPropDlg, nullptr);
}

TEST_F(PropDlgTest, OpensWithTheMultiplierAndTheSlidersAndKeepsWhatTheUserLeft) {
    CPropDlg* pDlg = ShowDialog();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    CString caption;
    pDlg->GetWindowText(caption);
    EXPECT_EQ(caption, "Faltmatrix");
    EXPECT_EQ(Edit(pDlg)->text(), "0.11");
    EXPECT_EQ(pDlg->m_sliderThreshold.GetPos(), 127);
    EXPECT_EQ(pDlg->m_sliderBrightness.GetPos(), 0);
    EXPECT_EQ(pDlg->m_sliderContrast.GetPos(), 127);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_THRESHOLD)->minimum(), 0);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_THRESHOLD)->maximum(), 255);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_BRIGHTNESS)->minimum(), -127);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_BRIGHTNESS)->maximum(), 128);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_CONTRAST)->minimum(), 1);
    EXPECT_EQ(ControlOf<QSlider>(*pDlg, IDC_CONTRAST)->maximum(), 256);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11) << "opening the dialog changes nothing";
    const auto captionOf = [&](int nID) {
        CString text;
        pDlg->GetDlgItem(nID)->GetWindowText(text);
        return text.str();
    };
    EXPECT_EQ(captionOf(IDC_THRESHOLD_CAPTION), "Schwellwert: 127");
    EXPECT_EQ(captionOf(IDC_BRIGHTNESS_CAPTION), "Helligkeit: 0");
    EXPECT_EQ(captionOf(IDC_CONTRAST_CAPTION), "Kontrast: 127 (Verstärkung 0.9921875)");
    // Moved by the user, a slider's caption follows.
    ControlOf<QSlider>(*pDlg, IDC_CONTRAST)->setValue(255);
    EXPECT_EQ(captionOf(IDC_CONTRAST_CAPTION), "Kontrast: 255 (Verstärkung unendlich)");
    ControlOf<QSlider>(*pDlg, IDC_BRIGHTNESS)->setValue(-20);
    EXPECT_EQ(captionOf(IDC_BRIGHTNESS_CAPTION), "Helligkeit: -20");
    ControlOf<QSlider>(*pDlg, IDC_CONTRAST)->setValue(127);
    ControlOf<QSlider>(*pDlg, IDC_BRIGHTNESS)->setValue(0);

    // Esc only hides it; the next command shows the same dialog as the user left it.
    pDlg->m_sliderThreshold.SetPos(50);
    PressKey(Edit(pDlg), Qt::Key_Escape);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    Command(ID_SETTINGS);
    EXPECT_EQ(Frame()->m_pPropDlg, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->m_sliderThreshold.GetPos(), 50);
}

// OK takes the multiplier and closes, by click and by Return; "Anwenden" takes it and leaves the
// dialog open.
TEST_F(PropDlgTest, OkTakesTheMultiplierAndClosesAnwendenKeepsItOpen) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->setText("0.5");
    Click(pDlg, IDOK);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.5);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.5, [](CFilterClass& f) { f.LowPassMean(); }));

    Command(ID_SETTINGS);
    ASSERT_TRUE(pDlg->IsWindowVisible());
    Edit(pDlg)->setText("0.25");
    Click(pDlg, IDC_APPLY_MULTIPLIER);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.25);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "0,75");
    PressKey(Edit(pDlg), Qt::Key_Return);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.75);
    EXPECT_FALSE(pDlg->IsWindowVisible());
}

// One multiplier, shown once: whatever puts one into force (the dialog, the slider), the dialog's
// field, the number box beside the slider, the label, the filters' prompts and the Protokoll all
// show that one.
TEST_F(PropDlgTest, EveryPlaceShowsTheMultiplierInForce) {
    CPropDlg* pDlg = ShowDialog();
    const auto box = [&] {
        auto* pBox = qobject_cast<QDoubleSpinBox*>(vorlix::internal::WidgetOf(Frame()->GetDlgItem(IDC_FACTOR_SPIN)));
        return pBox ? pBox->text().toStdString() : std::string("(none)");
    };
    const auto prompt = [&] { return MenuAction(Frame(), ID_LOWPASS)->statusTip().toStdString(); };
    EXPECT_EQ(box(), "0.11");
    EXPECT_NE(prompt().find("Multiplikator in Kraft: 0.11 "), std::string::npos) << prompt();

    struct Case {
        const char* pszTyped;
        double dFactor;
        const char* pszField;
        const char* pszBox;
        const char* pszLabel;
        int nSliderPos;
        const char* pszInForce;
    };
    const Case kCases[] = {
        {"0,5", 0.5, "0.5", "0.50", "x0.50", 50, "Multiplikator in Kraft: 0.5 "},
        {"0.123", 0.123, "0.123", "0.123", "x0.123", 12, "Multiplikator in Kraft: 0.123 "},
        {"12", 12.0, "12", "12.00", "x12.00", 1000, "Multiplikator in Kraft: 12 "},
        {"0", 0.0, "0", "0.00", "x 1/9", 1000, "Multiplikator in Kraft: 0.11111111111111 (der eigene)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszTyped);
        Command(ID_SETTINGS);
        Edit(pDlg)->selectAll();
        Type(Edit(pDlg), c.pszTyped);
        Click(pDlg, IDOK);
        ProcessPosted();
        Tick();
        EXPECT_EQ(g_pFilter->m_dFactor, c.dFactor);
        EXPECT_EQ(Edit(pDlg)->text().toStdString(), c.pszField);
        EXPECT_EQ(box(), c.pszBox);
        EXPECT_EQ(FactorLabel(), c.pszLabel);
        EXPECT_EQ(Slider()->GetPos(), c.nSliderPos) << "the slider stands nearest, and that is no move";
        EXPECT_NE(prompt().find(c.pszInForce), std::string::npos) << prompt();
        Command(ID_LOWPASS);
        const std::vector<std::string>& words = Doc()->Log().Operations();
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(words[words.size() - 2], "factor=" + CCommandLog::Number(c.dFactor));
    }

    // The slider moved: its multiplier is in force, and the dialog's field says so at once.
    Slider()->SetPos(30);
    Tick();
    ProcessPosted();
    EXPECT_EQ(Edit(pDlg)->text(), "0.3");
    EXPECT_EQ(box(), "0.30");
    EXPECT_EQ(FactorLabel(), "x0.30");
}

// The typed multiplier takes effect with OK and stays in force until the slider moves: the timer
// does not take it back, and no work is lost.
TEST_F(PropDlgTest, ATypedMultiplierStaysInForceUntilTheSliderMoves) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "2,5");
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11) << "typing alone changes nothing";
    Click(pDlg, IDOK);
    EXPECT_EQ(g_pFilter->m_dFactor, 2.5) << "a decimal comma is read";
    Command(ID_INVERT);

    Tick();
    Tick();
    ProcessPosted();
    EXPECT_EQ(g_pFilter->m_dFactor, 2.5);
    EXPECT_EQ(FactorLabel(), "x2.50") << "the bar shows the multiplier in force";
    const std::vector<BYTE> inverted = Shown();
    EXPECT_NE(inverted, m_image.pixels) << "no reload";

    // 0 is the kernels' own: the exact mean of the low-pass.
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "0");
    Click(pDlg, IDOK);
    Tick();
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.0, [](CFilterClass& f) {
                  f.Invert();
                  f.LowPassMean();
              }));
    ProcessPosted();
    EXPECT_EQ(FactorLabel(), "x 1/9");

    // The slider moved: its value replaces the typed one, and the file is read again.
    Slider()->SetPos(30);
    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 0.3);
    EXPECT_EQ(Shown(), m_image.pixels);
    // Shown again, the dialog shows the multiplier in force.
    PressKey(Edit(pDlg), Qt::Key_Escape);
    Command(ID_SETTINGS);
    EXPECT_EQ(Edit(pDlg)->text(), "0.3");
}

// Half a number on the way to a whole one ("0," before "0,5", an empty field) is no error; what
// is not a number when OK is pressed is said beside the field, never in a box.
TEST_F(PropDlgTest, WhatIsNotANumberIsSaidBesideTheFieldWhenOkIsPressed) {
    CPropDlg* pDlg = ShowDialog();
    const auto note = [&] {
        CString text;
        pDlg->GetDlgItem(IDC_MULTIPLIER_NOTE)->GetWindowText(text);
        return text.str();
    };
    const std::string strHint = note();
    EXPECT_NE(strHint.find("Standardwerte"), std::string::npos);
    for (const char* pszTyped : {"", "3x", "-", "1,2,3", "abc"}) {
        Edit(pDlg)->selectAll();
        PressKey(Edit(pDlg), Qt::Key_Backspace);
        Type(Edit(pDlg), pszTyped);
        EXPECT_EQ(note(), strHint) << pszTyped << ": nothing said while typing";
        Click(pDlg, IDOK);
        EXPECT_NE(note().find("keine Zahl"), std::string::npos) << pszTyped;
        EXPECT_TRUE(m_boxes.empty()) << pszTyped;
        EXPECT_EQ(g_pFilter->m_dFactor, 0.11) << pszTyped << ": what is no number leaves the multiplier alone";
    }
    for (const auto& [pszTyped, dWant] :
         {std::pair{"0,5", 0.5}, std::pair{" 0.25 ", 0.25}, std::pair{"1e-3", 1e-3}, std::pair{"0,", 0.0}}) {
        Edit(pDlg)->selectAll();
        Type(Edit(pDlg), pszTyped);
        Click(pDlg, IDOK);
        EXPECT_EQ(g_pFilter->m_dFactor, dWant) << pszTyped;
        EXPECT_EQ(note(), strHint) << pszTyped;
    }
}

// A reload between typing and OK: the multiplier goes into the new working image.
TEST_F(PropDlgTest, OkAfterAReloadSetsTheNewImagesMultiplier) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "0.7");
    Command(ID_INVERT);
    Slider()->SetPos(77);
    Tick();
    ASSERT_EQ(g_pFilter->m_dFactor, 0.77);
    Click(pDlg, IDOK);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.7);
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.7, [](CFilterClass& f) { f.LowPassMean(); }));
}

struct UpdateCase {
    const char* name;
    int nThreshold;  // -1: the brightness/contrast Update
    int nBrightness;
    int nContrast;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

const UpdateCase kUpdates[] = {
    {"Threshold127IsBinarize", 127, 0, 0},
    {"Threshold0TurnsWhite", 0, 0, 0},
    {"Threshold255", 255, 0, 0},
    {"OpeningPositionsDarkenSlightly", -1, 0, 127},
    {"Contrast128LeavesTheImage", -1, 0, 128},
    {"Brightness128RaisesBy128", -1, 128, 128},
    {"Contrast256MakesBlack", -1, 0, 256},
    {"Contrast255Saturates", -1, 10, 255},
    {"DarkerAndFlatter", -1, -127, 1},
};

class UpdateTest : public PropDlgTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, ActsOnTheWorkingImageLikeTheEngine) {
    const UpdateCase& c = GetParam();
    CPropDlg* pDlg = ShowDialog();
    std::vector<BYTE> want;
    if (c.nThreshold >= 0) {
        pDlg->m_sliderThreshold.SetPos(c.nThreshold);
        Click(pDlg, IDC_UPDATE_THRESHOLD);
        Click(pDlg, IDC_UPDATE_THRESHOLD);
        want = EngineResult(m_path, 0.11, [&](CFilterClass& f) { f.Binarize(c.nThreshold); f.Binarize(c.nThreshold); });
    } else {
        pDlg->m_sliderBrightness.SetPos(c.nBrightness);
        pDlg->m_sliderContrast.SetPos(c.nContrast);
        Click(pDlg, IDC_UPDATE_GAIN_OFFSET);
        Click(pDlg, IDC_UPDATE_GAIN_OFFSET);
        want = EngineResult(m_path, 0.11, [&](CFilterClass& f) {
            f.ApplyBrightnessContrast(c.nBrightness, c.nContrast);
            f.ApplyBrightnessContrast(c.nBrightness, c.nContrast);
        });
    }
    EXPECT_EQ(Shown(), want);
}

INSTANTIATE_TEST_SUITE_P(Updates, UpdateTest, ::testing::ValuesIn(kUpdates),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PropDlgTest, TheWorkedExamplesOfTheSliders) {
    CPropDlg* pDlg = ShowDialog();
    // Threshold 127 gives what "Binärisieren" gives.
    Click(pDlg, IDC_UPDATE_THRESHOLD);
    const std::vector<BYTE> byDialog = Shown();
    Command(ID_EDIT_UNDO);
    Command(ID_BINARIZE);
    EXPECT_EQ(Shown(), byDialog);
    // Contrast 128 with brightness 128: every pixel rises by 128, up to 255.
    Command(ID_EDIT_UNDO);
    pDlg->m_sliderContrast.SetPos(128);
    pDlg->m_sliderBrightness.SetPos(128);
    Click(pDlg, IDC_UPDATE_GAIN_OFFSET);
    const std::vector<BYTE> shown = Shown();
    for (std::size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], std::min(255, m_image.pixels[i] + 128)) << i;
}

// "&Schließen" and a new open replace the working image outside any reload: the dialog follows.
TEST_F(PropDlgTest, TheDialogNeverActsOnADeletedImage) {
    CPropDlg* pDlg = ShowDialog();
    Command(ID_CLOSE_IMAGE);
    Click(pDlg, IDC_UPDATE_THRESHOLD);
    Click(pDlg, IDC_UPDATE_GAIN_OFFSET);
    Edit(pDlg)->setText("1");
    Click(pDlg, IDOK);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);

    const GrayImage other = NoiseImage(30, 30, 99);
    const CString otherPath = WriteGray8(Dir(), "anderes.bmp", other);
    ASSERT_TRUE(Open(otherPath));
    pDlg->m_sliderThreshold.SetPos(100);
    Click(pDlg, IDC_UPDATE_THRESHOLD);
    EXPECT_EQ(Shown(), EngineResult(otherPath, 0.0, [](CFilterClass& f) { f.Binarize(100); }));

    Command(ID_FILE_NEW);
    EXPECT_EQ(g_pFilter, nullptr);
    Click(pDlg, IDC_UPDATE_GAIN_OFFSET);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
}

} // namespace
} // namespace apptest
