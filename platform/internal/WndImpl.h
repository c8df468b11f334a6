#pragma once
// Private to the layer and its tests: how a CWnd holds its Qt widget.
//
// Every window is one QWidget. The CWnd owns it: DestroyWindow (or the CWnd's destructor)
// deletes it. When Qt deletes the widget first (its parent went), the CWnd notices, clears
// m_hWnd and runs PostNcDestroy. A frame's widget is a QMainWindow; its client area (what
// GetDC draws into and WM_PAINT paints) may be a different widget, the client widget.

#include "platform/Wnd.h"

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include <QPainter>

class QKeyEvent;
class QTimer;
class QWheelEvent;

class CWndImpl {
public:
    explicit CWndImpl(CWnd* pWnd) : m_pWnd(pWnd) {}
    ~CWndImpl();

    CWnd* m_pWnd;
    QWidget* m_pWidget = nullptr;
    QMetaObject::Connection m_destroyed;
    QWidget* m_pClient = nullptr;  // null: the widget itself
    QMetaObject::Connection m_clientDestroyed;
    CWnd* m_pOwner = nullptr;
    int m_nID = 0;
    bool m_bAcceptFiles = false;
    std::map<UINT_PTR, QTimer*> m_timers;  // children of the widget
    QImage m_backing;                       // what GetDC drew; shown under every repaint
    QRect m_drawn;                          // the part of the client area GetDC's DCs drew on
    bool m_bScrollsDrawing = false;         // the client area scrolls over all of m_drawn
    std::vector<CDC*> m_dcs;                // handed out by GetDC, not yet released
    std::unique_ptr<QPainter> m_pDcPainter; // on m_backing while m_dcs is not empty
    QPainter* m_pPaintPainter = nullptr;    // during WM_PAINT: the painter of the paint event
    bool m_bDefaultInput = false;           // the key or wheel just sent was left to the default

    QWidget* Client() const { return m_pClient ? m_pClient : m_pWidget; }
    void OnWidgetDestroyed();
};

namespace vorlix::internal {

struct WndAccess {
    static CWndImpl* Impl(const CWnd* pWnd) { return pWnd->m_pImpl.get(); }
};

// The window's widget (the frame's QMainWindow for a frame), or null.
QWidget* WidgetOf(const CWnd* pWnd);
// The widget of the window's client area.
QWidget* ClientWidgetOf(const CWnd* pWnd);
// The CWnd that wraps exactly this widget, or null.
CWnd* WndOf(const QWidget* pWidget);
// The CWnd of the widget or of its nearest ancestor that has one, or null.
CWnd* WndOfAncestor(const QWidget* pWidget);

// The creation record that every Create hands to PreCreateWindow and OnCreate.
CREATESTRUCT MakeCreateStruct(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                              const RECT& rect, CWnd* pParentWnd, void* pContext,
                              DWORD dwExStyle = 0);

// pWnd takes the widget as its window (m_hWnd is set); pWnd must not have one yet. With nID the
// window becomes the parent's child with that id (GetDlgItem).
void AttachWidget(CWnd* pWnd, QWidget* pWidget, int nID = 0);
// Gives the widget up without deleting it or running PostNcDestroy; returns it.
QWidget* DetachWidget(CWnd* pWnd);
// Sets the widget that makes the window's client area (null: the window's own widget).
void SetClientWidget(CWnd* pWnd, QWidget* pClient);

// A plain widget whose paint events go to pWnd as WM_PAINT (default: the retained GetDC image).
QWidget* CreateClientWidget(CWnd* pWnd, QWidget* pParent);
// Runs WM_PAINT of pWnd with painter as the paint device context.
void PaintWnd(CWnd* pWnd, QPainter& painter);
// The painter of the paint event WM_PAINT is running in, or null.
QPainter* CurrentPaintPainter(const CWnd* pWnd);
// The retained image of GetDC (null image until something was drawn).
const QImage& RetainedImage(const CWnd* pWnd);
// Before a DC of GetDC draws on rcDevice (client pixels): the retained image grows to hold it,
// also beyond the client area as it is now (up to g_nMaxRetainedExtent down and across), so a
// larger window, or scrolling, shows it later. DCs drawing into the image go on drawing into it.
inline constexpr int g_nMaxRetainedExtent = 4096;
void CoverRetained(CWnd* pWnd, const QRect& rcDevice);
// The client area of the window (a plain frame's) scrolls over everything GetDC drew.
void SetScrollsDrawing(CWnd* pWnd, bool bScrolls);

// The virtual key of a Qt key (VK_LEFT, 'A', VK_F1 + n, VK_OEM_PLUS ...), 0 for one without.
WORD VirtualKeyOf(int nQtKey);
// Sends a key press as WM_KEYDOWN, or a wheel turn as WM_MOUSEWHEEL, to pWnd; false when the
// window left it to the default (the caller passes the event on to Qt).
bool SendKeyDown(CWnd* pWnd, const QKeyEvent* pEvent);
bool SendMouseWheel(CWnd* pWnd, const QWheelEvent* pEvent, QPoint ptClient);

// Converts between the layer's UTF-8 strings and Qt's.
QString ToQt(LPCTSTR psz);
QString ToQt(const CString& str);
CString FromQt(const QString& str);

} // namespace vorlix::internal
