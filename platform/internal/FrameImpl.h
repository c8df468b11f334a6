#pragma once
// Private to the layer and its tests: the Qt side of frames, menus, bars and printing.

#include "platform/CmdTarget.h"
#include "platform/FrameWnd.h"

#include <QMainWindow>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;

namespace vorlix::internal {

// The widget of a CFrameWnd. Closing it posts WM_CLOSE to the frame; files dropped on it reach
// the frame as WM_DROPFILES when the frame accepts files. A right click on its bars offers no menu
// (Qt's would list the bands, untitled, to hide them for good).
class FrameWidget : public QMainWindow {
public:
    using QMainWindow::QMainWindow;
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Escape closes a frame of the application's other than its main window, as it closes a
    // dialog.
    void keyPressEvent(QKeyEvent* event) override;
};

// The state of one menu item.
class CMenuCmdUI : public CCmdUI {
public:
    CMenuCmdUI(CFrameWnd* pFrame, QMenu* pMenu, QAction* pAction)
        : m_pFrame(pFrame), m_pMenu(pMenu), m_pAction(pAction) {}
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;

    CFrameWnd* m_pFrame;
    QMenu* m_pMenu;
    QAction* m_pAction;
};

// An action that posts WM_COMMAND nID to the frame when triggered (posted, so that a command
// that destroys the frame never runs inside the menu's or button's own event handling). Its
// status tip is the prompt of string nID (a blank when there is none, so the pane goes empty).
QAction* CreateCommandAction(CFrameWnd* pFrame, QObject* pParent, UINT nID, const QString& text);
UINT CommandIdOf(const QAction* pAction);
// Marks an action as made by an update handler (recent files); it is removed before the next
// update of its menu.
void MarkGenerated(QAction* pAction);

// Runs the enabling rule over a menu's items (what opening the popup does).
void UpdateMenuItems(CFrameWnd* pFrame, QMenu* pMenu);

QMainWindow* MainWindowOf(const CWnd* pFrame);
// Puts a band (a tool bar row) across the top of the frame's window, below the bands there are:
// it can be neither dragged nor floated, so the bands stay at the top in the order they came.
void AddBand(QMainWindow* pWindow, QToolBar* pBand, bool bNewRow);
// The command that is running now (WM_COMMAND being dispatched), 0 outside one.
UINT CurrentCommandID();

// Where printing goes without asking: a PDF file or a named printer (from the command line, or
// set by tests). Empty strings: ask with the print dialog.
void SetPrintTarget(const QString& pdfFile, const QString& printerName);
QString PrintTargetPdf();
QString PrintTargetPrinter();
// The printer used by later prints (empty: the default).
void SetSetupPrinter(const QString& printerName);
// The page chosen in File > Printer setup (paper, orientation, margins), used by later prints
// and the print preview; none: the printer's own default.
void SetPageSetup(const std::optional<QPageLayout>& layout);
std::optional<QPageLayout> PageSetup();
// Shows the page setup dialog (QPageSetupDialog) over pParent; true when the user chose a page.
bool RunPageSetup(QWidget* pParent);
// The page setup dialog's seam: when set, it answers in place of the dialog: it gets the page
// as it is and returns true with the page chosen, false for cancel. Empty: the dialog again.
void SetPageSetupHook(std::function<bool(QPageLayout&)> hook);
// What went wrong in the last print that had nobody to ask (a print target set without a
// dialog, as the command line does): "file: reason", or empty. Taking it clears it.
QString TakePrintError();

// The modal box that AfxWinMain installs as the AfxMessageBox handler.
int GuiMessageBox(const std::string& text, UINT nType);
// Loads Qt's German translations for the platform's own dialogs and buttons (once); FALSE if
// they are missing.
bool InstallGermanTranslations();
// What AfxWinMain does as soon as its QApplication exists (the layer's tests start the same way):
// the C library formats and reads numbers in the C locale whatever the desktop's locale (Qt has
// just taken every category from the environment), and the German translations are loaded.
void PrepareApplication();

// The print preview dialog's seam: when set, called with the dialog once it is open instead of
// waiting for the user (tests close it from here).
void SetPreviewHook(std::function<void(QWidget*)> hook);

} // namespace vorlix::internal
