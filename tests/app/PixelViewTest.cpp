// Looking at pixels in the workbench: the zoom's mapping between the pointer and the picture at
// every level and scroll position, what each level draws, Ctrl with the wheel, the commands of
// "Ansicht", "Vorher" and "Differenz" beside an untouched working image, and "Pixelumgebung"
// following the pointer, a click, the arrow keys and every command.

#include "WorkbenchTest.h"

#include "app/ArithmeticDlg.h"
#include "app/NeighbourhoodDlg.h"
#include "app/ShownPicture.h"
#include "app/Zoom.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include "../platform/DialogTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace apptest {
namespace {

using dialogtest::ControlOf;
using vorlix::internal::ClientWidgetOf;
using vorlix::internal::WidgetOf;

constexpr int kPaneZoom = 4;
constexpr int kPaneShowing = 5;

class PixelViewTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        m_image = NoiseImage(97, 71, 3);
        m_path = WriteGray8(Dir(), "bild.bmp", m_image);
    }
    void OpenPicture(int cx = 500, int cy = 400) {
        ASSERT_TRUE(Start({m_path.str()}));
        Tick();
        FrameWidget()->resize(cx, cy);
        FrameWidget()->show();
        QApplication::processEvents();
    }
    static QWidget* Canvas() { return ClientWidgetOf(g_pView); }
    // The pointer at a point of the view's client area.
    static void Mouse(QEvent::Type type, CPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const CPoint scroll = g_pView->GetScrollPosition();
        const QPointF onCanvas(at.x + scroll.x, at.y + scroll.y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, onCanvas, Canvas()->mapToGlobal(onCanvas), button, button, modifiers);
        QApplication::sendEvent(Canvas(), &event);
    }
    static void Wheel(CPoint at, int nDelta, Qt::KeyboardModifiers modifiers) {
        const CPoint scroll = g_pView->GetScrollPosition();
        const QPointF onCanvas(at.x + scroll.x, at.y + scroll.y);
        QWheelEvent event(onCanvas, Canvas()->mapToGlobal(onCanvas), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Canvas(), &event);
    }
    static void Key(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, nKey, modifiers);
        QApplication::sendEvent(pWidget, &event);
    }
    CString Pane(int nIndex) const {
        Frame()->OnIdleUpdateCmdUI();
        return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))->GetPaneText(nIndex);
    }
    CString Message() const {
        return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))->GetMessageText();
    }
    static CRect Client() {
        CRect rc;
        g_pView->GetClientRect(&rc);
        return rc;
    }
    // The picture as painted now, canvas coordinates.
    static QImage Painted() { return Canvas()->grab().toImage(); }
    BYTE Pixel(int r, int c) const { return m_image.pixels[static_cast<std::size_t>(r * m_image.nWidth + c)]; }
    std::vector<BYTE> WorkingBytes() const {
        std::vector<BYTE> bytes;
        for (int r = 0; r < g_pFilter->m_nHeight; ++r)
            bytes.insert(bytes.end(), g_pFilter->m_pCurrent + r * g_pFilter->m_nRowStride,
                         g_pFilter->m_pCurrent + r * g_pFilter->m_nRowStride + g_pFilter->m_nWidth);
        return bytes;
    }

    GrayImage m_image;
    CString m_path;
};

// ---- the mapping ------------------------------------------------------------------------------

