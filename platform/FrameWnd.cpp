#include "platform/FrameWnd.h"

#include "platform/AfxRes.h"
#include "platform/ControlBars.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QCursor>
#include <QAbstractButton>
#include <QToolButton>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>

#include <dlfcn.h>

using namespace vorlix::internal;

namespace {

const char* const kCommandProperty = "vorlixCommand";
const char* const kGeneratedProperty = "vorlixGenerated";

// The idle update of the bars runs this often while the application is idle.
constexpr int kIdleUpdateMs = 100;

Qt::Key KeyOf(WORD vk) {
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

// Whether a key press is an accelerator's virtual key. The keypad's + and - are VK_ADD and
// VK_SUBTRACT; VK_OEM_PLUS is the key that types + or = (which one needs Shift depends on the
// layout, so Shift is not asked for on it).
bool KeyMatches(WORD vk, const QKeyEvent* key) {
    const bool bKeypad = (key->modifiers() & Qt::KeypadModifier) != 0;
    switch (vk) {
    case VK_OEM_PLUS: return !bKeypad && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal);
    case VK_OEM_MINUS: return !bKeypad && key->key() == Qt::Key_Minus;
    case VK_ADD: return bKeypad && key->key() == Qt::Key_Plus;
    case VK_SUBTRACT: return bKeypad && key->key() == Qt::Key_Minus;
    default: return KeyOf(vk) == key->key();
    }
}

// Whether a key is one a text field edits with (copy, paste, undo ...), where that widget has
// the focus.
bool EditsWithKey(const QWidget* pFocus, const QKeyEvent* key) {
    const auto* pCombo = qobject_cast<const QComboBox*>(pFocus);
    const bool bText = qobject_cast<const QLineEdit*>(pFocus) || qobject_cast<const QAbstractSpinBox*>(pFocus) ||
                       qobject_cast<const QTextEdit*>(pFocus) || qobject_cast<const QPlainTextEdit*>(pFocus) ||
                       (pCombo && pCombo->isEditable());
    if (!bText)
        return false;
    for (const QKeySequence::StandardKey k :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord})
        if (key->matches(k))
            return true;
    return false;
}

// A window the frame owns (a tool window, a matrix window), not modal and not a popup.
bool IsOwnedWindow(const QWidget* pWindow, const QWidget* pFrameWindow) {
    if (pWindow->isModal() || pWindow->windowType() == Qt::Popup || QApplication::activeModalWidget())
        return false;
    for (const QWidget* p = pWindow->parentWidget(); p; p = p->parentWidget())
        if (p->window() == pFrameWindow)
            return true;
    return false;
}

// Translates key presses in the frame's window into its accelerators' commands, before the
// focused widget sees them, as the message loop does with an accelerator table. The windows the
// frame owns take them too, so that its commands work whichever of its windows is active; there
// a text field keeps the keys it edits with.
class AcceleratorFilter : public QObject {
public:
    AcceleratorFilter(CFrameWnd* pFrame, QWidget* pWindow, std::vector<ACCEL> table)
        : QObject(pWindow), m_pFrame(pFrame), m_pWindow(pWindow), m_table(std::move(table)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && HelpOnCommand(w))
            return true;
        if (w->window() != m_pWindow && (!IsOwnedWindow(w->window(), m_pWindow) || EditsWithKey(w, key)))
            return false;
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        for (const ACCEL& a : m_table) {
            Qt::KeyboardModifiers want;
            if (a.fVirt & FCONTROL)
                want |= Qt::ControlModifier;
            if (a.fVirt & FSHIFT)
                want |= Qt::ShiftModifier;
            if (a.fVirt & FALT)
                want |= Qt::AltModifier;
            // The layout decides whether + or = needs Shift.
            const Qt::KeyboardModifiers ignored = a.key == VK_OEM_PLUS ? Qt::ShiftModifier : Qt::NoModifier;
            if (KeyMatches(a.key, key) && (want & ~ignored) == (mods & ~ignored)) {
                m_pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 0), 0);
                return true;
            }
        }
        return false;
    }

