// The segments in colour and the line profile in the workbench: the colour view after a
// labelling at several zoom levels beside an untouched working image, export and Protokoll, its
// readout, its end with the next command and its exclusion with "Vorher"; the profile's line
// drawn by a drag at 400 %, the values along it after each command, the value under the pointer,
// the copied columns, the line on the picture while the window is open, and the threshold mark.

#include "WorkbenchTest.h"

#include "app/LineProfile.h"
#include "app/ProfileDlg.h"
#include "app/SegmentColours.h"
#include "app/Zoom.h"
#include "platform/core/BmpCodec.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace apptest {
namespace {

using dialogtest::ControlOf;
using vorlix::internal::ClientWidgetOf;
using vorlix::internal::WidgetOf;

constexpr int kPaneShowing = 5;
// The line on the picture.
const QRgb kLineBlue = qRgb(0, 190, 255);

class SegmentsProfileTest : public WorkbenchTest {
protected:
    void TearDown() override {
        AfxSetPromptFileNameHook(nullptr);
        WorkbenchTest::TearDown();
    }
    void OpenPicture(const GrayImage& image, int cx = 900, int cy = 700) {
        m_image = image;
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
        ASSERT_TRUE(Start({m_path.str()}));
        Tick();
        FrameWidget()->resize(cx, cy);
        FrameWidget()->show();
        QApplication::processEvents();
    }
    static QWidget* Canvas() { return ClientWidgetOf(g_pView); }
    // The pointer at a point of the view's client area, with the left button held or not.
    static void Mouse(QEvent::Type type, CPoint at, bool bButtonHeld = false) {
        const CPoint scroll = g_pView->GetScrollPosition();
        const QPointF onCanvas(at.x + scroll.x, at.y + scroll.y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && bButtonHeld) ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, onCanvas, Canvas()->mapToGlobal(onCanvas), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &event);
    }
    // A point inside pixel (r, c)'s square, off its edge where the square is larger than one.
    static CPoint On(int r, int c) {
        const CPoint pt = g_pView->ClientPointOf(r, c);
        const int d = g_pView->Mapping().EdgeOf(1) > 1 ? 1 : 0;
        return CPoint(pt.x + d, pt.y + d);
    }
    // Presses on the first point, moves through the others with the button held and lets go on
    // the last.
    static void Drag(const std::vector<CPoint>& points) {
        Mouse(QEvent::MouseButtonPress, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            Mouse(QEvent::MouseMove, points[i], true);
        Mouse(QEvent::MouseButtonRelease, points.back());
    }
    CString Pane(int nIndex) const {
        Frame()->OnIdleUpdateCmdUI();
        return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))->GetPaneText(nIndex);
    }
    CString Message() const {
        return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))->GetMessageText();
    }
    static QImage Painted() { return Canvas()->grab().toImage(); }
    static std::vector<BYTE> WorkingBytes() {
        std::vector<BYTE> bytes;
        for (int r = 0; r < g_pFilter->m_nHeight; ++r)
            bytes.insert(bytes.end(), g_pFilter->m_pCurrent + g_pFilter->RowOffset(r),
                         g_pFilter->m_pCurrent + g_pFilter->RowOffset(r) + g_pFilter->m_nWidth);
        return bytes;
    }
    // The working image's bytes along the pixels.
    static std::vector<int> WorkingAlong(const std::vector<PixelPos>& pixels) {
        std::vector<int> values;
        for (const PixelPos& p : pixels)
            values.push_back(g_pFilter->m_pCurrent[g_pFilter->RowOffset(p.r) + static_cast<std::size_t>(p.c)]);
        return values;
    }
    bool ViewShowsSegments() const { return g_pView->GetShowing() == CVorlixView::Showing::Segments; }

    GrayImage m_image;
    CString m_path;
};

QRgb Colour(COLORREF clr) { return qRgb(GetRValue(clr), GetGValue(clr), GetBValue(clr)); }

// ---- segments in colour ---------------------------------------------------------------------

