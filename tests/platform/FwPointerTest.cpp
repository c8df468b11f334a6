// The pointer over a window's client area (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_MOUSELEAVE in client coordinates, also in a scrolled view, and a drag beyond its edges),
// solid fills, the clipboard and the file prompt's seam.

#include "platform/Clipboard.h"
#include "platform/Dc.h"
#include "platform/FrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PointerLog {
    std::vector<std::string> events;
    void Add(const char* what, UINT nFlags, CPoint pt) {
        events.push_back(std::string(what) + " " + std::to_string(nFlags) + " " +
                         std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
};

class CPointerView : public CScrollView {
public:
    PointerLog m_log;
    void OnDraw(CDC*) override {}

protected:
    void OnMouseMove(UINT nFlags, CPoint pt) { m_log.Add("move", nFlags, pt); }
    void OnLButtonDown(UINT nFlags, CPoint pt) { m_log.Add("down", nFlags, pt); }
    void OnLButtonUp(UINT nFlags, CPoint pt) { m_log.Add("up", nFlags, pt); }
    void OnMouseLeave() { m_log.events.push_back("leave"); }
    void PostNcDestroy() override {} // a member of the test, not self-owned
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPointerView, CScrollView)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void SendMouse(QWidget* pWidget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), pWidget->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(pWidget, &event);
}

TEST(PointerTest, ScrolledViewGetsClientCoordinates) {
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "Oben", WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
    CPointerView view;
    ASSERT_TRUE(
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &top, 1));
    view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
    vorlix::internal::WidgetOf(&view)->setGeometry(0, 0, 200, 150);
    view.ShowWindow(SW_SHOW);
    top.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    QWidget* pCanvas = vorlix::internal::ClientWidgetOf(&view);

    // Unscrolled: the canvas point is the client point.
    SendMouse(pCanvas, QEvent::MouseMove, QPoint(7, 8), Qt::NoButton);
    // Scrolled by (30, 40): canvas (35, 46) shows at (5, 6) of the client area.
    view.ScrollToPosition(CPoint(30, 40));
    QApplication::processEvents();
    ASSERT_EQ(view.GetScrollPosition(), CPoint(30, 40));
    SendMouse(pCanvas, QEvent::MouseMove, QPoint(35, 46), Qt::NoButton, Qt::ShiftModifier);
    SendMouse(pCanvas, QEvent::MouseButtonPress, QPoint(35, 46), Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pCanvas, &leave);

    const std::vector<std::string> want = {"move 0 7,8",
                                           "move " + std::to_string(MK_SHIFT) + " 5,6",
                                           "down " + std::to_string(MK_LBUTTON) + " 5,6", "leave"};
    EXPECT_EQ(view.m_log.events, want);
}

// As the window system delivers them: to the top-level window, which hands them to the widget
// under the pointer or, while a button is down, to the one it went down on.
void SendToWindow(QWidget* pTop, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWindow* pWindow = pTop->windowHandle();
    QMouseEvent event(type, QPointF(at), pTop->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWindow, &event);
}

// A drag that goes out of the client area: the moves and the release still come to the window
// the button went down on, at points beyond its edges, and the release without MK_LBUTTON.
TEST(PointerTest, ADragKeepsThePointerBeyondTheClientArea) {
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "Oben", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CPointerView view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &top, 1));
    view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
    QWidget* pView = vorlix::internal::WidgetOf(&view);
    pView->setGeometry(50, 30, 200, 150);
    view.ShowWindow(SW_SHOW);
    top.ShowWindow(SW_SHOW);
    QWidget* pTop = vorlix::internal::WidgetOf(&top);
    QApplication::processEvents();
    ASSERT_NE(pTop->windowHandle(), nullptr);
    view.ScrollToPosition(CPoint(30, 40));
    QApplication::processEvents();
    // The client area's top left corner in the top-level window.
    const QPoint origin = pView->mapTo(pTop, QPoint(0, 0));
    view.m_log.events.clear();

    SendToWindow(pTop, QEvent::MouseButtonPress, origin + QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
    SendToWindow(pTop, QEvent::MouseMove, origin + QPoint(-5, 25), Qt::NoButton, Qt::LeftButton);
    SendToWindow(pTop, QEvent::MouseMove, origin + QPoint(230, 160), Qt::NoButton, Qt::LeftButton);
    SendToWindow(pTop, QEvent::MouseButtonRelease, origin + QPoint(-20, -7), Qt::LeftButton, Qt::NoButton);

    const std::string lb = std::to_string(MK_LBUTTON);
    std::vector<std::string> events = view.m_log.events;
    // Qt may tell the window the pointer left once the button is up; that comes last if at all.
    if (!events.empty() && events.back() == "leave")
        events.pop_back();
    EXPECT_EQ(events, (std::vector<std::string>{"down " + lb + " 10,20", "move " + lb + " -5,25",
                                                "move " + lb + " 230,160", "up 0 -20,-7"}));
}

