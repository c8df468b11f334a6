// The operations beyond the ten filters: the own kernel (asked for in its dialog and remembered
// for the next start), the medians, Otsu's binarisation (its threshold a note in the status bar
// and the Protokoll, marked in the histogram) and the histogram equalisation, each from its menu
// item, each exactly what the engine computes.

#include "WorkbenchTest.h"

#include "app/HistogramWnd.h"
#include "app/KernelDlg.h"
#include "engine/CustomKernel.h"
#include "engine/KernelPresets.h"

#include "../platform/DialogTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace apptest {
namespace {

using dialogtest::ControlOf;

class MoreOperationsTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = NoiseImage(41, 27, 17);
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
    }
    void TearDown() override {
        AfxSetDoModalHook(nullptr);
        WorkbenchTest::TearDown();
    }
    GrayImage m_image;
    CString m_path;
};

TEST_F(MoreOperationsTest, MenuItemsRunTheirOperations) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    const struct {
        UINT nID;
        std::function<void(CFilterClass&)> op;
    } kCases[] = {
        {ID_MEDIAN3, [](CFilterClass& f) { f.Median(3); }},
        {ID_MEDIAN5, [](CFilterClass& f) { f.Median(5); }},
        {ID_EQUALIZE, [](CFilterClass& f) { f.EqualizeHistogram(); }},
        {ID_BINARIZE_OTSU, [](CFilterClass& f) { f.BinarizeOtsu(); }},
    };
    for (const auto& c : kCases) {
        Command(ID_EDIT_UNDO);
        Command(c.nID);
        EXPECT_EQ(Shown(), EngineResult(m_path, 0.11, c.op)) << c.nID;
    }
}

TEST_F(MoreOperationsTest, OtsuSaysItsThresholdInTheStatusBarAndTheProtokollAndTheHistogramMarksIt) {
    ASSERT_TRUE(Start({m_path.str()}));
    Command(ID_EXTRAS_HISTOGRAM);
    std::optional<int> want;
    EngineResult(m_path, 0.0, [&](CFilterClass& f) { want = f.OtsuThreshold(); });
    ASSERT_TRUE(want.has_value());
    const std::string strNote = "Schwellwert nach Otsu: " + std::to_string(*want);
    Command(ID_BINARIZE_OTSU);
    ProcessPosted();
    EXPECT_TRUE(m_boxes.empty()) << "a note, not a box";
    EXPECT_EQ(StatusText().str(), strNote);
    EXPECT_NE(Doc()->Log().Listing().find("    binarize-otsu   (" + strNote + ")\n"), std::string::npos)
        << Doc()->Log().Listing();
    EXPECT_EQ(Doc()->LastThreshold(), *want);
    EXPECT_EQ(Frame()->m_pHistogramWnd->MarkedThreshold(), *want);

    // One grey level: no threshold, the picture stays, and the note says why.
    const CString flat = WriteGray8(Dir(), "flach.bmp", GrayImage{5, 4, std::vector<BYTE>(20, 90)});
    ASSERT_TRUE(Open(flat));
    Command(ID_BINARIZE_OTSU);
    ProcessPosted();
    EXPECT_EQ(Shown(), std::vector<BYTE>(20, 90));
    EXPECT_NE(StatusText().Find("nur einen Grauwert"), -1) << StatusText().str();
}

TEST_F(MoreOperationsTest, TheOwnKernelIsAskedForAppliedAndRemembered) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    // Gauß 5x5 from the presets, with the magnitude rule and a multiplier typed with a comma.
    AfxSetDoModalHook([&](CDialog* pDlg) {
        auto* pPreset = ControlOf<QComboBox>(*pDlg, IDC_KERNEL_PRESET);
        const int nGauss = pPreset->findText("Gauß 5x5");
        ASSERT_GE(nGauss, 0);
        pPreset->setCurrentIndex(nGauss);
        emit pPreset->activated(nGauss);
        EXPECT_EQ(ControlOf<QComboBox>(*pDlg, IDC_KERNEL_SIZE)->currentText(), "5x5");
        auto* pRule = ControlOf<QComboBox>(*pDlg, IDC_KERNEL_RULE);
        pRule->setCurrentIndex(1);
        ControlOf<QLineEdit>(*pDlg, IDC_KERNEL_FACTOR)->setText("0,00390625");
        ControlOf<QAbstractButton>(*pDlg, IDOK)->click();
    });
    Command(ID_OWN_KERNEL);
    CustomKernel want = std::find_if(KernelPresets().begin(), KernelPresets().end(), [](const KernelPreset& p) {
                            return std::string(p.pszName) == "Gauß 5x5";
                        })->kernel;
    want.bMagnitude = true;
    want.dFactor = 0.00390625;
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.11, [&](CFilterClass& f) { f.ApplyKernel(want); }));
    EXPECT_EQ(Doc()->Log().Operations().back(), FormatKernelWord(want));

    // What is no number stays in the dialog with a word below the grid.
    std::string strNote;
    AfxSetDoModalHook([&](CDialog* pDlg) {
        ControlOf<QLineEdit>(*pDlg, IDC_KERNEL_CELL_FIRST + 7)->setText("zwei");
        ControlOf<QAbstractButton>(*pDlg, IDOK)->click();
        CString text;
        pDlg->GetDlgItem(IDC_KERNEL_NOTE)->GetWindowText(text);
        strNote = text.str();
        ControlOf<QAbstractButton>(*pDlg, IDCANCEL)->click();
    });
    const std::vector<BYTE> shown = Shown();
    Command(ID_OWN_KERNEL);
    EXPECT_NE(strNote.find("keine Zahl"), std::string::npos) << strNote;
    EXPECT_EQ(Shown(), shown);

    // The next start opens the dialog with the kernel used last.
    Exit();
    m_pApp.reset();
    ASSERT_TRUE(Start({m_path.str()}));
    std::string strFactor;
    AfxSetDoModalHook([&](CDialog* pDlg) {
        strFactor = ControlOf<QLineEdit>(*pDlg, IDC_KERNEL_FACTOR)->text().toStdString();
        ControlOf<QAbstractButton>(*pDlg, IDCANCEL)->click();
    });
    Command(ID_OWN_KERNEL);
    EXPECT_EQ(strFactor, "0.00390625");
    EXPECT_EQ(Doc()->LastKernel().weights, want.weights);
}

} // namespace
} // namespace apptest
