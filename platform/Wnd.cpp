/*
 * Binds each CWnd to a Qt widget and turns that widget's events into window messages, so code
 * written against window messages runs on Qt. AttachWidget records widget and window in a shared
 * map and makes m_hWnd the widget pointer. The widget's destroyed signal then clears the window's
 * state through OnWidgetDestroyed, while DetachWidget undoes the link without deleting anything.
 * ClientWidget turns paint, mouse, key and wheel events into SendMessage calls, and an
 * application-wide filter first offers key presses to PreTranslateMessage. SendMessage runs
 * WindowProc, which tries OnWndMsg (commands, then the message map) and falls back to
 * DefWindowProc. Drawing outside a paint goes through GetDC into a retained image that the default
 * OnPaint copies to the screen.
 */
#include "platform/Wnd.h"

#include "platform/Dc.h"
#include "platform/internal/DcImpl.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace vorlix::internal;

namespace {

// Maps each attached widget to its window; entries are added only by AttachWidget and removed by
// DetachWidget and OnWidgetDestroyed. The function-local static exists before any window is
// created.
std::unordered_map<const QWidget*, CWnd*>& WidgetMap() {
    static std::unordered_map<const QWidget*, CWnd*> map;
    return map;
}

// The widget of a plain window: its paint events become WM_PAINT of the window.
class ClientWidget : public QWidget {
public:
    // The white background is filled by Qt before each paint. Mouse tracking makes WM_MOUSEMOVE
    // arrive with no button held, which WM_MOUSELEAVE pairs with.
    ClientWidget(CWnd* pWnd, QWidget* pParent) : QWidget(pParent), m_pWnd(pWnd) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        setMouseTracking(true);
    }

protected:
    // The painter is opened even when no window is attached, and PaintWnd lends it to OnPaint
    // through m_pPaintPainter for the length of WM_PAINT.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_pWnd && m_pWnd->GetSafeHwnd())
            PaintWnd(m_pWnd, painter);
    }
    // Qt's default handling runs after the message as well, so the event still propagates as Qt
    // would have it.
    void mouseMoveEvent(QMouseEvent* event) override {
        SendMouse(WM_MOUSEMOVE, event);
        QWidget::mouseMoveEvent(event);
    }
    // Only left presses become messages; a right button shows up only as MK_RBUTTON in the flags
    // of other mouse messages.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            SendMouse(WM_LBUTTONDOWN, event);
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt grabs the pointer for the widget a button went down on: the release comes here
        // wherever it happens.
        if (event->button() == Qt::LeftButton)
            SendMouse(WM_LBUTTONUP, event);
        QWidget::mouseReleaseEvent(event);
    }
    // WM_MOUSELEAVE carries no flags or position.
    void leaveEvent(QEvent* event) override {
        if (m_pWnd && m_pWnd->GetSafeHwnd())
            m_pWnd->SendMessage(WM_MOUSELEAVE);
        QWidget::leaveEvent(event);
    }
    // When SendKeyDown reports the key as handled, the base handler is skipped, so Qt does not
    // hand the key on to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override {
        if (m_pWnd && m_pWnd->GetSafeHwnd() && SendKeyDown(m_pWnd, event))
            return;
        QWidget::keyPressEvent(event);
    }
    // The position is converted the same way as for mouse messages, so a wheel handler sees the
    // same client coordinates.
    void wheelEvent(QWheelEvent* event) override {
        if (m_pWnd && m_pWnd->GetSafeHwnd() && SendMouseWheel(m_pWnd, event, ClientPoint(event->position().toPoint())))
            return;
        // Left to the default: a client area that scrolls hands the wheel to its scroll area
        // itself (Qt passes a wheel event on to the parent only when it came from the system).
        if (parentWidget() && qobject_cast<QAbstractScrollArea*>(parentWidget()->parentWidget())) {
            // The copy is moved into viewport coordinates and sent straight to the viewport; its
            // acceptance is copied back so Qt knows whether to pass the original on.
            QWidget* pViewport = parentWidget();
            QWheelEvent copy(mapTo(pViewport, event->position()), event->globalPosition(), event->pixelDelta(),
                             event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source());
            QCoreApplication::sendEvent(pViewport, &copy);
            event->setAccepted(copy.isAccepted());
            return;
        }
        QWidget::wheelEvent(event);
    }