TEST(PointerTest, PlainWindowWithoutHandlersIgnoresThePointer) {
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "Leer", WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    // No map entry: DefWindowProc takes the messages and nothing happens.
    SendMouse(vorlix::internal::WidgetOf(&wnd), QEvent::MouseMove, QPoint(3, 4), Qt::NoButton);
    EXPECT_EQ(wnd.SendMessage(WM_MOUSELEAVE), 0);
}

class CCountingFrame : public CFrameWnd {
public:
    int m_nPaints = 0;

protected:
    void OnPaint() { ++m_nPaints; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingFrame, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// A window of its own that another owns paints in its turn, not inside the owner's RedrawWindow.
TEST(RedrawTest, RedrawNowLeavesOwnedWindowsToTheirTurn) {
    // Frames delete themselves when their window goes; the owned one goes with its owner.
    auto* pOwner = new CFrameWnd;
    ASSERT_TRUE(
        pOwner->Create(nullptr, "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    auto* pOwned = new CCountingFrame;
    ASSERT_TRUE(pOwned->Create(nullptr, "Histogramm", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(0, 0, 200, 100), pOwner));
    QApplication::processEvents();
    const int nBefore = pOwned->m_nPaints;
    pOwner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(pOwned->m_nPaints, nBefore);
    pOwned->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_GT(pOwned->m_nPaints, nBefore);
    pOwner->DestroyWindow();
}

// Invalidate reaches a plain frame's client area, which lies in a scroll area of its own.
TEST(RedrawTest, InvalidatePaintsTheClientAreaWithTheNextRound) {
    auto* pFrame = new CCountingFrame;  // deletes itself with its window
    ASSERT_TRUE(pFrame->Create(nullptr, "Histogramm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100)));
    QApplication::processEvents();
    const int nBefore = pFrame->m_nPaints;
    pFrame->Invalidate();
    QApplication::processEvents();
    EXPECT_GT(pFrame->m_nPaints, nBefore);
    pFrame->DestroyWindow();
}

TEST(PointerTest, FillSolidRectPaintsItsColourAndNoMore) {
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "Flächen", WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    CDC* pDC = wnd.GetDC();
    ASSERT_NE(pDC, nullptr);
    pDC->FillSolidRect(CRect(10, 5, 14, 25), RGB(40, 70, 150));
    pDC->FillSolidRect(20, 5, 0, 10, RGB(255, 0, 0)); // empty: nothing
    wnd.ReleaseDC(pDC);
    const QImage& image = vorlix::internal::RetainedImage(&wnd);
    EXPECT_EQ(image.pixelColor(10, 5), QColor(40, 70, 150));
    EXPECT_EQ(image.pixelColor(13, 24), QColor(40, 70, 150));
    EXPECT_NE(image.pixelColor(14, 24), QColor(40, 70, 150)); // right edge excluded
    EXPECT_NE(image.pixelColor(13, 25), QColor(40, 70, 150)); // bottom edge excluded
    EXPECT_NE(image.pixelColor(20, 6), QColor(255, 0, 0));
}

TEST(ClipboardTest, TextGoesThereAndComesBack) {
    ASSERT_TRUE(AfxSetClipboardText("vorlix-cli 'Bild mit Ä.bmp' ergebnis.bmp invert"));
    EXPECT_EQ(AfxGetClipboardText(), "vorlix-cli 'Bild mit Ä.bmp' ergebnis.bmp invert");
}

TEST(PromptFileNameTest, HookAnswersInPlaceOfTheDialog) {
    CWinApp app("Vorlix");
    std::vector<std::string> asked;
    PromptFileNameHook previous = AfxSetPromptFileNameHook([&](CString& name, BOOL bOpen) {
        asked.push_back(name.str() + (bOpen ? " öffnen" : " speichern"));
        if (bOpen)
            return FALSE;
        name = "/tmp/anders.bmp";
        return TRUE;
    });
    CString name = "/tmp/vorschlag.bmp";
    EXPECT_TRUE(app.DoPromptFileName(name, 0, 0, FALSE, nullptr));
    EXPECT_EQ(name, "/tmp/anders.bmp");
    CString none;
    EXPECT_FALSE(app.DoPromptFileName(none, 0, 0, TRUE, nullptr));
    AfxSetPromptFileNameHook(std::move(previous));
    EXPECT_EQ(asked, (std::vector<std::string>{"/tmp/vorschlag.bmp speichern", " öffnen"}));
}

} // namespace
