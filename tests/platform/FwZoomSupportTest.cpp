// What a zooming view needs of the layer: keys and the wheel reaching the window first and going
// on to the scroll area when it leaves them, StretchBlt's whole squares, the anisotropic mapping,
// text in colour and in rectangles, the clip box, a scroll range that follows at once, the
// accelerators on + and -, and the dialog units of a window a dialog makes itself.

#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/Wnd.h"
#include "platform/core/Bitmap.h"
#include "platform/internal/DcImpl.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vorlix::internal::AttachPainter;
using vorlix::internal::ClientWidgetOf;
using vorlix::internal::WidgetOf;

// A view that takes the left arrow and Ctrl with the wheel, and leaves the rest to the default.
class CInputView : public CScrollView {
public:
    std::vector<std::string> m_log;
    void OnDraw(CDC*) override {}

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        m_log.push_back("key " + std::to_string(nChar));
        if (nChar != VK_LEFT)
            CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
        m_log.push_back("wheel " + std::to_string(nFlags & MK_CONTROL) + " " + std::to_string(zDelta) + " " +
                        std::to_string(pt.x) + "," + std::to_string(pt.y));
        if (nFlags & MK_CONTROL)
            return TRUE;
        return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
    }
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputView, CScrollView)
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_top.Create(nullptr, "Oben", WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &m_top, 1));
        m_view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
        WidgetOf(&m_view)->setGeometry(0, 0, 200, 150);
        m_top.ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, nKey, modifiers);
        QApplication::sendEvent(ClientWidgetOf(&m_view), &event);
    }
    void Wheel(QPoint at, int nDelta, Qt::KeyboardModifiers modifiers) {
        QWidget* pCanvas = ClientWidgetOf(&m_view);
        QWheelEvent event(QPointF(at), pCanvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pCanvas, &event);
    }

    CWnd m_top;
    CInputView m_view;
};

TEST_F(InputTest, AKeyTheViewTakesDoesNotScrollOneItLeavesDoes) {
    m_view.ScrollToPosition(CPoint(100, 100));
    Key(Qt::Key_Left);
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(100, 100));
    Key(Qt::Key_Down);
    EXPECT_EQ(m_view.GetScrollPosition().x, 100);
    EXPECT_GT(m_view.GetScrollPosition().y, 100);
    Key(Qt::Key_Plus);
    EXPECT_EQ(m_view.m_log, (std::vector<std::string>{"key " + std::to_string(VK_LEFT),
                                                      "key " + std::to_string(VK_DOWN),
                                                      "key " + std::to_string(VK_OEM_PLUS)}));
}

TEST_F(InputTest, TheWheelComesWithItsKeysAndTheClientPointAndScrollsWhenLeft) {
    m_view.ScrollToPosition(CPoint(30, 40));
    // Canvas (45, 60) shows at client (15, 20).
    Wheel(QPoint(45, 60), 120, Qt::ControlModifier);
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(30, 40));
    Wheel(QPoint(45, 60), -240, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_GT(m_view.GetScrollPosition().y, 40);
    EXPECT_EQ(m_view.m_log, (std::vector<std::string>{"wheel " + std::to_string(MK_CONTROL) + " 120 15,20",
                                                      "wheel 0 -240 15,20"}));
}

TEST_F(InputTest, AScrollPositionSetRightAfterTheSizeHolds) {
    m_view.SetScrollSizes(MM_TEXT, CSize(20000, 9000));
    m_view.ScrollToPosition(CPoint(15000, 8000));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(15000, 8000));
    m_view.SetScrollSizes(MM_TEXT, CSize(300, 200));
    CRect client;
    m_view.GetClientRect(&client);
    // The most the smaller range allows.
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(300 - client.Width(), 200 - client.Height()));
}

TEST(InputWindowTest, APlainWindowTakesKeysOnlyAsATabStop) {
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "Oben", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    CWnd plain, stop;
    ASSERT_TRUE(plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
    ASSERT_TRUE(stop.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), &top, 2));
    EXPECT_EQ(WidgetOf(&plain)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(WidgetOf(&stop)->focusPolicy(), Qt::StrongFocus);
}

