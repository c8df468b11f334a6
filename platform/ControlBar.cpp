#include "platform/ControlBar.h"

#include "platform/FrameWnd.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

using namespace vorlix::internal;

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

BOOL CControlBar::IsVisible() const {
    const QWidget* pWidget = WidgetOf(this);
    if (!pWidget)
        return FALSE;
    if (auto* pBand = qobject_cast<QToolBar*>(pWidget->parentWidget()); pBand && !qobject_cast<const QToolBar*>(pWidget))
        pWidget = pBand;
    return !pWidget->isHidden();
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

namespace {

// Holds a bar of a fixed width in its band. A window narrower than the bar (a small screen, a
// large scale factor) shows a scroll bar under it instead of growing wider than the screen.
class BandScroller : public QScrollArea {
public:
    explicit BandScroller(QWidget* pBar) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setWidget(pBar);
        FitHeight();
    }

    QSize sizeHint() const override { return widget() ? widget()->size() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override {
        const QSize bar = widget() ? widget()->size() : QSize();
        return {std::min(bar.width(), g_nNarrowest), height()};
    }

protected:
    void resizeEvent(QResizeEvent* pEvent) override {
        QScrollArea::resizeEvent(pEvent);
        FitHeight();
    }

private:
    // As high as the bar, and the scroll bar's height more while the bar does not fit.
    void FitHeight() {
        if (!widget())
            return;
        const bool bScrolls = width() < widget()->width();
        const int nHeight = widget()->height() + (bScrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        if (height() != nHeight)
            setFixedHeight(nHeight);
    }

    static constexpr int g_nNarrowest = 200;
};

} // namespace

BOOL CControlBar::AddToFrame(CWnd* pParentWnd) {
    CFrameWnd* pFrame = nullptr;
    for (CWnd* p = pParentWnd; p && !pFrame; p = p->GetParent())
        if (p->IsFrameWnd())
            pFrame = static_cast<CFrameWnd*>(p);
    QMainWindow* pWindow = MainWindowOf(pFrame);
    QWidget* pWidget = WidgetOf(this);
    if (!pWindow || !pWidget)
        return FALSE;
    pFrame->AddControlBar(this);
    if (auto* pToolBar = qobject_cast<QToolBar*>(pWidget)) {
        AddBand(pWindow, pToolBar, false);
    } else if (auto* pStatusBar = qobject_cast<QStatusBar*>(pWidget)) {
        pWindow->setStatusBar(pStatusBar);
    } else {
        // Any other bar gets a band of its own; a rebar may take it over later.
        auto* pBand = new QToolBar(pWindow);
        pBand->addWidget(new BandScroller(pWidget));
        pWidget->show();
        AddBand(pWindow, pBand, false);
    }
    return TRUE;
}
