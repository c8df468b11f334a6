#include "platform/ControlBars.h"

#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAction>
#include <QBitmap>
#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

using namespace vorlix::internal;

// ---------------------------------------------------------------------------------------------
// CToolBar

namespace {

class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(QAction* pAction) : m_pAction(pAction) {}
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_pAction->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override {
        m_pAction->setCheckable(true);
        m_pAction->setChecked(nCheck != 0);
    }

private:
    QAction* m_pAction;
};

QToolBar* ToolBarOf(const CWnd* pBar) { return qobject_cast<QToolBar*>(WidgetOf(pBar)); }

} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    if (m_hWnd || !pParentWnd || !WidgetOf(pParentWnd))
        return FALSE;
    auto* pToolBar = new QToolBar(WidgetOf(pParentWnd));
    pToolBar->setObjectName(QStringLiteral("toolbar%1").arg(nID));
    pToolBar->setFloatable(false);
    AttachWidget(this, pToolBar, static_cast<int>(nID));
    m_dwStyle = dwStyle & 0xFFFF;
    if (!AddToFrame(pParentWnd)) {
        delete DetachWidget(this);
        return FALSE;
    }
    pToolBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

namespace {

// A small picture drawn pixel by pixel, with copies at two and three times its size in whole
// pixels: on a screen of twice the density the icon is drawn from those, sharp, instead of being
// smoothed up.
QIcon CrispIcon(const QPixmap& pixmap) {
    QIcon icon(pixmap);
    for (int nScale : {2, 3})
        icon.addPixmap(pixmap.scaled(pixmap.size() * nScale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return icon;
}

} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    QToolBar* pToolBar = ToolBarOf(this);
    const TOOLBARRESOURCE* pResource = vorlix::FindToolBar(nIDResource);
    if (!pToolBar || !pResource || pResource->wWidth == 0 || pResource->wHeight == 0)
        return FALSE;
    const char* const* xpm = vorlix::FindBitmapXpm(nIDResource);
    QPixmap strip = xpm ? QPixmap(xpm) : QPixmap();
    if (strip.isNull())
        return FALSE;
    // The bitmap's grey (#C0C0C0) is the button face, as toolbar bitmaps are drawn: it shows the
    // bar's own background, whatever colour the desktop gives it.
    strip.setMask(strip.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0), Qt::MaskInColor));
    const int w = pResource->wWidth;
    const int h = pResource->wHeight;
    pToolBar->clear();
    pToolBar->setIconSize(QSize(w, h));
    m_items = pResource->items;
    CFrameWnd* pFrame = m_pDockSite;
    int nImage = 0;
    for (UINT nID : m_items) {
        if (nID == ID_SEPARATOR) {
            pToolBar->addSeparator();
            continue;
        }
        QAction* pAction = CreateCommandAction(pFrame, pToolBar, nID, QString());
        pAction->setIcon(CrispIcon(strip.copy(nImage * w, 0, w, h)));
        ++nImage;
        pToolBar->addAction(pAction);
    }
    ApplyTips();
    return TRUE;
}

void CToolBar::SetBarStyle(DWORD dwStyle) {
    CControlBar::SetBarStyle(dwStyle);
    ApplyTips();
}

void CToolBar::ApplyTips() {
    QToolBar* pToolBar = ToolBarOf(this);
    if (!pToolBar)
        return;
    for (QAction* pAction : pToolBar->actions()) {
        const UINT nID = CommandIdOf(pAction);
        if (nID == 0)
            continue;
        const std::string* p = vorlix::FindString(nID);
        const auto [prompt, tip] = p ? vorlix::SplitPrompt(*p) : std::pair<std::string, std::string>();
        // The buttons have no text, so an empty tooltip shows nothing at all.
        pAction->setToolTip((m_dwStyle & CBRS_TOOLTIPS) && !tip.empty() ? QString::fromStdString(tip) : QString());
        pAction->setStatusTip((m_dwStyle & CBRS_FLYBY) && !prompt.empty() ? QString::fromStdString(prompt)
                                                                           : QString());
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    QToolBar* pToolBar = ToolBarOf(this);
    if (!pToolBar)
        return;
    UINT nIndex = 0;
    for (QAction* pAction : pToolBar->actions()) {
        if (const UINT nID = CommandIdOf(pAction); nID != 0) {
            CToolCmdUI state(pAction);
            state.m_nID = nID;
            state.m_nIndex = nIndex;
            state.DoUpdate(pTarget, bDisableIfNoHndler);
        }
        ++nIndex;
    }
}

int CToolBar::GetCount() const { return static_cast<int>(m_items.size()); }

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<std::size_t>(nIndex)] : 0;
}

// ---------------------------------------------------------------------------------------------
// CReBar

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

CReBar::CReBar() = default;
CReBar::~CReBar() = default;