private:
    // A point of this widget in client coordinates: a client area that scrolls (a scroll view's
    // canvas) counts from the top left of what shows, as GetClientRect does.
    QPoint ClientPoint(QPoint pt) const {
        // A client widget whose grandparent is a scroll area sits inside its viewport. Example:
        // with the canvas scrolled 100 down, a point at (10, 150) of the canvas maps to (10, 50)
        // of the viewport.
        if (parentWidget() && qobject_cast<const QAbstractScrollArea*>(parentWidget()->parentWidget()))
            return mapTo(parentWidget(), pt);
        return pt;
    }

    // The position in client coordinates: a client area that scrolls (a scroll view's canvas)
    // counts from the top left of what shows, as GetClientRect does.
    void SendMouse(UINT message, const QMouseEvent* event) {
        if (!m_pWnd || !m_pWnd->GetSafeHwnd())
            return;
        const QPoint pt = ClientPoint(event->position().toPoint());
        // Qt's buttons() includes the button of a press and excludes the button of a release, so
        // WM_LBUTTONUP carries no MK_LBUTTON.
        UINT nFlags = 0;
        if (event->buttons() & Qt::LeftButton)
            nFlags |= MK_LBUTTON;
        if (event->buttons() & Qt::RightButton)
            nFlags |= MK_RBUTTON;
        if (event->modifiers() & Qt::ShiftModifier)
            nFlags |= MK_SHIFT;
        if (event->modifiers() & Qt::ControlModifier)
            nFlags |= MK_CONTROL;
        // Each coordinate is cut to 16 bits. Example: x = -5 becomes 0xFFFB, which GET_X_LPARAM
        // reads back as -5 through short.
        m_pWnd->SendMessage(message, nFlags,
                            MAKELPARAM(static_cast<UINT>(static_cast<WORD>(pt.x())), static_cast<UINT>(static_cast<WORD>(pt.y()))));
    }

    // Not owned; the window may be null or have no handle, which every handler checks through
    // GetSafeHwnd.
    CWnd* m_pWnd;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Private access

CWndImpl::~CWndImpl() = default;

// Runs from the widget's destroyed signal, after Qt has already begun deleting the widget and its
// children. Both signal connections are dropped so nothing calls back into this object.
void CWndImpl::OnWidgetDestroyed() {
    WidgetMap().erase(m_pWidget);
    QObject::disconnect(m_destroyed);
    QObject::disconnect(m_clientDestroyed);
    m_pWidget = nullptr;
    m_pClient = nullptr;
    m_timers.clear();  // the timers were the widget's children
    // DCs handed out by GetDC are deleted here, so a caller must not use one once its window is
    // gone.
    for (CDC* pDC : m_dcs)
        delete pDC;
    m_dcs.clear();
    // The painter is ended before the image it paints on is emptied.
    m_pDcPainter.reset();
    m_backing = QImage();
    m_drawn = QRect();
    // With m_hWnd null, the GetSafeHwnd checks in the client widget stop sending messages to this
    // window.
    m_pWnd->m_hWnd = nullptr;
    // Last: a window that owns itself deletes itself (and this) here.
    m_pWnd->PostNcDestroy();
}

namespace vorlix::internal {

// Null-safe: a null window gives a null widget.
QWidget* WidgetOf(const CWnd* pWnd) { return pWnd ? WndAccess::Impl(pWnd)->m_pWidget : nullptr; }

QWidget* ClientWidgetOf(const CWnd* pWnd) { return pWnd ? WndAccess::Impl(pWnd)->Client() : nullptr; }

// Only widgets attached through AttachWidget are found; any other widget gives null.
CWnd* WndOf(const QWidget* pWidget) {
    auto it = WidgetMap().find(pWidget);
    return it == WidgetMap().end() ? nullptr : it->second;
}

// Starts at the widget itself and returns the nearest attached widget on the way up; null if none.
CWnd* WndOfAncestor(const QWidget* pWidget) {
    for (const QWidget* w = pWidget; w; w = w->parentWidget())
        if (CWnd* pWnd = WndOf(w))
            return pWnd;
    return nullptr;
}

namespace {

// Offers each key press to CWnd::PreTranslateMessage of the focused window and the windows above
// it, once, before the focused widget sees it.
class PreTranslateFilter : public QObject {
public:
    // The object name lets InstallPreTranslateFilter find an installed filter and install no
    // second one.
    explicit PreTranslateFilter(QObject* pParent) : QObject(pParent) { setObjectName(QStringLiteral("vorlixPreTranslate")); }

protected:
    // The filter sees every event of every object in the application, so all but key presses on
    // widgets are let through at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Qt hands a key the focused widget ignores on to its parents: offered once, to the first.
        if (QWidget* pFocus = QApplication::focusWidget(); pFocus && pFocus != w && pFocus->window() == w->window())
            return false;
        // Keys without a virtual-key code are never offered to PreTranslateMessage.
        const WORD nKey = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        if (nKey == 0)
            return false;
        // Walks from the widget up to its top-level window and stops there. Each attached window
        // gets a MSG with its own handle, and the first that returns TRUE swallows the key before
        // any widget sees it.
        for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
            CWnd* pWnd = WndOf(p);
            if (!pWnd)
                continue;
            // lParam is 0 here, with no repeat count, unlike the WM_KEYDOWN that SendKeyDown
            // sends.
            MSG msg{pWnd->GetSafeHwnd(), WM_KEYDOWN, nKey, 0};
            if (pWnd->PreTranslateMessage(&msg))
                return true;
        }
        return false;
    }
};