// 48 x 32 on black: a square split by a one-pixel crack into segments 1 and 2, two blocks that
// touch at a corner (3 and 4), a speck (5).
GrayImage SegmentPicture() {
    GrayImage image{48, 32, std::vector<BYTE>(48 * 32, 0)};
    const auto fill = [&](int r0, int r1, int c0, int c1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                image.pixels[static_cast<std::size_t>(r * 48 + c)] = static_cast<BYTE>(150 + (r + c) % 50);
    };
    fill(4, 13, 4, 9);
    fill(4, 13, 11, 15);
    fill(18, 22, 4, 8);
    fill(23, 27, 9, 13);
    fill(28, 28, 40, 40);
    return image;
}

TEST_F(SegmentsProfileTest, SegmentsInColourAfterTheLabellingOnlyOnTheScreen) {
    OpenPicture(SegmentPicture());
    // No labelling yet: nothing to show.
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_VIEW_SEGMENT_COLOURS));
    Command(ID_VIEW_SEGMENT_COLOURS);
    EXPECT_FALSE(ViewShowsSegments());

    Command(ID_LABEL_COMPONENTS);
    ASSERT_EQ(m_boxes, (std::vector<std::string>{"Es wurden insgesamt 5 Segmente entdeckt"}));
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_VIEW_SEGMENT_COLOURS));
    EXPECT_FALSE(MenuAction(Frame(), ID_VIEW_SEGMENT_COLOURS)->isChecked());
    const std::vector<BYTE> working = WorkingBytes();
    const std::vector<BYTE> shown = ShownScanLines();
    const std::string log = Doc()->Log().Listing();

    // Ctrl+Shift+K, beside Ctrl+K that labels.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(FrameWidget(), &press);
    ProcessPosted();
    ASSERT_TRUE(ViewShowsSegments());
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_VIEW_SEGMENT_COLOURS));
    EXPECT_TRUE(MenuAction(Frame(), ID_VIEW_SEGMENT_COLOURS)->isChecked());
    EXPECT_EQ(Pane(kPaneShowing), "SEGMENTE");

    // Segment n in colour n - 1 of the table (five, none of them with a neighbour in its colour),
    // the crack and the rest black, at 100 %, 50 %, 800 % and 3200 %.
    const struct {
        int r;
        int c;
        QRgb want;
    } kSpots[] = {
        {6, 6, Colour(g_clrSegments[0])},   {13, 9, Colour(g_clrSegments[0])}, {6, 12, Colour(g_clrSegments[1])},
        {20, 6, Colour(g_clrSegments[2])},  {25, 11, Colour(g_clrSegments[3])}, {28, 40, Colour(g_clrSegments[4])},
        {6, 10, qRgb(0, 0, 0)},             {0, 0, qRgb(0, 0, 0)},             {16, 30, qRgb(0, 0, 0)},
    };
    for (const int nLevel : {g_nZoomActualSize, g_nZoomActualSize + 5, g_nZoomActualSize + 9}) {
        g_pView->SetZoomLevel(nLevel, CPoint(0, 0));
        const int z = g_zoomLevels[nLevel].nNum;
        const QImage painted = Painted();
        for (const auto& spot : kSpots)
            // Off the grid's line and the written value, inside the pixel's square.
            EXPECT_EQ(painted.pixel(spot.c * z + (z > 1 ? 2 : 0), spot.r * z + (z > 1 ? 2 : 0)), spot.want)
                << ZoomText(nLevel) << " at " << spot.r << ", " << spot.c;
    }
    // At 50 % a screen pixel is the mean of its block: inside a segment, its colour.
    g_pView->SetZoomLevel(g_nZoomActualSize - 1, CPoint(0, 0));
    EXPECT_EQ(Painted().pixel(3, 3), Colour(g_clrSegments[0]));
    EXPECT_EQ(Painted().pixel(5, 12), Colour(g_clrSegments[3]));
    g_pView->SetZoomLevel(g_nZoomActualSize, CPoint(0, 0));

    // The readout names the segment under the pointer.
    Mouse(QEvent::MouseMove, On(25, 11));
    EXPECT_EQ(Message(), "Zeile 25, Spalte 11: Grauwert 159, Segment 4");
    Mouse(QEvent::MouseMove, On(6, 6));
    EXPECT_EQ(Message(), "Zeile 6, Spalte 6: Grauwert 255, Segment 1");
    Mouse(QEvent::MouseMove, On(6, 10));
    EXPECT_EQ(Message(), "Zeile 6, Spalte 10: Grauwert 0, Hintergrund");

    // The picture, its working image, an export and the Protokoll keep the grey levels.
    EXPECT_EQ(WorkingBytes(), working);
    EXPECT_EQ(ShownScanLines(), shown);
    EXPECT_EQ(Doc()->Log().Listing(), log);
    const std::string strExport = (Dir() + "/export.bmp").toStdString();
    AfxSetPromptFileNameHook([&](CString& name, BOOL) {
        name = strExport;
        return TRUE;
    });
    Command(ID_FILE_EXPORT);
    vorlix::Dib exported;
    ASSERT_EQ(vorlix::bmp::ReadFile(strExport, exported), vorlix::bmp::BmpError::None);
    EXPECT_EQ(exported.bits, shown);
    EXPECT_EQ(exported.palette.at(255).rgbRed, 255);
    EXPECT_EQ(exported.palette.at(159).rgbBlue, 159);

    // "Vorher" and the segments take each other's place.
    Command(ID_VIEW_BEFORE);
    EXPECT_EQ(g_pView->GetShowing(), CVorlixView::Showing::Loaded);
    EXPECT_FALSE(MenuAction(Frame(), ID_VIEW_SEGMENT_COLOURS)->isChecked());
    Command(ID_VIEW_SEGMENT_COLOURS);
    EXPECT_TRUE(ViewShowsSegments());
    EXPECT_FALSE(MenuAction(Frame(), ID_VIEW_BEFORE)->isChecked());

    // The next command drops the segments: the grey picture again, and nothing to switch on.
    Command(ID_INVERT);
    EXPECT_EQ(g_pView->GetShowing(), CVorlixView::Showing::Picture);
    EXPECT_EQ(Pane(kPaneShowing), "");
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_VIEW_SEGMENT_COLOURS));
    EXPECT_EQ(Painted().pixel(6, 6), qRgb(0, 0, 0)); // 255 inverted
    Mouse(QEvent::MouseMove, On(6, 6));
    EXPECT_EQ(Message(), "Zeile 6, Spalte 6: Grauwert 0");
    // A step back runs the labelling again, and its segments are there again.
    Command(ID_EDIT_STEP_BACK);
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_VIEW_SEGMENT_COLOURS));
}