BOOL CReBar::Create(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    QMainWindow* pWindow = MainWindowOf(pParentWnd);
    if (m_hWnd || !pWindow)
        return FALSE;
    // The bands are the frame's own tool bar rows; this window only stands for the strip.
    auto* pWidget = new QWidget(pWindow);
    pWidget->hide();
    AttachWidget(this, pWidget, static_cast<int>(nID));
    m_dwStyle = dwStyle & 0xFFFF;
    static_cast<CFrameWnd*>(pParentWnd)->AddControlBar(this);
    return TRUE;
}

// The band style is taken as given: bands never move here, so no gripper is drawn to drag them.
BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR, CBitmap*, DWORD) {
    QMainWindow* pWindow = qobject_cast<QMainWindow*>(WidgetOf(this) ? WidgetOf(this)->parentWidget() : nullptr);
    QWidget* pBarWidget = WidgetOf(pBar);
    if (!pWindow || !pBarWidget)
        return FALSE;
    auto* pBand = qobject_cast<QToolBar*>(pBarWidget);
    // A bar that AddToFrame gave a band of its own sits in it, perhaps inside a scroller.
    for (QWidget* p = pBarWidget->parentWidget(); p && !pBand; p = p->parentWidget())
        pBand = qobject_cast<QToolBar*>(p);
    if (!pBand) {
        pBand = new QToolBar(pWindow);
        pBand->addWidget(pBarWidget);
        pBarWidget->show();
    }
    pWindow->removeToolBar(pBand);
    AddBand(pWindow, pBand, !m_bands.empty());
    pBand->show();
    m_bands.push_back(reinterpret_cast<HWND>(pBand));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CStatusBar

namespace {

QStatusBar* StatusBarOf(const CWnd* pBar) { return qobject_cast<QStatusBar*>(WidgetOf(pBar)); }

QLabel* PaneLabel(const CWnd* pBar, int nIndex) {
    QStatusBar* pStatusBar = StatusBarOf(pBar);
    return pStatusBar ? pStatusBar->findChild<QLabel*>(QStringLiteral("pane%1").arg(nIndex)) : nullptr;
}

// An indicator pane shows its text while its command is enabled.
class CPaneCmdUI : public CCmdUI {
public:
    CPaneCmdUI(QLabel* pLabel, QString text) : m_pLabel(pLabel), m_text(std::move(text)) {}
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_pLabel->setText(bOn ? m_text : QString());
    }
    void SetText(LPCTSTR lpszText) override { m_pLabel->setText(ToQt(lpszText)); }

private:
    QLabel* m_pLabel;
    QString m_text;
};

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (m_hWnd || !MainWindowOf(pParentWnd))
        return FALSE;
    auto* pStatusBar = new QStatusBar(WidgetOf(pParentWnd));
    AttachWidget(this, pStatusBar, static_cast<int>(nID));
    m_dwStyle = dwStyle & 0xFFFF;
    if (!AddToFrame(pParentWnd)) {
        delete DetachWidget(this);
        return FALSE;
    }
    pStatusBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    QStatusBar* pStatusBar = StatusBarOf(this);
    if (!pStatusBar || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    for (int i = 0; i < nIDCount; ++i) {
        auto* pLabel = new QLabel(pStatusBar);
        pLabel->setObjectName(QStringLiteral("pane%1").arg(i));
        if (m_ids[static_cast<std::size_t>(i)] == ID_SEPARATOR) {
            // The message pane: the idle text while no prompt is up (showMessage covers it).
            CString idle;
            idle.LoadString(AFX_IDS_IDLEMESSAGE);
            pLabel->setText(ToQt(idle));
            pStatusBar->addWidget(pLabel, 1);
        } else {
            CString text;
            text.LoadString(m_ids[static_cast<std::size_t>(i)]);
            pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(ToQt(text)) + 8);
            pLabel->setAlignment(Qt::AlignCenter);
            pLabel->setFrameShape(QFrame::StyledPanel);
            pStatusBar->addPermanentWidget(pLabel);
        }
    }
    return TRUE;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR)
            continue;
        QLabel* pLabel = PaneLabel(this, static_cast<int>(i));
        if (!pLabel)
            continue;
        CString text;
        text.LoadString(m_ids[i]);
        CPaneCmdUI state(pLabel, ToQt(text));
        state.m_nID = m_ids[i];
        state.m_nIndex = static_cast<UINT>(i);
        // A pane without an update handler stays as it is.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText) {
    if (QLabel* pLabel = PaneLabel(this, nIndex))
        pLabel->setText(ToQt(lpszNewText));
}

CString CStatusBar::GetPaneText(int nIndex) const {
    const QLabel* pLabel = PaneLabel(this, nIndex);
    return pLabel ? FromQt(pLabel->text()) : CString();
}

CString CStatusBar::GetMessageText() const {
    const QStatusBar* pStatusBar = StatusBarOf(this);
    if (!pStatusBar)
        return CString();
    if (!pStatusBar->currentMessage().isEmpty())
        return FromQt(pStatusBar->currentMessage());
    return GetPaneText(0);
}