// Does nothing before the application object exists; later attaches try again. The filter is
// parented to the application, so it is deleted with it.
void InstallPreTranslateFilter() {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || pApp->findChild<PreTranslateFilter*>(QStringLiteral("vorlixPreTranslate"), Qt::FindDirectChildrenOnly))
        return;
    pApp->installEventFilter(new PreTranslateFilter(pApp));
}

} // namespace

// A window may hold at most one widget. m_hWnd is the widget pointer itself, which FromHandle
// turns back through the map. The destroyed connection captures the impl pointer, so DetachWidget
// and OnWidgetDestroyed must disconnect it.
void AttachWidget(CWnd* pWnd, QWidget* pWidget, int nID) {
    InstallPreTranslateFilter();
    CWndImpl* impl = WndAccess::Impl(pWnd);
    Q_ASSERT(!impl->m_pWidget);
    impl->m_pWidget = pWidget;
    impl->m_nID = nID;
    WidgetMap()[pWidget] = pWnd;
    pWnd->m_hWnd = reinterpret_cast<HWND>(pWidget);
    impl->m_destroyed = QObject::connect(pWidget, &QObject::destroyed, [impl] { impl->OnWidgetDestroyed(); });
}

// Leaves the widget alive and hands it to the caller, deleting only the timers, which would
// otherwise keep firing into this window. DCs are not touched, and PostNcDestroy is not called.
// Returns null when nothing is attached.
QWidget* DetachWidget(CWnd* pWnd) {
    CWndImpl* impl = WndAccess::Impl(pWnd);
    QWidget* pWidget = impl->m_pWidget;
    if (!pWidget)
        return nullptr;
    for (auto& [id, pTimer] : impl->m_timers)
        delete pTimer;
    impl->m_timers.clear();
    QObject::disconnect(impl->m_destroyed);
    QObject::disconnect(impl->m_clientDestroyed);
    WidgetMap().erase(pWidget);
    impl->m_pWidget = nullptr;
    impl->m_pClient = nullptr;
    pWnd->m_hWnd = nullptr;
    return pWidget;
}

// The old client's connection is dropped first, so only the current client's destruction clears
// m_pClient. Null clears the client.
void SetClientWidget(CWnd* pWnd, QWidget* pClient) {
    CWndImpl* impl = WndAccess::Impl(pWnd);
    QObject::disconnect(impl->m_clientDestroyed);
    impl->m_pClient = pClient;
    if (pClient)
        impl->m_clientDestroyed = QObject::connect(pClient, &QObject::destroyed, [impl] { impl->m_pClient = nullptr; });
}

QWidget* CreateClientWidget(CWnd* pWnd, QWidget* pParent) { return new ClientWidget(pWnd, pParent); }

// Letters and digits map to their ASCII capitals and digits, which are their virtual-key codes;
// function keys run on from VK_F1, so Qt::Key_F5 gives 0x74. Plus and Equal share VK_OEM_PLUS. 0
// means no mapping, which callers treat as not handled.
WORD VirtualKeyOf(int nQtKey) {
    if (nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z)
        return static_cast<WORD>('A' + (nQtKey - Qt::Key_A));
    if (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9)
        return static_cast<WORD>('0' + (nQtKey - Qt::Key_0));
    if (nQtKey >= Qt::Key_F1 && nQtKey <= Qt::Key_F24)
        return static_cast<WORD>(VK_F1 + (nQtKey - Qt::Key_F1));
    switch (nQtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    default: return 0;
    }
}

// m_bDefaultInput is cleared before the message, and only DefWindowProc or the default OnKeyDown
// sets it again. A true result therefore means some handler took the key. The repeat count in
// lParam's low word is 1 for a first press and 2 for an auto-repeat.
bool SendKeyDown(CWnd* pWnd, const QKeyEvent* pEvent) {
    const WORD nKey = VirtualKeyOf(pEvent->key());
    if (nKey == 0)
        return false;
    CWndImpl* impl = WndAccess::Impl(pWnd);
    impl->m_bDefaultInput = false;
    const UINT nRepeat = pEvent->isAutoRepeat() ? 2u : 1u;
    pWnd->SendMessage(WM_KEYDOWN, nKey, MAKELPARAM(nRepeat, 0));
    return !impl->m_bDefaultInput;
}