// At every level and at the first, a middle and the last scroll position: the pixel under a
// point and the point of a pixel agree, for the first and the last row and column and across the
// edges of the squares; the pointer's readout, the click that chooses the Rechenweg's pixel and
// the chosen pixel's mark go by the same mapping.
TEST_F(PixelViewTest, PointsAndPixelsAgreeAtEveryLevelAndScrollPosition) {
    OpenPicture();
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pArithmetic = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pArithmetic, nullptr);
    const int w = m_image.nWidth;
    const int h = m_image.nHeight;
    for (int n = 0; n < g_nZoomLevels; ++n) {
        g_pView->SetZoomLevel(n, CPoint(0, 0));
        ASSERT_EQ(g_pView->GetZoomLevel(), n);
        const CZoomMapping mapping = g_pView->Mapping();
        EXPECT_EQ(g_pView->GetTotalSize(), CSize(mapping.ExtentOf(w), mapping.ExtentOf(h)));
        const CSize range(std::max(0, g_pView->GetTotalSize().cx - Client().Width()),
                          std::max(0, g_pView->GetTotalSize().cy - Client().Height()));
        for (const CPoint scroll : {CPoint(0, 0), CPoint(range.cx / 2, range.cy / 3 + (range.cy > 0)), CPoint(range.cx, range.cy)}) {
            g_pView->ScrollToPosition(scroll);
            ASSERT_EQ(g_pView->GetScrollPosition(), scroll);
            SCOPED_TRACE(ZoomText(n) + " scrolled to " + std::to_string(scroll.x) + ", " + std::to_string(scroll.y));
            // View units per pixel (the offscreen screen has one screen pixel per view unit).
            ASSERT_EQ(mapping.Dpi(), USER_DEFAULT_SCREEN_DPI);
            const int nSquare = g_zoomLevels[n].nDen == 1 ? g_zoomLevels[n].nNum : 0;
            for (const auto& [r, c] : {std::pair{0, 0}, std::pair{h - 1, w - 1}, std::pair{h / 2, w / 3},
                                       std::pair{std::min(h - 1, mapping.PixelAt(scroll.y + 5)),
                                                 std::min(w - 1, mapping.PixelAt(scroll.x + 7))}}) {
                const CPoint pt = g_pView->ClientPointOf(r, c);
                EXPECT_EQ(pt, CPoint(mapping.PointOf(c) - scroll.x, mapping.PointOf(r) - scroll.y));
                int rAt = -1;
                int cAt = -1;
                if (nSquare >= 1) {
                    // The square's first and last point, and the points before its edges.
                    ASSERT_TRUE(g_pView->PixelAt(pt, rAt, cAt));
                    EXPECT_EQ(std::pair(rAt, cAt), std::pair(r, c)) << "first point";
                    ASSERT_TRUE(g_pView->PixelAt(CPoint(pt.x + nSquare - 1, pt.y + nSquare - 1), rAt, cAt));
                    EXPECT_EQ(std::pair(rAt, cAt), std::pair(r, c)) << "last point";
                    EXPECT_EQ(g_pView->PixelAt(CPoint(pt.x - 1, pt.y - 1), rAt, cAt), r > 0 && c > 0);
                    if (r > 0 && c > 0) {
                        EXPECT_EQ(std::pair(rAt, cAt), std::pair(r - 1, c - 1)) << "across the edges";
                    }
                } else {
                    // Below 100 % a point shows the first pixel of its block, whose point it is.
                    ASSERT_TRUE(g_pView->PixelAt(pt, rAt, cAt));
                    EXPECT_EQ(g_pView->ClientPointOf(rAt, cAt), pt);
                    EXPECT_LE(rAt, r);
                    EXPECT_LE(cAt, c);
                }
                // Beyond the last row and column there is no pixel.
                EXPECT_FALSE(g_pView->PixelAt(CPoint(0, mapping.ExtentOf(h) - scroll.y), rAt, cAt));
                EXPECT_FALSE(g_pView->PixelAt(CPoint(mapping.ExtentOf(w) - scroll.x, 0), rAt, cAt));
            }
            // The pointer and a click at a point inside the client area.
            const CPoint at(Client().Width() / 2 + 3, Client().Height() / 3 + 1);
            int r = -1;
            int c = -1;
            if (!g_pView->PixelAt(at, r, c))
                continue; // the picture ends before this point
            Mouse(QEvent::MouseMove, at);
            CString readout;
            readout.Format("Zeile %d, Spalte %d: Grauwert %d", r, c, Pixel(r, c));
            EXPECT_EQ(Message(), readout);
            Mouse(QEvent::MouseButtonPress, at);
            EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_ROW)->text().toInt(), r);
            EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_COLUMN)->text().toInt(), c);
            int rChosen = -1;
            int cChosen = -1;
            ASSERT_TRUE(Doc()->SelectedPixel(rChosen, cChosen));
            EXPECT_EQ(std::pair(rChosen, cChosen), std::pair(r, c));
            EXPECT_EQ(g_pView->GetScrollPosition(), scroll) << "a click on a pixel in sight scrolls nothing";
        }
    }
}