// A grey ramp of w x h pixels, value 10 * r + c, as an 8-bit bitmap with a grey palette.
vorlix::Dib Ramp(int w, int h) {
    vorlix::Dib dib;
    dib.width = w;
    dib.height = h;
    dib.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(h), 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)] =
                static_cast<BYTE>(10 * r + c);
    return dib;
}

// Draws on a white image through a DC on a painter, as a paint event or a printer does.
class DrawTest : public ::testing::Test {
protected:
    DrawTest() : m_image(64, 48, QImage::Format_RGB32) { m_image.fill(Qt::white); }
    void Draw(const std::function<void(CDC&)>& draw) {
        QPainter painter(&m_image);
        CDC dc;
        AttachPainter(&dc, &painter);
        draw(dc);
    }
    int Grey(int x, int y) const { return qGray(m_image.pixel(x, y)); }
    QImage m_image;
};

TEST_F(DrawTest, StretchBltMakesEachPixelAWholeSquareOfItsOwnValue) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(new vorlix::Dib(Ramp(5, 4))));
    Draw([&](CDC& dc) {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
        mem.SelectObject(&bitmap);
        // Three columns from column 1, two rows from row 1, each pixel 6 x 6, at (4, 2).
        EXPECT_TRUE(dc.StretchBlt(4, 2, 18, 12, &mem, 1, 1, 3, 2, SRCCOPY));
        EXPECT_FALSE(dc.StretchBlt(0, 0, 0, 12, &mem, 1, 1, 3, 2, SRCCOPY));
    });
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 28; ++x) {
            const bool bInside = x >= 4 && x < 22 && y >= 2 && y < 14;
            const int want = bInside ? 10 * (1 + (y - 2) / 6) + 1 + (x - 4) / 6 : 255;
            ASSERT_EQ(Grey(x, y), want) << "at " << x << ", " << y;
        }
    }
}

TEST_F(DrawTest, AnisotropicMappingScalesLogicalUnits) {
    Draw([](CDC& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(4, 4);
        dc.SetViewportExt(2, 2); // a logical unit is half a device pixel
        dc.SetViewportOrg(10, 6);
        dc.FillSolidRect(0, 0, 8, 4, RGB(0, 0, 0));
        RECT rc;
        EXPECT_EQ(dc.GetClipBox(&rc), SIMPLEREGION);
        EXPECT_EQ(CRect(rc.left, rc.top, rc.right, rc.bottom), CRect(-20, -12, 108, 84));
    });
    EXPECT_EQ(Grey(10, 6), 0);
    EXPECT_EQ(Grey(13, 7), 0);
    EXPECT_EQ(Grey(14, 7), 255);
    EXPECT_EQ(Grey(13, 8), 255);
    EXPECT_EQ(Grey(9, 6), 255);
}

TEST_F(DrawTest, TextTakesItsColourAndCanLeaveTheBackground) {
    Draw([](CDC& dc) {
        dc.FillSolidRect(0, 0, 64, 48, RGB(0, 0, 0));
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        RECT rc{0, 0, 64, 48};
        dc.DrawText("888", &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
    int nWhite = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            nWhite += Grey(x, y) > 128 ? 1 : 0;
    EXPECT_GT(nWhite, 10);          // the digits are there, light
    EXPECT_EQ(Grey(0, 0), 0);       // and the background stayed black
    EXPECT_EQ(Grey(63, 47), 0);
}

TEST_F(DrawTest, DrawTextMeasuresWrappedLines) {
    Draw([](CDC& dc) {
        RECT one{0, 0, 1000, 0};
        const int nLine = dc.DrawText("Wort", &one, DT_CALCRECT | DT_SINGLELINE);
        EXPECT_GT(nLine, 0);
        EXPECT_EQ(one.bottom, nLine);
        EXPECT_GT(one.right, 0);
        EXPECT_LT(one.right, 1000);
        const CSize word = dc.GetTextExtent("Wort Wort");
        RECT narrow{0, 0, word.cx / 2 + 1, 0};
        EXPECT_EQ(dc.DrawText("Wort Wort Wort", &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * nLine);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 64);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 48);
        EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSX), 0);
    });
}