// Only the vertical angle is sent, clamped into a signed 16-bit word. Example: one notch away
// gives 120 (0x0078), one notch back gives -120 (0xFF88), which reads back as -120 through short.
// A purely horizontal turn gives 0, so nothing is sent and false leaves the event to Qt.
bool SendMouseWheel(CWnd* pWnd, const QWheelEvent* pEvent, QPoint ptClient) {
    const int nDelta = std::clamp(pEvent->angleDelta().y(), -32768, 32767);
    if (nDelta == 0)
        return false;
    UINT nFlags = 0;
    if (pEvent->buttons() & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (pEvent->buttons() & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (pEvent->modifiers() & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (pEvent->modifiers() & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    CWndImpl* impl = WndAccess::Impl(pWnd);
    impl->m_bDefaultInput = false;
    pWnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<UINT>(static_cast<WORD>(nDelta))),
                      MAKELPARAM(static_cast<UINT>(static_cast<WORD>(ptClient.x())),
                                 static_cast<UINT>(static_cast<WORD>(ptClient.y()))));
    return !impl->m_bDefaultInput;
}

// The previous painter is restored afterwards, so a paint of another window nested inside WM_PAINT
// does not leave this one pointing at a finished painter.
void PaintWnd(CWnd* pWnd, QPainter& painter) {
    CWndImpl* impl = WndAccess::Impl(pWnd);
    QPainter* pOld = impl->m_pPaintPainter;
    impl->m_pPaintPainter = &painter;
    pWnd->SendMessage(WM_PAINT);
    impl->m_pPaintPainter = pOld;
}

// Null outside WM_PAINT.
QPainter* CurrentPaintPainter(const CWnd* pWnd) { return pWnd ? WndAccess::Impl(pWnd)->m_pPaintPainter : nullptr; }

// The reference is to the image held by the window; GrowRetained replaces that image when it
// grows.
const QImage& RetainedImage(const CWnd* pWnd) { return WndAccess::Impl(pWnd)->m_backing; }

namespace {

// Grows the retained image to at least size (at most g_nMaxRetainedExtent each way), keeping
// its pixels.
void GrowRetained(CWndImpl* impl, QSize size) {
    // The size never shrinks and is capped each way. Example: an 800x600 image asked for 500x900
    // becomes 800x900. An image already that size is left alone.
    QImage& backing = impl->m_backing;
    size = size.expandedTo(backing.size()).boundedTo(QSize(g_nMaxRetainedExtent, g_nMaxRetainedExtent));
    if (!backing.isNull() && size == backing.size())
        return;
    // The DCs' painter lets go of the image while it grows and takes the grown one up.
    QPainter* painter = impl->m_pDcPainter.get();
    // QPainter::begin resets the painter's settings, so pen, brush and transform set before the
    // image grew are not kept.
    if (painter)
        painter->end();
    // At least 1x1, so an empty client area still gives an image a painter can begin on.
    QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!backing.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, backing);
    }
    backing = std::move(grown);
    if (painter)
        painter->begin(&backing);
}

} // namespace

// Clips the rect to the retained extent, adds it to m_drawn and grows the image to reach its far
// corner. QRect::right is left + width - 1, hence the +1. Example: 100x50 at (10, 20) has right
// 109 and bottom 69, so the image grows to at least 110x70.
void CoverRetained(CWnd* pWnd, const QRect& rcDevice) {
    CWndImpl* impl = WndAccess::Impl(pWnd);
    const QRect rc = rcDevice.intersected(QRect(0, 0, g_nMaxRetainedExtent, g_nMaxRetainedExtent));
    if (rc.isEmpty())
        return;
    impl->m_drawn |= rc;
    GrowRetained(impl, QSize(rc.right() + 1, rc.bottom() + 1));
    QWidget* client = impl->Client();
    if (!client)
        return;
    // With scrolling drawings on, the client's minimum size follows everything drawn so far, so
    // the scroll area can reach it.
    if (impl->m_bScrollsDrawing)
        client->setMinimumSize(client->minimumSize().expandedTo(
            QSize(impl->m_drawn.right() + 1, impl->m_drawn.bottom() + 1)));
    // Shown with the next paint, also when the DC is never given back.
    client->update(rc);
}

// Read by CoverRetained; it affects only later drawing.
void SetScrollsDrawing(CWnd* pWnd, bool bScrolls) { WndAccess::Impl(pWnd)->m_bScrollsDrawing = bScrolls; }

// Null becomes an empty string; text is read as UTF-8.
QString ToQt(LPCTSTR psz) { return QString::fromUtf8(psz ? psz : ""); }
QString ToQt(const CString& str) { return QString::fromStdString(str.str()); }
CString FromQt(const QString& str) { return CString(str.toStdString()); }

} // namespace vorlix::internal

// ---------------------------------------------------------------------------------------------
// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_pImpl(std::make_unique<CWndImpl>(this)) {}

// DCs and their painter go before the image does. DetachWidget disconnects the destroyed signal
// first, so deleting the widget runs neither OnWidgetDestroyed nor PostNcDestroy for this window.
// Attached child widgets are deleted with it and clean up their own windows.
CWnd::~CWnd() {
    for (CDC* pDC : m_pImpl->m_dcs)
        delete pDC;
    m_pImpl->m_dcs.clear();
    m_pImpl->m_pDcPainter.reset();
    // The window goes with its object (no PostNcDestroy: the object is going already).
    if (QWidget* pWidget = DetachWidget(this))
        delete pWidget;
}

// A handle is a widget pointer; a widget that is not attached gives null.
CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd ? WndOf(reinterpret_cast<QWidget*>(hWnd)) : nullptr; }