// The Rechenweg takes the chosen pixel also when it opens after the click, or is shown again.
TEST_F(PixelViewTest, TheRechenwegStartsOnThePixelChosenWhileItWasNotShown) {
    OpenPicture();
    Mouse(QEvent::MouseButtonPress, g_pView->ClientPointOf(5, 7));
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pArithmetic = Frame()->m_pArithmeticDlg;
    ASSERT_NE(pArithmetic, nullptr);
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_ROW)->text(), "5");
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_COLUMN)->text(), "7");
    pArithmetic->ShowWindow(SW_HIDE);
    Mouse(QEvent::MouseButtonPress, g_pView->ClientPointOf(9, 11));
    Command(ID_EXTRAS_ARITHMETIC);
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_ROW)->text(), "9");
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_COLUMN)->text(), "11");
    EXPECT_NE(pArithmetic->GetText().Find("Zeile 9, Spalte 11"), -1) << pArithmetic->GetText().str();
}

// ---- what each level draws --------------------------------------------------------------------

QRgb Grey(int v) { return qRgb(v, v, v); }

TEST_F(PixelViewTest, SquaresFromOneHundredGridFromEightHundredValuesFromThirtyTwoHundred) {
    // A dark and a light half, so that values are written in white on one and black on the other.
    m_image = GrayImage{6, 4, {0, 0, 0, 200, 200, 200, 0, 0, 0, 200, 200, 200,   //
                               0, 0, 0, 200, 200, 200, 0, 0, 0, 200, 200, 200}};
    m_path = WriteGray8(Dir(), "haelften.bmp", m_image);
    OpenPicture(900, 600);
    const COLORREF clrCanvas = GetSysColor(COLOR_APPWORKSPACE);
    const QRgb canvas = qRgb(GetRValue(clrCanvas), GetGValue(clrCanvas), GetBValue(clrCanvas));
    for (int n = g_nZoomActualSize; n < g_nZoomLevels; ++n) {
        g_pView->SetZoomLevel(n, CPoint(0, 0));
        const int z = g_zoomLevels[n].nNum;
        const QImage painted = Painted();
        SCOPED_TRACE(ZoomText(n));
        ASSERT_GE(painted.width(), std::min(6 * z, 600));
        const bool bGrid = z >= 8;
        // Pixel (1, 0) is dark, (1, 4) light; look at their squares.
        for (const auto& [r, c] : {std::pair{1, 0}, std::pair{1, 4}}) {
            const int x0 = c * z;
            const int y0 = r * z;
            if (x0 + z > painted.width() || y0 + z > painted.height())
                continue;
            const QRgb value = Grey(Pixel(r, c));
            EXPECT_EQ(painted.pixel(x0, y0), bGrid ? qRgb(128, 128, 128) : value) << "top left corner";
            int nOther = 0;
            for (int y = y0 + (bGrid ? 1 : 0); y < y0 + z; ++y)
                for (int x = x0 + (bGrid ? 1 : 0); x < x0 + z; ++x)
                    nOther += painted.pixel(x, y) != value ? 1 : 0;
            if (z >= g_nValuesFromFactor) {
                EXPECT_GT(nOther, 4) << "the value is written in the square";
            } else {
                EXPECT_EQ(nOther, 0) << "the square is the pixel's value and nothing else";
            }
        }
        // Beyond the picture lies the canvas.
        if (6 * z + 2 < painted.width()) {
            EXPECT_EQ(painted.pixel(6 * z + 1, 1), canvas);
        }
        if (4 * z + 2 < painted.height()) {
            EXPECT_EQ(painted.pixel(1, 4 * z + 1), canvas);
        }
    }
    // The written values: light digits on the dark square, dark ones on the light.
    g_pView->SetZoomLevel(g_nZoomLevels - 1, CPoint(0, 0));
    const QImage painted = Painted();
    const auto count = [&](int c, bool bLight) {
        int nCount = 0;
        for (int y = 65; y < 127; ++y)
            for (int x = c * 64 + 1; x < c * 64 + 64; ++x)
                nCount += (qGray(painted.pixel(x, y)) > 150) == bLight ? 1 : 0;
        return nCount;
    };
    EXPECT_GT(count(0, true), 4);
    EXPECT_GT(count(4, false), 4);
}

TEST_F(PixelViewTest, BelowOneHundredEachScreenPixelIsTheMeanOfItsBlock) {
    OpenPicture();
    g_pView->SetZoomLevel(g_nZoomActualSize - 1, CPoint(0, 0)); // 50 %
    const QImage painted = Painted();
    for (int y = 0; y < 35; y += 7) {
        for (int x = 0; x < 48; x += 5) {
            const int nSum = Pixel(2 * y, 2 * x) + Pixel(2 * y, 2 * x + 1) + Pixel(2 * y + 1, 2 * x) +
                             Pixel(2 * y + 1, 2 * x + 1);
            EXPECT_EQ(qGray(painted.pixel(x, y)), (nSum + 2) / 4) << x << ", " << y;
        }
    }
}