TEST(SysColorTest, TheWorkspaceIsTheStylesDarkShade) {
    const QColor dark = QApplication::palette().color(QPalette::Dark);
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE),
              RGB(static_cast<BYTE>(dark.red()), static_cast<BYTE>(dark.green()), static_cast<BYTE>(dark.blue())));
    EXPECT_EQ(GetSysColor(-1), 0u);
}

TEST(DpiTest, AnOrdinaryScreenHasTheDefaultDensity) {
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "Dichte", WS_VISIBLE, CRect(0, 0, 20, 20), nullptr, 0));
    EXPECT_EQ(GetDpiForWindow(wnd.GetSafeHwnd()), USER_DEFAULT_SCREEN_DPI);
}

// ---- accelerators on the keys that type + and - ----------------------------------------------

constexpr UINT ID_GROWS = 2100;
constexpr UINT ID_SHRINKS = 2101;

class CZoomKeysFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;

protected:
    void OnGrows() { m_commands.push_back(ID_GROWS); }
    void OnShrinks() { m_commands.push_back(ID_SHRINKS); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CZoomKeysFrame, CFrameWnd)
    ON_COMMAND(ID_GROWS, &CZoomKeysFrame::OnGrows)
    ON_COMMAND(ID_SHRINKS, &CZoomKeysFrame::OnShrinks)
END_MESSAGE_MAP()

TEST(AcceleratorTest, PlusEqualsAndTheKeypadReachTheirCommands) {
    constexpr UINT nResource = 4711;
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL | FNOINVERT;
    AfxRegisterAccelerators(nResource, {{kCtrl, VK_OEM_PLUS, ID_GROWS},
                                        {kCtrl, VK_ADD, ID_GROWS},
                                        {kCtrl, VK_OEM_MINUS, ID_SHRINKS},
                                        {kCtrl, VK_SUBTRACT, ID_SHRINKS}});
    auto* pFrame = new CZoomKeysFrame; // deletes itself with its window
    ASSERT_TRUE(pFrame->LoadFrame(nResource, WS_OVERLAPPEDWINDOW));
    QWidget* pWindow = WidgetOf(pFrame);
    const auto press = [&](int nKey, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, nKey, modifiers);
        QApplication::sendEvent(pWindow, &event);
        QApplication::processEvents();
    };
    press(Qt::Key_Plus, Qt::ControlModifier);                          // German: + has its own key
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);      // US: Shift and =
    press(Qt::Key_Equal, Qt::ControlModifier);                         // US: = alone
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);       // another chord: nothing
    press(Qt::Key_Plus, Qt::NoModifier);                               // no Ctrl: nothing
    EXPECT_EQ(pFrame->m_commands,
              (std::vector<UINT>{ID_GROWS, ID_GROWS, ID_GROWS, ID_GROWS, ID_SHRINKS, ID_SHRINKS}));
    pFrame->DestroyWindow();
}

TEST(DialogUnitsTest, AWindowOfTheDialogSitsWhereItsTemplateRectangleWould) {
    constexpr UINT nTemplate = 4712;
    AfxRegisterDialog(nTemplate, {"Einheiten", 100, 60, WS_POPUP | WS_CAPTION, 0,
                                  {DlgPushButton("Knopf", 1, 10, 20, 40, 14)}});
    CDialog dlg(nTemplate);
    ASSERT_TRUE(dlg.Create(nTemplate));
    CRect rc(10, 20, 50, 34);
    dlg.MapDialogRect(&rc);
    const QRect button = WidgetOf(dlg.GetDlgItem(1))->geometry();
    EXPECT_EQ(rc, CRect(button.left(), button.top(), button.left() + button.width(), button.top() + button.height()));
    dlg.DestroyWindow();
}

} // namespace