private:
    // F1 on a highlighted item of this frame's menus, or with the pointer on a button of its
    // bars: the frame is asked for help on that command (WM_COMMANDHELP).
    bool HelpOnCommand(QWidget* pFocus) {
        UINT nID = 0;
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A submenu hangs on its menu, and the first menu on the frame's menu bar.
        QWidget* pOwner = pMenu;
        while (qobject_cast<QMenu*>(pOwner) && pOwner->parentWidget())
            pOwner = pOwner->parentWidget();
        if (pMenu && pMenu->activeAction() && pOwner != pMenu && pOwner->window() == m_pWindow) {
            nID = CommandIdOf(pMenu->activeAction());
        } else if (!pMenu && pFocus->window() == m_pWindow) {
            QWidget* pUnder = QApplication::widgetAt(QCursor::pos());
            if (pUnder && pUnder->window() == m_pWindow)
                nID = CommandUnder(pUnder);
        }
        if (nID == 0 || !m_pFrame->SendMessage(WM_COMMANDHELP, 0, static_cast<LPARAM>(nID)))
            return false;
        // The page opens in place of the menu.
        while (QWidget* pPopup = QApplication::activePopupWidget())
            pPopup->close();
        return true;
    }

    // The command of a bar button: a toolbar's action, or a dialog bar's button by its id.
    static UINT CommandUnder(QWidget* pWidget) {
        if (auto* pToolButton = qobject_cast<QToolButton*>(pWidget))
            return pToolButton->defaultAction() ? CommandIdOf(pToolButton->defaultAction()) : 0;
        if (qobject_cast<QAbstractButton*>(pWidget))
            if (CWnd* pWnd = WndOf(pWidget); pWnd && pWnd->GetDlgCtrlID() > 0)
                return static_cast<UINT>(pWnd->GetDlgCtrlID());
        return 0;
    }

    CFrameWnd* m_pFrame;
    QWidget* m_pWindow;
    std::vector<ACCEL> m_table;
};