// ---- zooming ----------------------------------------------------------------------------------

TEST_F(PixelViewTest, CtrlAndTheWheelZoomAboutThePixelUnderThePointer) {
    // Larger than the window at every level from 100 % up, so that the pixel can stay in place.
    m_image = NoiseImage(1200, 900, 8);
    m_path = WriteGray8(Dir(), "gross.bmp", m_image);
    OpenPicture();
    const CPoint at(161, 97);
    int r0 = -1;
    int c0 = -1;
    ASSERT_TRUE(g_pView->PixelAt(at, r0, c0));
    for (int nTurn : {120, 120, 120, 240, 120, 120, -120, -360, 120}) {
        const int nBefore = g_pView->GetZoomLevel();
        Wheel(at, nTurn, Qt::ControlModifier);
        EXPECT_EQ(g_pView->GetZoomLevel(), nBefore + nTurn / 120);
        int r = -1;
        int c = -1;
        ASSERT_TRUE(g_pView->PixelAt(at, r, c));
        EXPECT_EQ(std::pair(r, c), std::pair(r0, c0)) << "at " << ZoomText(g_pView->GetZoomLevel());
        EXPECT_EQ(Pane(kPaneZoom), ZoomText(g_pView->GetZoomLevel()).c_str());
    }
    // Half notches add up to one; the wheel alone scrolls and keeps the level.
    const int nLevel = g_pView->GetZoomLevel();
    Wheel(at, 60, Qt::ControlModifier);
    EXPECT_EQ(g_pView->GetZoomLevel(), nLevel);
    Wheel(at, 60, Qt::ControlModifier);
    EXPECT_EQ(g_pView->GetZoomLevel(), nLevel + 1);
    const CPoint scroll = g_pView->GetScrollPosition();
    Wheel(at, -120, Qt::NoModifier);
    EXPECT_EQ(g_pView->GetZoomLevel(), nLevel + 1);
    EXPECT_GT(g_pView->GetScrollPosition().y, scroll.y);
}

TEST_F(PixelViewTest, TheCommandsOfAnsichtTheirKeysAndTheirLimits) {
    OpenPicture();
    EXPECT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize);
    EXPECT_EQ(Pane(kPaneZoom), "100 %");
    Command(ID_VIEW_ZOOM_IN);
    Command(ID_VIEW_ZOOM_IN);
    Command(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(Pane(kPaneZoom), "400 %");
    Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(Pane(kPaneZoom), "300 %");
    Command(ID_VIEW_ZOOM_ACTUAL);
    EXPECT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize);
    // Fit: the largest level at which the whole picture shows.
    Command(ID_VIEW_ZOOM_FIT);
    const CSize total = g_pView->GetTotalSize();
    EXPECT_LE(total.cx, Client().Width());
    EXPECT_LE(total.cy, Client().Height());
    const CZoomMapping next(g_pView->GetZoomLevel() + 1, USER_DEFAULT_SCREEN_DPI);
    EXPECT_TRUE(next.ExtentOf(m_image.nWidth) > Client().Width() || next.ExtentOf(m_image.nHeight) > Client().Height());
    // The keys: Ctrl with +, =, the keypad's + and -, 0.
    QWidget* pWindow = FrameWidget();
    for (const auto& [nKey, modifiers, nWant] :
         {std::tuple{int{Qt::Key_0}, Qt::KeyboardModifiers(Qt::ControlModifier), g_nZoomActualSize},
          std::tuple{int{Qt::Key_Plus}, Qt::KeyboardModifiers(Qt::ControlModifier), g_nZoomActualSize + 1},
          std::tuple{int{Qt::Key_Equal}, Qt::KeyboardModifiers(Qt::ControlModifier), g_nZoomActualSize + 2},
          std::tuple{int{Qt::Key_Plus}, Qt::ControlModifier | Qt::KeypadModifier, g_nZoomActualSize + 3},
          std::tuple{int{Qt::Key_Minus}, Qt::KeyboardModifiers(Qt::ControlModifier), g_nZoomActualSize + 2},
          std::tuple{int{Qt::Key_Minus}, Qt::ControlModifier | Qt::KeypadModifier, g_nZoomActualSize + 1}}) {
        Key(pWindow, nKey, modifiers);
        ProcessPosted();
        EXPECT_EQ(g_pView->GetZoomLevel(), nWant) << nKey;
    }
    // At either end the way on is disabled.
    g_pView->SetZoomLevel(g_nZoomLevels - 1);
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_VIEW_ZOOM_OUT));
    g_pView->SetZoomLevel(0);
    EXPECT_TRUE(MenuItemEnabled(Frame(), ID_VIEW_ZOOM_IN));
    EXPECT_FALSE(MenuItemEnabled(Frame(), ID_VIEW_ZOOM_OUT));
    // A reload keeps the view; another file opens at 100 %.
    g_pView->SetZoomLevel(g_nZoomActualSize + 4);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize + 4);
    ASSERT_TRUE(Open(WriteGray8(Dir(), "anderes.bmp", NoiseImage(20, 20, 1))));
    EXPECT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize);
    EXPECT_EQ(g_pView->GetScrollPosition(), CPoint(0, 0));
}

