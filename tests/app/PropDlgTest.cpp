// The settings dialog "Faltmatrix": modeless, made on first use, kept until the frame goes; the
// multiplier field, the threshold Update and the brightness/contrast Update, always on the
// current working image.

#include "WorkbenchTest.h"

#include "app/PropDlg.h"

#include "../platform/DialogTestSupport.h"

#include <QAbstractButton>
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

    // Esc only hides it; the next command shows the same dialog as the user left it.
    pDlg->m_sliderThreshold.SetPos(50);
    PressKey(Edit(pDlg), Qt::Key_Escape);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    Command(ID_SETTINGS);
    EXPECT_EQ(Frame()->m_pPropDlg, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->m_sliderThreshold.GetPos(), 50);
}

TEST_F(PropDlgTest, OkCopiesTheMultiplierAndStaysOpen) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->setText("0.5");
    Click(pDlg, IDOK);
    EXPECT_EQ(g_pFilter->m_dFactor, 0.5);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.5, [](CFilterClass& f) { f.LowPassMean(); }));
}

// Typing acts at once, character by character; the slider takes over again at the next tick.
TEST_F(PropDlgTest, ATypedMultiplierOtherThanTheSlidersIsReplacedAtTheNextTick) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "2");
    EXPECT_EQ(g_pFilter->m_dFactor, 2.0);
    Type(Edit(pDlg), ".5");
    EXPECT_EQ(g_pFilter->m_dFactor, 2.5);
    Command(ID_INVERT);

    Tick();
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
    EXPECT_EQ(Shown(), m_image.pixels) << "the tick reloaded the file";
    // Typing goes on into the new working image.
    Type(Edit(pDlg), "5");
    EXPECT_EQ(g_pFilter->m_dFactor, 2.55);
}

TEST_F(PropDlgTest, ALetterAsksForANumberAndKeepsTheLastOne) {
    CPropDlg* pDlg = ShowDialog();
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "3");
    Type(Edit(pDlg), "x");
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Geben Sie bitte eine Zahl ein."});
    EXPECT_EQ(g_pFilter->m_dFactor, 3.0);
    EXPECT_EQ(Edit(pDlg)->selectedText(), "3x") << "the field is selected for a new try";

    // Emptying the field asks too.
    Edit(pDlg)->selectAll();
    PressKey(Edit(pDlg), Qt::Key_Backspace);
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(g_pFilter->m_dFactor, 3.0);
}

// A tick inside the exchange's message box may replace the working image: the dialog writes
// into the new one, never into the deleted one.
TEST_F(PropDlgTest, ATickInsideTheNumberBoxLeavesTheDialogOnTheNewImage) {
    CPropDlg* pDlg = ShowDialog();
    m_onBox = [&](const std::string&) {
        Slider()->SetPos(77);
        Tick();
    };
    Edit(pDlg)->selectAll();
    Type(Edit(pDlg), "y");
    ASSERT_NE(g_pFilter, nullptr);
    // The last number read was 0.11 (what the dialog opened with): it is written into the new image.
    EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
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

// "&Schliessen" and a new open replace the working image outside any reload: the dialog follows.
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