void BuildMenu(CFrameWnd* pFrame, QWidget* pMenuOrBar, const std::vector<MENUITEMRESOURCE>& items) {
    auto* pMenu = qobject_cast<QMenu*>(pMenuOrBar);
    auto* pBar = qobject_cast<QMenuBar*>(pMenuOrBar);
    for (const MENUITEMRESOURCE& item : items) {
        const QString text = QString::fromStdString(item.strText);
        if (item.nFlags & MF_SEPARATOR) {
            if (pMenu)
                pMenu->addSeparator();
            else
                pBar->addSeparator();
        } else if (item.nFlags & MF_POPUP) {
            QMenu* pSub = pMenu ? pMenu->addMenu(text) : pBar->addMenu(text);
            QPointer<QMenu> guard = pSub;
            QObject::connect(pSub, &QMenu::aboutToShow, pSub, [pFrame, guard] {
                if (guard)
                    UpdateMenuItems(pFrame, guard);
            });
            BuildMenu(pFrame, pSub, item.items);
            if (item.nFlags & MF_GRAYED)
                pSub->setEnabled(false);
        } else {
            QAction* pAction = CreateCommandAction(pFrame, pMenuOrBar, item.nID, text);
            if (item.nFlags & (MF_GRAYED | MF_DISABLED))
                pAction->setEnabled(false);
            if (item.nFlags & MF_CHECKED) {
                pAction->setCheckable(true);
                pAction->setChecked(true);
            }
            pMenuOrBar->addAction(pAction);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace vorlix::internal {

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The frame decides (and may destroy this widget), after the event is done with it.
    event->ignore();
    if (CWnd* pWnd = WndOf(this))
        pWnd->PostMessage(WM_CLOSE);
}

namespace {
std::vector<CString> LocalFiles(const QMimeData* pData) {
    std::vector<CString> files;
    if (!pData || !pData->hasUrls())
        return files;
    for (const QUrl& url : pData->urls())
        if (url.isLocalFile())
            files.push_back(FromQt(url.toLocalFile()));
    return files;
}
} // namespace

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    CWnd* pWnd = WndOf(this);
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && pWnd && pWnd != AfxGetMainWnd()) {
        pWnd->PostMessage(WM_CLOSE);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FrameWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && !LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void FrameWidget::dropEvent(QDropEvent* event) {
    const std::vector<CString> files = LocalFiles(event->mimeData());
    CWnd* pWnd = WndOf(this);
    if (!acceptDrops() || files.empty() || !pWnd)
        return;
    event->acceptProposedAction();
    pWnd->SendMessage(WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&files));
}

void CMenuCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    m_pAction->setEnabled(bOn != FALSE);
}

void CMenuCmdUI::SetCheck(int nCheck) {
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CMenuCmdUI::SetText(LPCTSTR lpszText) { m_pAction->setText(ToQt(lpszText)); }

QAction* CreateCommandAction(CFrameWnd* pFrame, QObject* pParent, UINT nID, const QString& text) {
    auto* pAction = new QAction(text, pParent);
    pAction->setProperty(kCommandProperty, nID);
    const std::string* pString = vorlix::FindString(nID);
    const QString prompt = pString ? QString::fromStdString(vorlix::SplitPrompt(*pString).first) : QString();
    pAction->setStatusTip(prompt.isEmpty() ? QStringLiteral(" ") : prompt);
    QObject::connect(pAction, &QAction::triggered, pAction, [pFrame, nID] {
        pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    });
    return pAction;
}

UINT CommandIdOf(const QAction* pAction) { return pAction->property(kCommandProperty).toUInt(); }

void MarkGenerated(QAction* pAction) { pAction->setProperty(kGeneratedProperty, true); }

void UpdateMenuItems(CFrameWnd* pFrame, QMenu* pMenu) {
    for (QAction* pAction : pMenu->actions())
        if (pAction->property(kGeneratedProperty).toBool())
            delete pAction;
    const QList<QAction*> actions = pMenu->actions();
    UINT nIndex = 0;
    for (QAction* pAction : actions) {
        const UINT nID = CommandIdOf(pAction);
        if (nID != 0 && !pAction->menu()) {
            CMenuCmdUI state(pFrame, pMenu, pAction);
            state.m_nID = nID;
            state.m_nIndex = nIndex;
            state.m_nIndexMax = static_cast<UINT>(actions.size());
            state.DoUpdate(pFrame, TRUE);
        }
        ++nIndex;
    }
}

QMainWindow* MainWindowOf(const CWnd* pFrame) { return qobject_cast<QMainWindow*>(WidgetOf(pFrame)); }

void AddBand(QMainWindow* pWindow, QToolBar* pBand, bool bNewRow) {
    pBand->setMovable(false);
    pBand->setFloatable(false);
    pBand->setAllowedAreas(Qt::TopToolBarArea);
    if (bNewRow)
        pWindow->addToolBarBreak(Qt::TopToolBarArea);
    pWindow->addToolBar(Qt::TopToolBarArea, pBand);
}

} // namespace vorlix::internal

// ---------------------------------------------------------------------------------------------

struct CFrameWnd::Private {
    QPointer<QTimer> idleTimer;
};

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_COMMAND_EX_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF);

CFrameWnd::CFrameWnd() : m_pPrivate(new Private) {}