// The pointer stays where it is while the keys zoom, the view scrolls or shows another picture:
// the readout names what is under it now, not what was.
TEST_F(PixelViewTest, TheReadoutFollowsTheUnmovedPointerThroughZoomScrollAndViews) {
    OpenPicture(700, 500);
    g_pView->SetZoomLevel(g_nZoomActualSize + 3, CPoint(0, 0)); // 400 %
    const CPoint at(150, 90);
    QCursor::setPos(Canvas()->parentWidget()->mapToGlobal(QPoint(at.x, at.y)));
    Mouse(QEvent::MouseMove, at);
    const auto under = [&at] {
        std::pair<int, int> pixel{-1, -1};
        EXPECT_TRUE(g_pView->PixelAt(at, pixel.first, pixel.second));
        return pixel;
    };
    const auto readout = [](std::pair<int, int> pixel) { return g_pView->Readout(pixel.first, pixel.second); };
    const std::pair<int, int> before = under();
    EXPECT_EQ(Message(), readout(before));

    // Strg++ zooms about the middle of the view: another pixel comes under the pointer.
    Key(FrameWidget(), Qt::Key_Plus, Qt::ControlModifier);
    ProcessPosted();
    ASSERT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize + 4);
    const std::pair<int, int> zoomed = under();
    EXPECT_NE(zoomed, before);
    EXPECT_EQ(Message(), readout(zoomed));

    g_pView->ScrollToPosition(CPoint(37, 23));
    EXPECT_EQ(Message(), readout(under()));

    // Differenz switched on and off with Umschalt+F8.
    Key(FrameWidget(), Qt::Key_F8, Qt::ShiftModifier);
    ProcessPosted();
    EXPECT_NE(Message().Find("(Differenz"), -1) << Message().str();
    Key(FrameWidget(), Qt::Key_F8, Qt::ShiftModifier);
    ProcessPosted();
    EXPECT_EQ(Message(), readout(under()));
    EXPECT_EQ(Message().Find("(Differenz"), -1) << Message().str();

    // Zoomed out until the pointer is over the empty canvas: no value at all.
    for (int n = 0; n < g_nZoomLevels; ++n)
        Key(FrameWidget(), Qt::Key_Minus, Qt::ControlModifier);
    ProcessPosted();
    ASSERT_EQ(g_pView->GetZoomLevel(), 0);
    EXPECT_EQ(Message(), "Bereit");
    QCursor::setPos(QPoint(-1000, -1000));
}

// ---- before and after -------------------------------------------------------------------------

