// The shape and moment commands of the "Morphologie", "&Momente" and "&Bearbeiten" menus: the
// picture-producing ones work like every image command, the measuring ones report in a box and
// change no pixel, and two of them ask first.

#include "WorkbenchTest.h"

#include "app/ShapeDlgs.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace apptest {
namespace {

using dialogtest::ControlOf;

// Fixture for the shape commands: each test gets the shapes picture written to its directory, and
// the hit-or-miss dialog's remembered element and the moment dialog's remembered orders are reset.
// These are statics that outlive a test, so the dialog-opening tests can expect the isolated point
// and 1, 1 on entry.
class ShapeCommandTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = ShapesImage(101, 37);
        m_path = WriteGray8(Dir(), "formen.bmp", m_image);
        CHitMissDlg::s_lastElement = g_hmeIsolatedPoint;
        CMomentOrderDlg::s_nLastP = 1;
        CMomentOrderDlg::s_nLastQ = 1;
    }
    void TearDown() override {
        // The modal hooks set in the tests capture their locals by reference, so the hook is
        // cleared before the base teardown.
        AfxSetDoModalHook(nullptr);
        WorkbenchTest::TearDown();
    }
    // The text the engine itself reports for the measurement on the file.
    std::string EngineReport(const std::function<void(const CFilterClass&)>& measure) {
        // Runs the measurement on the file through the engine alone and expects exactly one new
        // box.
        const std::size_t nBefore = m_boxes.size();
        EngineResult(m_path, 0.0, [&](CFilterClass& f) { measure(f); });
        EXPECT_EQ(m_boxes.size(), nBefore + 1);
        std::string text = m_boxes.back();
        // The report is taken out of m_boxes so that the later comparison of m_boxes sees only the
        // boxes the command itself raised.
        m_boxes.pop_back();
        return text;
    }
    static QAbstractButton* Button(CDialog* pDlg, int nID) { return ControlOf<QAbstractButton>(*pDlg, nID); }

    GrayImage m_image;
    CString m_path;
};

// One picture-producing command: its test name, its menu ID and the engine call its result must
// match.
struct PictureCase {
    const char* name;
    UINT nID;
    void (*op)(CFilterClass&);
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase kPictureCommands[] = {
    {"Skeleton", ID_SKELETON, [](CFilterClass& f) { f.Skeletonize(); }},
    {"Thicken", ID_THICKEN, [](CFilterClass& f) { f.Thicken(); }},
    {"InnerBoundary", ID_BOUNDARY, [](CFilterClass& f) { f.InnerBoundary(); }},
};

class PictureCommandTest : public ShapeCommandTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureCommandTest, ShowsTheEngineResult) {
    ASSERT_TRUE(Start({m_path.str()}));
    EXPECT_TRUE(MenuItemEnabled(Frame(), GetParam().nID));
    Command(GetParam().nID);
    // The command's picture must equal the engine's result on the same file, and no box may be
    // raised.
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.0, GetParam().op));
    EXPECT_TRUE(m_boxes.empty());
}

// The name generator turns each case's name into the instantiated test's name.
INSTANTIATE_TEST_SUITE_P(Shapes, PictureCommandTest, ::testing::ValuesIn(kPictureCommands),
                         [](const auto& p) { return std::string(p.param.name); });

struct MeasureCase {
    const char* name;
    UINT nID;
    // The measurement takes a const image, so the engine call itself cannot alter the pixels it
    // reports on.
    void (*measure)(const CFilterClass&);
};
void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

const MeasureCase kMeasurements[] = {
    {"EulerNumber", ID_EULER_NUMBER, [](const CFilterClass& f) { f.ShowEulerNumber(); }},
    {"Area", ID_MOMENT_AREA, [](const CFilterClass& f) { f.ShowArea(); }},
    {"RowMoment", ID_MOMENT_ROWS, [](const CFilterClass& f) { f.ShowRowMoment(); }},
    {"ColumnMoment", ID_MOMENT_COLUMNS, [](const CFilterClass& f) { f.ShowColumnMoment(); }},
    {"Centroid", ID_CENTROID, [](const CFilterClass& f) { f.ShowCentroid(); }},
};

class MeasureCommandTest : public ShapeCommandTest, public ::testing::WithParamInterface<MeasureCase> {};

// A slider change just before: a tick inside the box must not reload under the measurement.
TEST_P(MeasureCommandTest, ReportsWhatTheEngineReportsAndChangesNoPixel) {
    ASSERT_TRUE(Start({m_path.str()}));
    Tick();
    EXPECT_TRUE(MenuItemEnabled(Frame(), GetParam().nID));
    const std::string want = EngineReport(GetParam().measure);
    CFilterClass* const pFilter = g_pFilter;
    // Runs while the box is up: a slider move to 40 plus a tick must leave the same filter object
    // with its factor at 0.11.
    m_onBox = [&](const std::string&) {
        Slider()->SetPos(40);
        Tick();
        EXPECT_EQ(g_pFilter, pFilter);
        EXPECT_EQ(g_pFilter->m_dFactor, 0.11);
    };
    Command(GetParam().nID);
    m_onBox = nullptr;
    EXPECT_EQ(m_boxes, std::vector<std::string>{want});
    EXPECT_EQ(Shown(), m_image.pixels);
    Tick();
    // Only after the box does a tick pick up the slider's 40 as a factor of 0.4.
    EXPECT_EQ(g_pFilter->m_dFactor, 0.4) << "the change is picked up after the box";
}

INSTANTIATE_TEST_SUITE_P(Measurements, MeasureCommandTest, ::testing::ValuesIn(kMeasurements),
                         [](const auto& p) { return std::string(p.param.name); });