// ---- the line profile -----------------------------------------------------------------------

TEST_F(SegmentsProfileTest, ADragDrawsTheLineAndTheProfileFollowsEveryCommand) {
    OpenPicture(NoiseImage(97, 71, 5), 800, 600);
    g_pView->SetZoomLevel(g_nZoomActualSize + 3, CPoint(0, 0)); // 400 %
    g_pView->ScrollToPosition(CPoint(8, 12));
    Command(ID_EXTRAS_PROFILE);
    CProfileDlg* pDlg = Frame()->m_pProfileDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    LineProfile profile;
    EXPECT_FALSE(pDlg->GetProfile(profile));
    EXPECT_EQ(pDlg->GetHeading(), "Ziehen Sie mit gedrückter Maustaste eine Linie über das Bild.");

    // The line follows the drag and ends where the button is let go.
    Mouse(QEvent::MouseButtonPress, On(5, 7));
    Mouse(QEvent::MouseMove, On(9, 20), true);
    PixelLine line;
    ASSERT_TRUE(Doc()->GetProfileLine(line));
    EXPECT_EQ(line, (PixelLine{{5, 7}, {9, 20}}));
    Mouse(QEvent::MouseMove, On(12, 30), true);
    Mouse(QEvent::MouseButtonRelease, On(12, 30));
    ASSERT_TRUE(Doc()->GetProfileLine(line));
    EXPECT_EQ(line, (PixelLine{{5, 7}, {12, 30}}));
    int r = -1;
    int c = -1;
    ASSERT_TRUE(Doc()->SelectedPixel(r, c));
    EXPECT_EQ(std::pair(r, c), std::pair(5, 7)) << "the press chose its pixel, as a click does";

    ASSERT_TRUE(pDlg->GetProfile(profile));
    const std::vector<PixelPos> pixels = BresenhamLine({5, 7}, {12, 30});
    EXPECT_EQ(profile.pixels, pixels);
    EXPECT_EQ(profile.values, WorkingAlong(pixels));
    EXPECT_EQ(pDlg->GetHeading(), "Von Zeile 5, Spalte 7 bis Zeile 12, Spalte 30: 24 Pixel");

    // The line on the picture: its pixels' squares in the line's blue (the chosen pixel's red frame
    // lies over the squares' outer screen pixels), others as they are.
    QImage painted = Painted();
    for (const PixelPos& p : pixels)
        ASSERT_EQ(painted.pixel(p.c * 4 + 2, p.r * 4 + 2), kLineBlue) << p.r << ", " << p.c;
    EXPECT_NE(painted.pixel(20 * 4 + 2, 5 * 4 + 2), kLineBlue);

    // The plot: each position's step at its value.
    const QImage plot = WidgetOf(pDlg->GetDlgItem(IDC_PROFILE_PLOT))->grab().toImage();
    for (int k = 0; k < static_cast<int>(pixels.size()); ++k) {
        const CPoint pt = pDlg->PlotPointOf(k);
        EXPECT_EQ(plot.pixel(pt.x, pt.y), qRgb(0, 110, 200)) << "position " << k;
    }

    // Every command: the plot shows the working image's bytes after it.
    for (UINT nID : {ID_LOWPASS, ID_INVERT, ID_DILATE}) {
        Command(nID);
        ProcessPosted();
        const std::vector<int> values = WorkingAlong(pixels);
        for (int k = 0; k < static_cast<int>(pixels.size()); ++k)
            ASSERT_EQ(pDlg->PlotPointOf(k).y, pDlg->PlotYOfLevel(values[static_cast<std::size_t>(k)])) << nID << " at " << k;
        ASSERT_TRUE(pDlg->GetProfile(profile));
        EXPECT_EQ(profile.values, values) << nID;
    }

    // The value under the pointer, read below the plot.
    QWidget* pPlot = WidgetOf(pDlg->GetDlgItem(IDC_PROFILE_PLOT));
    const CPoint pt = pDlg->PlotPointOf(3);
    QMouseEvent move(QEvent::MouseMove, QPointF(pt.x, pt.y), pPlot->mapToGlobal(QPointF(pt.x, pt.y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pPlot, &move);
    CString want;
    want.Format("Position 3: Zeile %d, Spalte %d, Grauwert %d", pixels[3].r, pixels[3].c, profile.values[3]);
    EXPECT_EQ(pDlg->GetValueText(), want);

    // "Kopieren": position and grey value, tab-separated.
    ControlOf<QAbstractButton>(*pDlg, IDC_PROFILE_COPY)->click();
    const std::string copied = AfxGetClipboardText().str();
    EXPECT_EQ(copied, ProfileText(profile));
    EXPECT_EQ(copied.substr(0, copied.find('\n', copied.find('\n') + 1) + 1),
              "Position\tGrauwert\n0\t" + std::to_string(profile.values[0]) + "\n");

    // A click leaves the line; a drag beyond the picture ends on its edge.
    Mouse(QEvent::MouseButtonPress, On(20, 30));
    Mouse(QEvent::MouseButtonRelease, On(20, 30));
    ASSERT_TRUE(Doc()->GetProfileLine(line));
    EXPECT_EQ(line, (PixelLine{{5, 7}, {12, 30}}));
    g_pView->ScrollToPosition(CPoint(0, 0));
    Drag({On(60, 90), On(65, 93), CPoint(97 * 4 + 40, 71 * 4 + 25)});
    ASSERT_TRUE(Doc()->GetProfileLine(line));
    EXPECT_EQ(line, (PixelLine{{60, 90}, {70, 96}}));

    // Closed: the line leaves the picture and a drag draws none; it comes back with the window.
    ControlOf<QAbstractButton>(*pDlg, IDCANCEL)->click();
    EXPECT_FALSE(pDlg->IsWindowVisible());
    painted = Painted();
    EXPECT_NE(painted.pixel(96 * 4 + 2, 70 * 4 + 2), kLineBlue);
    Drag({On(1, 1), On(3, 3)});
    ASSERT_TRUE(Doc()->GetProfileLine(line));
    EXPECT_EQ(line, (PixelLine{{60, 90}, {70, 96}}));
    Command(ID_EXTRAS_PROFILE);
    EXPECT_EQ(Frame()->m_pProfileDlg, pDlg);
    EXPECT_EQ(Painted().pixel(96 * 4 + 2, 70 * 4 + 2), kLineBlue);
    ASSERT_TRUE(pDlg->GetProfile(profile));
    EXPECT_EQ(profile.values, WorkingAlong(BresenhamLine({60, 90}, {70, 96})));
}

// The plot's red line lies at the threshold of the last binarisation in force, and at none when
// there is none.
TEST_F(SegmentsProfileTest, TheThresholdMarkFollowsTheLastBinarisation) {
    // Levels 20 and 60: Otsu's threshold is 21, the smallest of the equal splits.
    GrayImage image{40, 20, std::vector<BYTE>(40 * 20)};
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 40; ++c)
            image.pixels[static_cast<std::size_t>(r * 40 + c)] = c < 20 ? 20 : 60;
    OpenPicture(image);
    Command(ID_EXTRAS_PROFILE);
    CProfileDlg* pDlg = Frame()->m_pProfileDlg;
    ASSERT_NE(pDlg, nullptr);
    Drag({On(10, 2), On(10, 37)});
    QWidget* pPlot = WidgetOf(pDlg->GetDlgItem(IDC_PROFILE_PLOT));
    // The rows of the plot that are mostly the mark's red.
    const auto redRows = [&] {
        ProcessPosted();
        const QImage plot = pPlot->grab().toImage();
        std::vector<int> rows;
        for (int y = 0; y < plot.height(); ++y) {
            int nRed = 0;
            for (int x = 0; x < plot.width(); ++x)
                nRed += plot.pixel(x, y) == qRgb(200, 30, 30) ? 1 : 0;
            if (nRed > plot.width() / 2)
                rows.push_back(y);
        }
        return rows;
    };
    EXPECT_EQ(pDlg->MarkedThreshold(), -1);
    EXPECT_EQ(redRows(), std::vector<int>{});

    Command(ID_BINARIZE);
    EXPECT_EQ(pDlg->MarkedThreshold(), 127);
    EXPECT_EQ(redRows(), std::vector<int>{pDlg->PlotYOfLevel(127)});
    EXPECT_NE(pDlg->GetHeading().Find("Schwellwert 127"), -1) << pDlg->GetHeading().str();

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(redRows(), std::vector<int>{});

    Command(ID_BINARIZE_OTSU);
    ASSERT_EQ(Doc()->LastThreshold(), 21);
    EXPECT_EQ(pDlg->MarkedThreshold(), 21);
    EXPECT_EQ(redRows(), std::vector<int>{pDlg->PlotYOfLevel(21)});
    LineProfile profile;
    ASSERT_TRUE(pDlg->GetProfile(profile));
    EXPECT_EQ(profile.values.front(), 0);
    EXPECT_EQ(profile.values.back(), 255);
}

} // namespace
} // namespace apptest