namespace vorlix::internal {

// Width and height are taken from the rect; a rect with right < left gives a negative cx, which
// Create clamps to 0. The menu and instance stay null.
CREATESTRUCT MakeCreateStruct(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                              const RECT& rect, CWnd* pParentWnd, void* pContext, DWORD dwExStyle) {
    CREATESTRUCT cs;
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    return cs;
}

} // namespace vorlix::internal

// Accepts every window; derived classes may change cs or refuse.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Fails for a window that already has a handle. Position and size come from cs after
// PreCreateWindow, but WS_TABSTOP and WS_VISIBLE are read from dwStyle as passed.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = vorlix::internal::MakeCreateStruct(lpszClassName, lpszWindowName, dwStyle, rect,
                                                         pParentWnd, pContext);
    if (!PreCreateWindow(cs))
        return FALSE;
    // The new widget goes into the parent's client widget, or becomes a top-level widget when
    // there is no parent.
    QWidget* pParent = ClientWidgetOf(pParentWnd);
    QWidget* pWidget = CreateClientWidget(this, pParent);
    pWidget->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    // A QWidget takes no focus by default, so only WS_TABSTOP windows receive key presses from Tab
    // or a click.
    if (dwStyle & WS_TABSTOP)
        pWidget->setFocusPolicy(Qt::StrongFocus);
    // Attached before SetWindowText and WM_CREATE, so both reach the widget and the window's
    // handlers.
    AttachWidget(this, pWidget, static_cast<int>(nID));
    if (lpszWindowName)
        SetWindowText(lpszWindowName);
    // OnCreate returning -1 destroys the window. If PostNcDestroy deletes this object, nothing of
    // it is read after DestroyWindow.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler may have destroyed the window already, hence the check of m_hWnd.
    if (m_hWnd && (dwStyle & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_pImpl->m_pWidget)
        return FALSE;
    // The QPointer turns null if a WM_DESTROY handler deletes the widget.
    QPointer<QWidget> pWidget = m_pImpl->m_pWidget;
    // WM_DESTROY goes to the window first, then to the windows below it.
    std::vector<QPointer<QWidget>> children;
    // The attached descendants are collected before any WM_DESTROY is sent, each is checked again
    // before use, and handlers may delete them.
    for (QWidget* w : pWidget->findChildren<QWidget*>())
        if (WndOf(w))
            children.emplace_back(w);
    SendMessage(WM_DESTROY);
    for (const QPointer<QWidget>& w : children)
        if (w)
            if (CWnd* pChild = WndOf(w))
                pChild->SendMessage(WM_DESTROY);
    // The windows below go first, deepest first, so that each PostNcDestroy runs after those of
    // its children; this one's runs last and may delete this object, so nothing of it is touched
    // afterwards.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete it->data();
    // Deleting the widget emits destroyed, which runs OnWidgetDestroyed and then PostNcDestroy;
    // deleting null does nothing.
    delete pWidget.data();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

// Returns the previous visibility. SW_SHOWNORMAL, SW_SHOWNOACTIVATE and unknown codes all fall to
// show().
BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return FALSE;
    const BOOL bWasVisible = w->isVisible();
    switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default: w->show(); break;
    }
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_pImpl->m_pWidget && m_pImpl->m_pWidget->isVisible(); }

// Returns TRUE when the window was disabled before. Qt's setEnabled also disables its child
// widgets.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return FALSE;
    const BOOL bWasDisabled = !w->isEnabled();
    w->setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pImpl->m_pWidget && m_pImpl->m_pWidget->isEnabled(); }

// Paints at once, and only when visible; a hidden window is left for later.
void CWnd::UpdateWindow() {
    if (QWidget* w = m_pImpl->m_pWidget; w && w->isVisible())
        w->repaint();
}

// The erase flag is ignored. update() only schedules a paint.
void CWnd::Invalidate(BOOL) {
    if (QWidget* w = m_pImpl->m_pWidget)
        w->update();
    // The client area may be a widget of its own in a scroll area (a view's canvas, a plain
    // frame's drawing), which an update of the window does not reach.
    if (QWidget* pClient = m_pImpl->Client(); pClient && pClient != m_pImpl->m_pWidget)
        pClient->update();
}

// Only RDW_INVALIDATE and RDW_UPDATENOW have an effect. QRect built from two points is inclusive,
// hence the -1: RECT {0, 0, 10, 10} becomes a 10x10 QRect.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return FALSE;
    // A frame's bars repaint themselves whenever they change; what a redraw of a whole frame is
    // for is its client area, where the views show the document. Repainting the bars with it
    // would cost more than the view itself and show nothing new.
    if (auto* pMain = qobject_cast<QMainWindow*>(w); pMain && pMain->centralWidget() && !lpRectUpdate)
        w = pMain->centralWidget();
    const QRect rc = lpRectUpdate ? QRect(QPoint(lpRectUpdate->left, lpRectUpdate->top),
                                          QPoint(lpRectUpdate->right - 1, lpRectUpdate->bottom - 1))
                                  : w->rect();
    if (flags & RDW_INVALIDATE)
        w->update(rc);
    // Painting now shows the new content before the caller returns (and before any long
    // operation that follows).
    if ((flags & RDW_UPDATENOW) && w->isVisible()) {
        w->repaint(rc);
        // Qt's repaint of a window does not reach into the scroll areas below it; the drawing
        // surfaces of the windows below (a view's canvas) are painted now as well. Windows of
        // their own that this one owns (a histogram) are not below it: they paint in their turn.
        for (QWidget* pChild : w->findChildren<QWidget*>())
            if (auto* pClient = dynamic_cast<ClientWidget*>(pChild);
                pClient && pClient->isVisible() && pClient->window() == w->window())
                pClient->repaint();
    }
    return TRUE;
}