// The expected 2 is three segments minus one hole.
TEST_F(ShapeCommandTest, TheEulerNumberOfTheShapes) {
    ASSERT_TRUE(Start({m_path.str()}));
    Command(ID_EULER_NUMBER);
    // Two rectangles and a ring: three segments, one hole.
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Die Eulerzahl ist 2 (3 Segmente, 1 Loch)"});
}

TEST_F(ShapeCommandTest, HitOrMissAsksForTheElementAndRemembersIt) {
    ASSERT_TRUE(Start({m_path.str()}));
    std::vector<std::string> seen;
    AfxSetDoModalHook([&](CDialog* pDlg) {
        seen.clear();
        // The nine cells are read in index order 0 to 8; the SetUp element shows as "1" only at
        // index 4.
        for (int i = 0; i < 9; ++i)
            seen.push_back(Button(pDlg, static_cast<int>(IDC_HITMISS_CELL_FIRST) + i)->text().toStdString());
        // The top-left corner of a shape: background above and left, foreground at the pixel,
        // right and below (each 0 -> egal -> 1), the cell right below egal.
        for (int i : {5, 5, 7, 7, 8})
            Button(pDlg, static_cast<int>(IDC_HITMISS_CELL_FIRST) + i)->click();
        Button(pDlg, IDOK)->click();
    });
    Command(ID_HIT_OR_MISS);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "0", "0", "1", "0", "0", "0", "0"}));
    // In the element text, index 8's "x" is the cell the clicks left at "egal".
    const HitMissElement corner = *ParseHitMissElement("00001101x");
    EXPECT_EQ(Shown(), EngineResult(m_path, 0.0, [&](CFilterClass& f) { f.HitOrMiss(corner); }));

    // The next time it opens with that element; Cancel changes nothing.
    const std::vector<BYTE> shown = Shown();
    AfxSetDoModalHook([&](CDialog* pDlg) {
        seen.clear();
        for (int i = 0; i < 9; ++i)
            seen.push_back(Button(pDlg, static_cast<int>(IDC_HITMISS_CELL_FIRST) + i)->text().toStdString());
        // A cell clicked before Cancel must not reach the remembered element checked below.
        Button(pDlg, IDC_HITMISS_CELL_FIRST)->click();
        Button(pDlg, IDCANCEL)->click();
    });
    Command(ID_HIT_OR_MISS);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "0", "0", "1", "1", "0", "1", "egal"}));
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(CHitMissDlg::s_lastElement, corner);
}

TEST_F(ShapeCommandTest, CentralMomentsAskForPAndQFrom0To9) {
    ASSERT_TRUE(Start({m_path.str()}));
    // Both moment commands share one dialog, checked here by caption.
    for (UINT nID : {ID_CENTRAL_MOMENT, ID_NORMALIZED_CENTRAL_MOMENT}) {
        m_boxes.clear();
        CString caption;
        AfxSetDoModalHook([&](CDialog* pDlg) {
            pDlg->GetWindowText(caption);
            auto* pP = ControlOf<QLineEdit>(*pDlg, IDC_MOMENT_P);
            auto* pQ = ControlOf<QLineEdit>(*pDlg, IDC_MOMENT_Q);
            EXPECT_EQ(pP->text(), "1");
            EXPECT_EQ(pQ->text(), "1");
            // 10 is refused with a box and the dialog stays open; 2 and 0 are then accepted.
            pP->setText("10");
            Button(pDlg, IDOK)->click();  // refused: the dialog stays
            EXPECT_TRUE(pDlg->IsWindowVisible());
            pP->setText("2");
            pQ->setText("0");
            Button(pDlg, IDOK)->click();
        });
        Command(nID);
        // Taken after the command, so m_boxes holds the refusal then the report, and
        // EngineReport's own box is removed again.
        const std::string want = EngineReport([nID](const CFilterClass& f) {
            nID == ID_CENTRAL_MOMENT ? f.ShowCentralMoment(2, 0) : f.ShowNormalizedCentralMoment(2, 0);
        });
        EXPECT_EQ(caption, nID == ID_CENTRAL_MOMENT ? "Zentriertes Moment" : "Normiertes zentriertes Moment");
        EXPECT_EQ(m_boxes, (std::vector<std::string>{"Geben Sie bitte eine ganze Zahl zwischen 0 und 9 ein.", want}));
        // The accepted 2, 0 are remembered, so the statics go back to 1 for the second command's
        // dialog to open at 1, 1 again.
        CMomentOrderDlg::s_nLastP = 1;
        CMomentOrderDlg::s_nLastQ = 1;
    }
    // Cancel: no measurement.
    m_boxes.clear();
    AfxSetDoModalHook([&](CDialog* pDlg) { Button(pDlg, IDCANCEL)->click(); });
    Command(ID_CENTRAL_MOMENT);
    EXPECT_TRUE(m_boxes.empty());
}

// Without a working image nothing asks, nothing is reported.
TEST_F(ShapeCommandTest, WithoutAnImageNothingAsksAndNothingIsReported) {
    // Started with no file: the menu items stay enabled, yet the commands must neither open a
    // dialog nor raise a box.
    ASSERT_TRUE(Start());
    bool bAsked = false;
    AfxSetDoModalHook([&](CDialog*) { bAsked = true; });
    for (UINT nID : {ID_HIT_OR_MISS, ID_SKELETON, ID_THICKEN, ID_BOUNDARY, ID_EULER_NUMBER, ID_MOMENT_AREA,
                     ID_MOMENT_ROWS, ID_MOMENT_COLUMNS, ID_CENTROID, ID_CENTRAL_MOMENT, ID_NORMALIZED_CENTRAL_MOMENT}) {
        EXPECT_TRUE(MenuItemEnabled(Frame(), nID)) << nID;
        Command(nID);
    }
    EXPECT_FALSE(bAsked);
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
} // namespace apptest