CFrameWnd::~CFrameWnd() {
    for (CControlBar* pBar : m_listControlBars)
        pBar->m_pDockSite = nullptr;
    if (m_pViewActive)
        m_pViewActive->m_pFrameActive = nullptr;
    delete m_pPrivate;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = vorlix::internal::MakeCreateStruct(lpszClassName, lpszWindowName, dwStyle, rect,
                                                         pParentWnd, pContext, dwExStyle);
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    m_dwStyle = static_cast<DWORD>(cs.style);
    if (lpszWindowName && m_strTitle.IsEmpty())
        m_strTitle = lpszWindowName;

    auto* pWidget = new FrameWidget(WidgetOf(pParentWnd));
    // An owned frame stays above its owner and goes with it. X11 keeps only a dialog's or a
    // tool's kind of window above its owner, so it is a dialog with the buttons of a window.
    if (pParentWnd)
        pWidget->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    if (cs.dwExStyle & WS_EX_TOOLWINDOW)
        pWidget->setWindowFlag(Qt::Tool);
    if (rect.left == rectDefault.left && rect.right == rectDefault.right) {
        // As the desktop places a window of its own choice: three quarters of the screen's free
        // area, at least 800 x 600 where the screen has room for that.
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        const QSize avail = pScreen ? pScreen->availableGeometry().size() : QSize(800, 600);
        pWidget->resize((avail * 3 / 4).expandedTo(QSize(800, 600)).boundedTo(avail.expandedTo(QSize(1, 1))));
    } else {
        // The rectangle is the whole window, frame included: its corner places the frame, and
        // the frame that the platform reports once the window exists comes off the size. (A
        // window manager that frames the window only when it shows, as on X11, adds its frame
        // around the size.)
        pWidget->winId();
        const QMargins frame = pWidget->windowHandle() ? pWidget->windowHandle()->frameMargins() : QMargins();
        pWidget->move(cs.x, cs.y);
        pWidget->resize(std::max(cs.cx - frame.left() - frame.right(), 1),
                        std::max(cs.cy - frame.top() - frame.bottom(), 1));
    }
    // The client area scrolls over whatever GetDC drew, also beyond the window's size.
    auto* pArea = new QScrollArea(pWidget);
    pArea->setFrameShape(QFrame::NoFrame);
    pArea->setWidgetResizable(true);
    QWidget* pClient = CreateClientWidget(this, nullptr);
    pArea->setWidget(pClient);
    pWidget->setCentralWidget(pArea);
    AttachWidget(this, pWidget);
    SetClientWidget(this, pClient);
    SetScrollsDrawing(this, true);
    pWidget->setWindowTitle(ToQt(m_strTitle));

    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();  // runs PostNcDestroy, which deletes this
        return FALSE;
    }
    m_pPrivate->idleTimer = new QTimer(pWidget);
    QObject::connect(m_pPrivate->idleTimer, &QTimer::timeout, pWidget, [this] { OnIdleUpdateCmdUI(); });
    m_pPrivate->idleTimer->start(kIdleUpdateMs);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    if (CString strDoc; strDoc.LoadString(nIDResource)) {
        const int nl = strDoc.Find('\n');
        m_strTitle = nl < 0 ? strDoc : strDoc.Left(nl);
    }
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;  // this object is gone
    QMainWindow* pWindow = MainWindowOf(this);
    if (const auto* pMenu = vorlix::FindMenu(nIDResource))
        BuildMenu(this, pWindow->menuBar(), *pMenu);
    if (const auto* pAccel = vorlix::FindAccelerators(nIDResource))
        new AcceleratorFilter(this, pWindow, *pAccel);
    if (const char* const* xpm = vorlix::FindIconXpm(nIDResource)) {
        // Whole-pixel copies for screens of higher density, so that the icon stays sharp.
        const QPixmap pixmap(xpm);
        QIcon icon(pixmap);
        for (int nScale : {2, 3, 4})
            icon.addPixmap(pixmap.scaled(pixmap.size() * nScale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pWindow->setWindowIcon(icon);
    }
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* pContext = static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr);
    return OnCreateClient(lpcs, pContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CView*>(pObject);
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;  // a view that failed has deleted itself
    // The view becomes the frame's client area.
    MainWindowOf(this)->setCentralWidget(WidgetOf(pView));
    SetClientWidget(this, nullptr);
    SetScrollsDrawing(this, false);
    SetActiveView(pView);
    return pView;
}

void CFrameWnd::OnDestroy() {}

void CFrameWnd::OnClose() {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc && !pDoc->CanCloseFrame(this))
        return;
    if (pDoc) {
        pDoc->OnCloseDocument();  // destroys this frame
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        pApp->PostQuit();
    }
    delete this;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL) {
    if (m_pViewActive)
        m_pViewActive->m_pFrameActive = nullptr;
    m_pViewActive = pViewNew;
    if (pViewNew)
        pViewNew->m_pFrameActive = this;
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (!m_pViewActive && pDoc && !pDoc->GetViews().empty())
        SetActiveView(pDoc->GetViews().front());
    if (pDoc)
        for (CView* pView : std::vector<CView*>(pDoc->GetViews()))
            pView->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    QWidget* pWidget = WidgetOf(this);
    if (!pWidget)
        return;
    CString title = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && pDoc)
        title = pDoc->GetTitle() + " - " + m_strTitle;
    pWidget->setWindowTitle(ToQt(title));
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view (which passes on to its document) first, then this frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (QWidget* pWidget = WidgetOf(this); pWidget && pWidget->layout()) {
        pWidget->layout()->invalidate();
        pWidget->layout()->activate();
    }
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
    pBar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    std::erase(m_listControlBars, pBar);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->GetSafeHwnd() && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    QWidget* pWidget = WidgetOf(pBar);
    if (!pWidget)
        return;
    // A bar inside a rebar band shows and hides with its band.
    if (auto* pBand = qobject_cast<QToolBar*>(pWidget->parentWidget()); pBand && !qobject_cast<QToolBar*>(pWidget))
        pWidget = pBand;
    pWidget->setVisible(bShow != FALSE);
    RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    if (CControlBar* pBar = GetControlBar(pCmdUI->m_nID)) {
        pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
        pCmdUI->Enable(TRUE);
        return;
    }
    pCmdUI->ContinueRouting();
}