// The widget type decides where the text goes, checked in this order. A multi-line edit drops \r,
// so CRLF text becomes LF lines. Any other widget stores it as the window title, which
// GetWindowText reads back.
void CWnd::SetWindowText(LPCTSTR lpszString) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return;
    const QString text = ToQt(lpszString);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(w))
        multi->setPlainText(QString(text).remove(u'\r'));
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
    else
        w->setWindowTitle(text);
}

// Mirrors SetWindowText; a multi-line edit gives back LF line ends only. No widget gives an empty
// string.
void CWnd::GetWindowText(CString& rString) const {
    const QWidget* w = m_pImpl->m_pWidget;
    if (!w) {
        rString.Empty();
        return;
    }
    if (auto* label = qobject_cast<const QLabel*>(w))
        rString = FromQt(label->text());
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        rString = FromQt(button->text());
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        rString = FromQt(edit->text());
    else if (auto* multi = qobject_cast<const QPlainTextEdit*>(w))
        rString = FromQt(multi->toPlainText());
    else if (auto* group = qobject_cast<const QGroupBox*>(w))
        rString = FromQt(group->title());
    else
        rString = FromQt(w->windowTitle());
}

// Counts the text that GetWindowText builds, in the units CString::GetLength counts.
int CWnd::GetWindowTextLength() const {
    CString s;
    GetWindowText(s);
    return s.GetLength();
}

int CWnd::GetDlgCtrlID() const { return m_pImpl->m_nID; }

// Returns the previous id.
int CWnd::SetDlgCtrlID(int nID) { return std::exchange(m_pImpl->m_nID, nID); }

// The window itself is not matched. An attached child with another id is still searched below.
// Among matches at the same depth, the first in Qt's child order wins.
CWnd* CWnd::GetDlgItem(int nID) const {
    const QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return nullptr;
    // Breadth first, so that a direct child wins over a deeper window with the same id.
    std::vector<const QWidget*> level{w};
    while (!level.empty()) {
        std::vector<const QWidget*> next;
        for (const QWidget* parent : level) {
            for (QObject* o : parent->children()) {
                auto* child = qobject_cast<QWidget*>(o);
                // Another top-level window (an owned dialog) is not part of this one.
                if (!child || child->isWindow())
                    continue;
                if (CWnd* pWnd = WndOf(child); pWnd && pWnd->GetDlgCtrlID() == nID)
                    return pWnd;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

// Returns the nearest attached widget above, skipping widgets no window owns, such as a scroll
// area's viewport. A window with none falls back to its owner.
CWnd* CWnd::GetParent() const {
    if (const QWidget* w = m_pImpl->m_pWidget; w && w->parentWidget())
        if (CWnd* pParent = WndOfAncestor(w->parentWidget()))
            return pParent;
    return m_pImpl->m_pOwner;
}

// An explicit owner wins over the parent.
CWnd* CWnd::GetOwner() const { return m_pImpl->m_pOwner ? m_pImpl->m_pOwner : GetParent(); }

void CWnd::SetOwner(CWnd* pOwnerWnd) { m_pImpl->m_pOwner = pOwnerWnd; }

// Always starts at (0, 0); right and bottom are the width and height, and all four are 0 without a
// client widget.
void CWnd::GetClientRect(LPRECT lpRect) const {
    const QWidget* w = m_pImpl->Client();
    // A client area that scrolls (a scroll view's, a plain frame's) is as large as what shows.
    if (w && w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()->parentWidget()))
        w = w->parentWidget();
    *lpRect = RECT{0, 0, w ? w->width() : 0, w ? w->height() : 0};
}

// A top-level window includes its frame; a child is given in screen coordinates. right and bottom
// are exclusive, unlike QRect::right.
void CWnd::GetWindowRect(LPRECT lpRect) const {
    const QWidget* w = m_pImpl->m_pWidget;
    if (!w) {
        *lpRect = RECT{};
        return;
    }
    const QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Uses the viewport of a scrolling client, as ClientPoint does, so results match the positions in
// mouse messages. Without a client the point is left unchanged.
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    const QWidget* w = m_pImpl->Client();
    if (!w)
        return;
    if (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()->parentWidget()))
        w = w->parentWidget();
    const QPoint pt = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = pt.x();
    lpPoint->y = pt.y();
}

// The insert-after window and SWP_NOZORDER are ignored. A widget of fixed size (minimum equal to
// maximum) would clamp resize(), so its fixed size is reset instead.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return FALSE;
    if (!(nFlags & SWP_NOMOVE))
        w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(cx, cy);
        else
            w->resize(cx, cy);
    }
    return TRUE;
}