TEST_F(PixelViewTest, VorherAndDifferenzShowButLeaveWorkingImageAndProtokollAlone) {
    OpenPicture(900, 700);
    Command(ID_INVERT);
    Command(ID_BINARIZE);
    constexpr int z = 12;
    g_pView->SetZoomLevel(g_nZoomActualSize + 6, CPoint(0, 0)); // 1200 %
    g_pView->ScrollToPosition(CPoint(10, 4));
    const std::vector<BYTE> working = WorkingBytes();
    const std::vector<BYTE> result(g_pFilter->m_pResult, g_pFilter->m_pResult + g_pFilter->m_nRowStride * g_pFilter->m_nHeight);
    const std::vector<BYTE> shown = ShownScanLines();
    const std::string log = Doc()->Log().Listing();
    const auto unchanged = [&] {
        EXPECT_EQ(WorkingBytes(), working);
        EXPECT_EQ(std::vector<BYTE>(g_pFilter->m_pResult, g_pFilter->m_pResult + g_pFilter->m_nRowStride * g_pFilter->m_nHeight),
                  result);
        EXPECT_EQ(ShownScanLines(), shown);
        EXPECT_EQ(Doc()->Log().Listing(), log);
        EXPECT_EQ(g_pView->GetZoomLevel(), g_nZoomActualSize + 6);
        EXPECT_EQ(g_pView->GetScrollPosition(), CPoint(10, 4));
    };
    // The middle of pixel (r, c)'s square on the canvas.
    const auto paintedAt = [](const QImage& painted, int r, int c) {
        return qGray(painted.pixel(z * c + z / 2, z * r + z / 2));
    };

    Command(ID_VIEW_BEFORE);
    unchanged();
    EXPECT_EQ(Pane(kPaneShowing), "VORHER");
    EXPECT_TRUE(MenuAction(Frame(), ID_VIEW_BEFORE)->isChecked());
    QImage painted = Painted();
    for (int r = 2; r < m_image.nHeight; r += 9)
        for (int c = 5; c < m_image.nWidth; c += 11)
            ASSERT_EQ(paintedAt(painted, r, c), Pixel(r, c)) << r << ", " << c;
    Mouse(QEvent::MouseMove, g_pView->ClientPointOf(20, 30));
    CString readout;
    readout.Format("Zeile 20, Spalte 30: Grauwert %d (vorher %d)", Shown()[20 * 97 + 30], Pixel(20, 30));
    EXPECT_EQ(Message(), readout);

    Command(ID_VIEW_DIFFERENCE);
    unchanged();
    EXPECT_EQ(Pane(kPaneShowing), "DIFFERENZ");
    EXPECT_FALSE(MenuAction(Frame(), ID_VIEW_BEFORE)->isChecked());
    EXPECT_TRUE(MenuAction(Frame(), ID_VIEW_DIFFERENCE)->isChecked());
    painted = Painted();
    int nLargest = 0;
    for (int r = 0; r < m_image.nHeight; ++r)
        for (int c = 0; c < m_image.nWidth; ++c)
            nLargest = std::max(nLargest, std::abs(Shown()[static_cast<std::size_t>(r * 97 + c)] - Pixel(r, c)));
    for (int r = 2; r < m_image.nHeight; r += 9)
        for (int c = 5; c < m_image.nWidth; c += 11)
            ASSERT_EQ(paintedAt(painted, r, c), std::abs(Shown()[static_cast<std::size_t>(r * 97 + c)] - Pixel(r, c)) * 255 / nLargest)
                << r << ", " << c;

    Command(ID_VIEW_DIFFERENCE);
    unchanged();
    EXPECT_EQ(Pane(kPaneShowing), "");
    painted = Painted();
    EXPECT_EQ(paintedAt(painted, 20, 30), Shown()[20 * 97 + 30]);
    // Before any command, "Vorher" is the picture itself.
    Command(ID_EDIT_UNDO);
    Command(ID_VIEW_BEFORE);
    EXPECT_EQ(paintedAt(Painted(), 20, 30), Pixel(20, 30));
}

// ---- Pixelumgebung ----------------------------------------------------------------------------

// The table around (r, c) as the working image holds it now.
std::vector<int> WorkingTable(int r, int c, int nSize) {
    std::vector<int> values;
    for (int i = r - nSize / 2; i <= r + nSize / 2; ++i)
        for (int j = c - nSize / 2; j <= c + nSize / 2; ++j)
            values.push_back(i < 0 || j < 0 || i >= g_pFilter->m_nHeight || j >= g_pFilter->m_nWidth
                                 ? -1
                                 : g_pFilter->m_pCurrent[i * g_pFilter->m_nRowStride + j]);
    return values;
}