namespace {

// The lock keys' lights as the X server reports them (bit 0 caps, 1 num, 2 scroll lock), or -1
// where the display server cannot tell (Wayland, offscreen). Xlib is the one the xcb platform
// plugin has loaded already; nothing is linked for it.
int LockIndicatorState() {
#if QT_CONFIG(xcb)
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return -1;
    using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
    static const auto pfn = [] {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<GetIndicatorState>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
    }();
    constexpr unsigned int kUseCoreKeyboard = 0x0100;
    unsigned int state = 0;
    if (!pfn || pfn(x11->display(), kUseCoreKeyboard, &state) != 0)
        return -1;
    return static_cast<int>(state & 7u);
#else
    return -1;
#endif
}

} // namespace

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    // A pane shows its text while its lock is on; blank when the state cannot be had.
    const int nState = LockIndicatorState();
    const int nBit = pCmdUI->m_nID == ID_INDICATOR_CAPS ? 1 : pCmdUI->m_nID == ID_INDICATOR_NUM ? 2 : 4;
    pCmdUI->Enable(nState >= 0 && (nState & nBit) != 0);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    if (auto* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        pBar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    if (nID == 0 || nID == AFX_IDS_IDLEMESSAGE) {
        text.LoadString(AFX_IDS_IDLEMESSAGE);
    } else if (const std::string* p = vorlix::FindString(nID)) {
        text = vorlix::SplitPrompt(*p).first;
    }
    SetMessageText(text);
}

void CFrameWnd::SetCommandPrompt(UINT nID, LPCTSTR lpszPrompt) {
    const std::string* pString = vorlix::FindString(nID);
    const std::string strTip = pString ? vorlix::SplitPrompt(*pString).second : std::string();
    const std::string strPrompt = lpszPrompt ? lpszPrompt : "";
    AfxRegisterString(nID, strTip.empty() ? strPrompt : strPrompt + "\n" + strTip);
    QWidget* pWidget = WidgetOf(this);
    if (!pWidget)
        return;
    const QString prompt = QString::fromStdString(strPrompt);
    // The menus' items (a blank prompt keeps the message pane from going empty, as at creation).
    for (QAction* pAction : pWidget->findChildren<QAction*>())
        if (CommandIdOf(pAction) == nID)
            pAction->setStatusTip(prompt.isEmpty() ? QStringLiteral(" ") : prompt);
    // The bars' buttons that show prompts (CBRS_FLYBY).
    for (QWidget* pControl : pWidget->findChildren<QWidget*>()) {
        const CWnd* pWnd = WndOf(pControl);
        if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(nID) && !pControl->statusTip().isEmpty())
            pControl->setStatusTip(prompt);
    }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    for (CControlBar* pBar : std::vector<CControlBar*>(m_listControlBars))
        if (pBar->GetSafeHwnd())
            pBar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::OnDropFiles(const CString* pFiles, int nCount) {
    if (QWidget* pWidget = WidgetOf(this))
        pWidget->activateWindow();
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < nCount && pApp; ++i)
        pApp->OpenDocumentFile(pFiles[i]);
}

// Defined here, where CFrameWnd is complete.
CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsFrameWnd())
            return static_cast<CFrameWnd*>(p);
    return nullptr;
}