// Screen coordinates as Qt reports them; it never fails.
BOOL GetCursorPos(LPPOINT lpPoint) {
    const QPoint pt = QCursor::pos();
    lpPoint->x = pt.x();
    lpPoint->y = pt.y();
    return TRUE;
}

// By default nothing is pre-translated, so the filter goes on to the next window up.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The repaint flag is ignored. For a top-level widget, setGeometry places the area inside the
// frame, while GetWindowRect reports the frame.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
    if (QWidget* w = m_pImpl->m_pWidget)
        w->setGeometry(x, y, nWidth, nHeight);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Returns the window of the previously focused widget (its nearest attached ancestor), or null.
CWnd* CWnd::SetFocus() {
    CWnd* pOld = WndOfAncestor(QApplication::focusWidget());
    if (QWidget* w = m_pImpl->m_pWidget)
        w->setFocus(Qt::OtherFocusReason);
    return pOld;
}

// Id 0 fails with 0. Calling again with an id already in use reuses its timer, replacing the
// callback and interval. Timers are the widget's children and end with it.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w || nIDEvent == 0)
        return 0;
    QTimer*& pTimer = m_pImpl->m_timers[nIDEvent];
    if (!pTimer) {
        pTimer = new QTimer(w);
        // A coarse timer may fire a little early or late; an interval of 0 is raised to 1 ms.
        pTimer->setTimerType(Qt::CoarseTimer);
    }
    QObject::disconnect(pTimer, &QTimer::timeout, nullptr, nullptr);
    // The connection's context is the timer, so the lambda dies with it. The handle is read when
    // the timer fires.
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [this, nIDEvent, lpfnTimer] {
        if (lpfnTimer)
            lpfnTimer(m_hWnd, WM_TIMER, nIDEvent, 0);
        else
            SendMessage(WM_TIMER, static_cast<WPARAM>(nIDEvent));
    });
    pTimer->start(static_cast<int>(std::max<UINT>(nElapse, 1)));
    return nIDEvent;
}

// FALSE for an unknown id; deleting the timer also drops its connection.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_pImpl->m_timers.find(nIDEvent);
    if (it == m_pImpl->m_timers.end())
        return FALSE;
    delete it->second;
    m_pImpl->m_timers.erase(it);
    return TRUE;
}

// Every DC returned shares one painter on the retained image, created when the first DC is handed
// out. Each must go back through ReleaseDC; the default OnPaint shows what they draw.
CDC* CWnd::GetDC() {
    QWidget* client = m_pImpl->Client();
    if (!client)
        return nullptr;
    // The image covers the client area at least; drawing beyond it grows the image further.
    GrowRetained(m_pImpl.get(), client->size());
    if (!m_pImpl->m_pDcPainter)
        m_pImpl->m_pDcPainter = std::make_unique<QPainter>(&m_pImpl->m_backing);
    auto* pDC = new CDC;
    AttachWindowPainter(pDC, m_pImpl->m_pDcPainter.get(), this);
    m_pImpl->m_dcs.push_back(pDC);
    return pDC;
}

// A DC not from this window gives 0 and is not deleted. Releasing the last DC ends the painter, so
// its drawing is finished on the image before the update shows it.
int CWnd::ReleaseDC(CDC* pDC) {
    auto& dcs = m_pImpl->m_dcs;
    auto it = std::find(dcs.begin(), dcs.end(), pDC);
    if (it == dcs.end())
        return 0;
    dcs.erase(it);
    delete pDC;
    if (dcs.empty())
        m_pImpl->m_pDcPainter.reset();
    if (QWidget* client = m_pImpl->Client())
        client->update();
    return 1;
}

// Synchronous: the handlers run before this returns, also for a window without a widget.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