TEST_F(PixelViewTest, PixelumgebungFollowsThePointerUntilAClickThenKeysAndCommands) {
    OpenPicture(700, 500);
    g_pView->SetZoomLevel(g_nZoomActualSize + 3, CPoint(0, 0)); // 400 %
    Command(ID_EXTRAS_NEIGHBOURHOOD);
    CNeighbourhoodDlg* pDlg = Frame()->m_pNeighbourhoodDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    Command(ID_EXTRAS_ARITHMETIC);
    CArithmeticDlg* pArithmetic = Frame()->m_pArithmeticDlg;
    Neighbourhood table;
    EXPECT_FALSE(pDlg->GetTable(table));

    Mouse(QEvent::MouseMove, g_pView->ClientPointOf(5, 7));
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(5, 7));
    EXPECT_EQ(table.values, WorkingTable(5, 7, pDlg->GetTableSize()));
    EXPECT_TRUE(pDlg->IsFollowing());

    // A click holds it; the pointer moves on without it.
    Mouse(QEvent::MouseButtonPress, g_pView->ClientPointOf(10, 12));
    Mouse(QEvent::MouseMove, g_pView->ClientPointOf(30, 40));
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(10, 12));
    EXPECT_FALSE(pDlg->IsFollowing());
    EXPECT_NE(pDlg->GetHeading().Find("Zeile 10, Spalte 12"), -1) << pDlg->GetHeading().str();

    // The arrow keys on the picture and in the table move the pixel, for the Rechenweg too.
    Key(Canvas(), Qt::Key_Right);
    Key(Canvas(), Qt::Key_Down);
    Key(WidgetOf(pDlg->GetDlgItem(IDC_NEIGH_TABLE)), Qt::Key_Down);
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(12, 13));
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_ROW)->text(), "12");
    EXPECT_EQ(ControlOf<QLineEdit>(*pArithmetic, IDC_ARITH_COLUMN)->text(), "13");

    // Every command: the engine's bytes after it.
    for (UINT nID : {ID_LOWPASS, ID_BINARIZE, ID_DILATE}) {
        Command(nID);
        ProcessPosted();
        ASSERT_TRUE(pDlg->GetTable(table));
        EXPECT_EQ(table.values, WorkingTable(12, 13, pDlg->GetTableSize())) << nID;
    }

    // 15 x 15 at the last row and column: the cells beyond the picture are empty.
    pDlg->SetTableSize(15);
    g_pView->SetZoomLevel(g_nZoomActualSize);
    Doc()->SelectPixel(m_image.nHeight - 1, m_image.nWidth - 1);
    Key(Canvas(), Qt::Key_Right); // stays inside the picture
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(m_image.nHeight - 1, m_image.nWidth - 1));
    EXPECT_EQ(table.values, WorkingTable(m_image.nHeight - 1, m_image.nWidth - 1, 15));
    EXPECT_EQ(table.At(14, 14), -1);

    ControlOf<QAbstractButton>(*pDlg, IDC_NEIGH_COPY)->click();
    EXPECT_EQ(AfxGetClipboardText(), TabSeparated(table));

    // Whatever has the focus in the window, the arrow keys move the pixel, not the size box.
    Doc()->SelectPixel(10, 10);
    for (const int nKey : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Left})
        Key(ControlOf<QComboBox>(*pDlg, IDC_NEIGH_SIZE), nKey);
    Key(ControlOf<QAbstractButton>(*pDlg, IDC_NEIGH_COPY), Qt::Key_Down);
    EXPECT_EQ(pDlg->GetTableSize(), 15);
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(10, 8));

    // Following again.
    ControlOf<QAbstractButton>(*pDlg, IDC_NEIGH_FOLLOW)->click();
    EXPECT_TRUE(pDlg->IsFollowing());
    Mouse(QEvent::MouseMove, g_pView->ClientPointOf(3, 4));
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(3, 4));

    // Closed, it still takes the pixel chosen meanwhile, and the values of the commands since.
    ControlOf<QAbstractButton>(*pDlg, IDCANCEL)->click();
    EXPECT_FALSE(pDlg->IsWindowVisible());
    Mouse(QEvent::MouseButtonPress, g_pView->ClientPointOf(20, 30));
    Command(ID_INVERT);
    ProcessPosted();
    Command(ID_EXTRAS_NEIGHBOURHOOD);
    EXPECT_EQ(Frame()->m_pNeighbourhoodDlg, pDlg);
    ASSERT_TRUE(pDlg->GetTable(table));
    EXPECT_EQ(std::pair(table.nRow, table.nColumn), std::pair(20, 30));
    EXPECT_EQ(table.values, WorkingTable(20, 30, 15));
}

} // namespace
} // namespace apptest