// Queued to the widget's thread. At delivery, the window is looked up again, so a message to a
// window destroyed or detached meanwhile is dropped. Fails only without a widget.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return FALSE;
    QPointer<QWidget> guard = w;
    QMetaObject::invokeMethod(
        w,
        [guard, message, wParam, lParam] {
            if (CWnd* pWnd = guard ? WndOf(guard) : nullptr)
                pWnd->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

// The flag is kept even when no widget is attached.
void CWnd::DragAcceptFiles(BOOL bAccept) {
    m_pImpl->m_bAcceptFiles = bAccept != FALSE;
    if (QWidget* w = m_pImpl->m_pWidget)
        w->setAcceptDrops(m_pImpl->m_bAcceptFiles);
}

// By default dropped files are ignored.
void CWnd::OnDropFiles(const CString*, int) {}

// The default handling runs whenever no handler took the message; the result is then whatever
// DefWindowProc returns.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// A WM_COMMAND that OnCommand handles returns 1. Other messages are looked up in the message map
// by message alone, with code and id 0, and the entry unpacks wParam and lParam itself.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
    if (!pEntry)
        return FALSE;
    *pResult = pEntry->pfn(this, 0, wParam, lParam, reinterpret_cast<void*>(lParam));
    return TRUE;
}

namespace {
// Shared by all windows: the id of the command being run, 0 outside any.
UINT g_nCurrentCommandID = 0;
}

UINT vorlix::internal::CurrentCommandID() { return g_nCurrentCommandID; }

// Example: menu command 0x8001 arrives as wParam 0x00008001, giving id 0x8001 and code 0. Only
// plain commands from menus and accelerators (code 0, lParam 0) are tested; a button click carries
// its control in lParam.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nCode == CN_COMMAND && lParam == 0) {
        // A menu item or accelerator whose command is disabled does not run.
        CTestCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
        // A disabled command reports TRUE, so it counts as handled and nothing else runs it.
        if (!state.m_bEnabled)
            return TRUE;
    }
    // The id is set only for CN_COMMAND and restored afterwards, so a command run inside another
    // leaves the outer id in place.
    const UINT nOuter = std::exchange(g_nCurrentCommandID, nCode == CN_COMMAND ? nID : g_nCurrentCommandID);
    const BOOL bHandled = OnCmdMsg(nID, static_cast<int>(nCode), nullptr, nullptr);
    g_nCurrentCommandID = nOuter;
    return bHandled;
}

// WM_DROPFILES expects lParam to point to a vector of names; null or empty does nothing. For keys
// and the wheel, m_bDefaultInput tells SendKeyDown and SendMouseWheel that nothing handled them,
// so Qt's own handling runs.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_DROPFILES: {
        const auto* pFiles = reinterpret_cast<const std::vector<CString>*>(lParam);
        if (pFiles && !pFiles->empty())
            OnDropFiles(pFiles->data(), static_cast<int>(pFiles->size()));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
        m_pImpl->m_bDefaultInput = true;
        return 0;
    default:
        return 0;
    }
}

// 0 lets creation go on; -1 makes Create destroy the window.
int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnMouseLeave() {}
// A handler that calls this base version marks the key as not taken, so Qt hands it on.
void CWnd::OnKeyDown(UINT, UINT, UINT) { m_pImpl->m_bDefaultInput = true; }
// Marks the wheel as not taken, as OnKeyDown does for keys.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    m_pImpl->m_bDefaultInput = true;
    return FALSE;
}

// Example: a device pixel ratio of 1.5 gives 144. A null handle uses the application's ratio, or
// 1.0 (96) when there is no application.
UINT GetDpiForWindow(HWND hWnd) {
    const QWidget* pWidget = reinterpret_cast<const QWidget*>(hWnd);
    const qreal dRatio = pWidget ? pWidget->devicePixelRatioF() : qApp ? qApp->devicePixelRatio() : 1.0;
    return static_cast<UINT>(std::lround(dRatio * USER_DEFAULT_SCREEN_DPI));
}

// Draws the whole image at the origin whatever the paint region; outside WM_PAINT or before any
// GetDC it draws nothing.
void CWnd::OnPaint() {
    // The default paint shows what was drawn through GetDC.
    QPainter* painter = m_pImpl->m_pPaintPainter;
    if (painter && !m_pImpl->m_backing.isNull())
        painter->drawImage(0, 0, m_pImpl->m_backing);
}

namespace {

// The state of one push button.
class CButtonCmdUI : public CCmdUI {
public:
    // Not owned; the button must outlive the update pass.
    explicit CButtonCmdUI(QAbstractButton* pButton) : m_pButton(pButton) {}
    void Enable(BOOL bOn) override {
        // Marks that a handler called Enable.
        m_bEnableChanged = TRUE;
        m_pButton->setEnabled(bOn != FALSE);
    }
    // Any nonzero value checks the button; buttons that cannot be checked are left alone.
    void SetCheck(int nCheck) override {
        if (m_pButton->isCheckable())
            m_pButton->setChecked(nCheck != 0);
    }
    void SetText(LPCTSTR lpszText) override { m_pButton->setText(ToQt(lpszText)); }

private:
    QAbstractButton* m_pButton;
};

} // namespace

// Every button found at any depth gets an update pass if it is attached and has a positive id.
// Unlike GetDlgItem, the search also reaches buttons of owned top-level windows.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    QWidget* w = m_pImpl->m_pWidget;
    if (!w)
        return;
    for (QAbstractButton* pButton : w->findChildren<QAbstractButton*>()) {
        CWnd* pCtrl = WndOf(pButton);
        if (!pCtrl || pCtrl->GetDlgCtrlID() <= 0)
            continue;
        CButtonCmdUI state(pButton);
        state.m_nID = static_cast<UINT>(pCtrl->GetDlgCtrlID());
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
