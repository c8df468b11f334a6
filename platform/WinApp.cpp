#include "platform/WinApp.h"

#include "platform/AfxRes.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/Wnd.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Trace.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

using namespace vorlix::internal;

namespace {

CWinApp* g_pApp = nullptr;

const char* const kRecentGroup = "Recent File List";
const char* const kSettingsGroup = "Settings";

} // namespace

// The modal box of AfxMessageBox: titled with the application's name, the icon the flags ask
// for (exclamation when they ask for none), German buttons through Qt's translations.
int vorlix::internal::GuiMessageBox(const std::string& text, UINT nType) {
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (nType & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: icon = (nType & MB_TYPEMASK) == MB_YESNO || (nType & MB_TYPEMASK) == MB_YESNOCANCEL
                        ? QMessageBox::Question
                        : QMessageBox::Warning;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    default: break;
    }
    // Over the window the user works in: a modal box or dialog, else the application's active
    // window (a modeless dialog, a matrix window), else the main window.
    QWidget* pParent = QApplication::activeModalWidget();
    if (!pParent)
        pParent = QApplication::activeWindow();
    if (!pParent && g_pApp && g_pApp->m_pMainWnd)
        pParent = WidgetOf(g_pApp->m_pMainWnd);
    QMessageBox box(icon, ToQt(AfxGetAppName()), QString::fromStdString(text), buttons, pParent);
    // A command's wait cursor must not hide the pointer's normal shape over its box.
    const bool bWaiting = QApplication::overrideCursor() != nullptr;
    if (bWaiting)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int nButton = box.exec();
    if (bWaiting)
        QApplication::restoreOverrideCursor();
    switch (nButton) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

bool vorlix::internal::InstallGermanTranslations() {
    // Once per application: a second call finds the translator it installed.
    if (qApp->findChild<QTranslator*>(QStringLiteral("vorlixGerman"), Qt::FindDirectChildrenOnly))
        return true;
    // Owned by the application object, so it lives as long as the translations are in use.
    auto* pTranslator = new QTranslator(qApp);
    pTranslator->setObjectName(QStringLiteral("vorlixGerman"));
    if (!pTranslator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete pTranslator;
        return false;
    }
    QApplication::installTranslator(pTranslator);
    return true;
}

void vorlix::internal::PrepareApplication() {
    // QApplication has just set every locale category from the environment. The C library's
    // number formatting and reading (printf, strtod, also in the shell) keep the decimal point
    // whatever the desktop's locale; character set, collation and messages stay the desktop's.
    std::setlocale(LC_NUMERIC, "C");
    // The platform's own dialogs and buttons speak German, like the rest of the program.
    InstallGermanTranslations();
}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
CString AfxGetToolkitVersion() { return CString("Qt ") + qVersion(); }

namespace {

constexpr const char* g_pszPlacesGroup = "Windows";
constexpr int g_nCascadeStep = 32;

// The rectangle moved and shrunk to lie within the area.
QRect WithinArea(QRect rc, const QRect& area) {
    rc.setSize(rc.size().boundedTo(area.size()));
    rc.moveLeft(std::clamp(rc.left(), area.left(), area.right() - rc.width() + 1));
    rc.moveTop(std::clamp(rc.top(), area.top(), area.bottom() - rc.height() + 1));
    return rc;
}

// Remembers the window's place in the profile whenever it is hidden or closed.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* pWindow, QString name) : QObject(pWindow), m_pWindow(pWindow), m_name(std::move(name)) {
        pWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        // Hide comes once the window is hidden, Close while it still shows: its geometry holds.
        if ((pEvent->type() == QEvent::Hide || pEvent->type() == QEvent::Close) && AfxGetApp()) {
            const QRect rc = m_pWindow->geometry();
            AfxGetApp()->WriteProfileString(g_pszPlacesGroup, FromQt(m_name),
                                            FromQt(QStringLiteral("%1,%2,%3,%4")
                                                       .arg(rc.x())
                                                       .arg(rc.y())
                                                       .arg(rc.width())
                                                       .arg(rc.height())));
        }
        return false;
    }

private:
    QWidget* m_pWindow;
    QString m_name;
};

} // namespace

namespace {

// The main window's view (its central widget) and the part of it that shows the picture, in
// screen coordinates: a scroll view shows its picture from the top left of its scroll size, less
// what is scrolled away; any other view is all picture.
void ViewAndPicture(QWidget* pMain, QRect& view, QRect& picture) {
    // Laid out now, should the bars have changed since (a pending layout would move it).
    if (pMain->layout())
        pMain->layout()->activate();
    const auto* pMainWindow = qobject_cast<const QMainWindow*>(pMain);
    QWidget* pCentral = pMainWindow && pMainWindow->centralWidget() ? pMainWindow->centralWidget() : pMain;
    view = QRect(pCentral->mapToGlobal(QPoint(0, 0)), pCentral->size());
    picture = view;
    auto* pScroll = dynamic_cast<CScrollView*>(WndOf(pCentral));
    auto* pArea = qobject_cast<QAbstractScrollArea*>(pCentral);
    if (!pScroll || !pArea)
        return;
    const CSize total = pScroll->GetTotalSize();
    const CPoint scroll = pScroll->GetScrollPosition();
    const QRect viewport(pArea->viewport()->mapToGlobal(QPoint(0, 0)), pArea->viewport()->size());
    const QRect shown = QRect(viewport.topLeft() - QPoint(scroll.x, scroll.y), QSize(total.cx, total.cy)) & viewport;
    if (!shown.isEmpty())
        picture = shown;
}

// Whether a window's frame lies in the column at the right edge of the area.
bool AtRightEdge(const QRect& outer, const QRect& area) { return outer.right() >= area.right() - 1; }

} // namespace

void AfxPlaceWindow(CWnd* pWnd, LPCTSTR lpszName, BOOL bRememberSize) {
    QWidget* pWindow = WidgetOf(pWnd);
    if (!pWindow || !lpszName)
        return;
    pWindow = pWindow->window();
    const QString name = ToQt(lpszName);
    QWidget* pMain = AfxGetMainWnd() ? WidgetOf(AfxGetMainWnd()) : nullptr;
    QScreen* pScreen = pMain ? pMain->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect area = pScreen->availableGeometry();
    pWindow->winId(); // the platform reports the frame once the window exists
    QMargins frame = pWindow->windowHandle() ? pWindow->windowHandle()->frameMargins() : QMargins();
    // A window manager that frames a window only once it shows (X11) reports no frame yet: the
    // main window's frame is the best guess.
    if (frame.isNull() && pMain && pMain->windowHandle())
        frame = pMain->windowHandle()->frameMargins();
    QRect rc(pWindow->pos(), pWindow->size());
    const bool bResizable = pWindow->minimumSize() != pWindow->maximumSize();

    // Where it was: the client rectangle as last remembered.
    const QStringList saved =
        AfxGetApp() ? ToQt(AfxGetApp()->GetProfileString(g_pszPlacesGroup, lpszName)).split(',') : QStringList();
    bool bPlaced = false;
    if (saved.size() == 4) {
        bool bOk[4] = {};
        const QRect was(saved[0].toInt(&bOk[0]), saved[1].toInt(&bOk[1]), saved[2].toInt(&bOk[2]),
                        saved[3].toInt(&bOk[3]));
        if (bOk[0] && bOk[1] && bOk[2] && bOk[3] && was.intersects(area)) {
            // A window of a fixed size keeps its size; the others take the remembered one.
            rc = QRect(was.topLeft(), !bResizable || !bRememberSize ? rc.size() : was.size());
            bPlaced = true;
        }
    }
    const QPoint step(g_nCascadeStep, g_nCascadeStep);
    // Placed at the right edge, stacked or stepped there already.
    bool bStacked = false;
    if (!bPlaced && pMain) {
        const QRect main = pMain->frameGeometry();
        const QSize outer = rc.size().grownBy(frame);
        if (main.right() + 1 + outer.width() <= area.right() + 1) {
            rc.moveTopLeft(QPoint(main.right() + 1, main.top()) + QPoint(frame.left(), frame.top()));
        } else if (main.left() - outer.width() >= area.left()) {
            rc.moveTopLeft(QPoint(main.left() - outer.width(), main.top()) + QPoint(frame.left(), frame.top()));
        } else {
            // No room beside: at the right edge of the screen over the view, but right of the
            // middle of the picture it shows, so that the middle stays in sight, and above the
            // status bar. A window that can be resized gives up width and height for that (down
            // to its minimum); further windows stack below those already there while the view
            // has room, and step leftwards down from its top when it has none.
            QRect view;
            QRect picture;
            ViewAndPicture(pMain, view, picture);
            const int xClear = picture.center().x() + 1;
            QSize size = rc.size();
            if (bResizable) {
                const QSize room(area.right() + 1 - xClear - frame.left() - frame.right(),
                                 view.height() - frame.top() - frame.bottom());
                size = size.boundedTo(room).expandedTo(pWindow->minimumSize());
            }
            const QSize outerSize = size.grownBy(frame);
            // Windows of one name (snapshots to compare) cascade from the first.
            int yTop = view.top();
            bool bSameShown = false;
            for (QWidget* pOther : QApplication::topLevelWidgets()) {
                const QRect other = pOther->frameGeometry();
                const QVariant place = pOther->property("vorlixPlace");
                if (pOther == pWindow || !pOther->isVisible() || !place.isValid())
                    continue;
                bSameShown = bSameShown || place.toString() == name;
                if (AtRightEdge(other, area) && other.bottom() >= yTop && other.top() <= view.bottom())
                    yTop = std::max(yTop, other.bottom() + 1);
            }
            bStacked = !bSameShown && yTop + outerSize.height() <= view.bottom() + 1;
            if (!bStacked)
                yTop = view.top();
            rc = QRect(QPoint(area.right() + 1 - outerSize.width() + frame.left(), yTop + frame.top()), size);
            if (!bStacked) {
                // A step left and down for each window shown; one that can be resized gives up
                // width and height instead of covering the middle or the status bar.
                int nShown = 0;
                for (QWidget* pOther : QApplication::topLevelWidgets())
                    if (pOther != pWindow && pOther->isVisible() && pOther->property("vorlixPlace").isValid())
                        ++nShown;
                rc.translate(QPoint(-g_nCascadeStep, g_nCascadeStep) * nShown);
                if (bResizable) {
                    rc.setLeft(std::max(rc.left(), xClear + frame.left()));
                    rc.setBottom(std::min(rc.bottom(), view.bottom() - frame.bottom()));
                    rc.setSize(rc.size().expandedTo(pWindow->minimumSize()));
                }
                bStacked = true;
            }
        }
    }
    // A step further for each window already shown there (at a remembered place, each of this
    // name), so that none hides another.
    if (!bStacked) {
        int nShown = 0;
        for (QWidget* pOther : QApplication::topLevelWidgets()) {
            const QVariant place = pOther->property("vorlixPlace");
            if (pOther != pWindow && pOther->isVisible() && place.isValid() && (!bPlaced || place.toString() == name))
                ++nShown;
        }
        rc.translate(step * nShown);
    }
    // A window that can be resized gives up some of its size before it leaves the area.
    if (bResizable) {
        const QSize room(area.right() - frame.right() - rc.left() + 1, area.bottom() - frame.bottom() - rc.top() + 1);
        rc.setSize(rc.size().boundedTo(room.expandedTo(rc.size() / 2)).expandedTo(pWindow->minimumSize()));
    }
    // Within the area, frame included.
    const QRect outer = WithinArea(rc.adjusted(-frame.left(), -frame.top(), frame.right(), frame.bottom()), area);
    rc = outer.adjusted(frame.left(), frame.top(), -frame.right(), -frame.bottom());
    if (bResizable)
        pWindow->resize(rc.size());
    pWindow->move(rc.topLeft() - QPoint(frame.left(), frame.top()));
    if (pWindow->property("vorlixPlace").toString() != name) {
        pWindow->setProperty("vorlixPlace", name);
        new PlaceKeeper(pWindow, name);
    }
}

void AfxPostCall(std::function<void()> fn) {
    if (QCoreApplication* pApp = QCoreApplication::instance())
        QMetaObject::invokeMethod(pApp, std::move(fn), Qt::QueuedConnection);
}
LPCTSTR AfxGetAppName() { return g_pApp && g_pApp->m_pszAppName ? g_pApp->m_pszAppName : ""; }

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    g_pApp = this;
}

CWinApp::~CWinApp() {
    m_templates.clear();
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        m_bRunning = TRUE;
        QApplication::exec();
        m_bRunning = FALSE;
    }
    return ExitInstance();
}

void CWinApp::PostQuit() {
    // Outside the loop, asking Qt to quit would make every later nested loop (a modal box, a
    // dialog) return at once.
    if (m_bRunning)
        QCoreApplication::exit(0);
}

int CWinApp::ExitInstance() {
    if (m_bProfileLoaded)
        SaveStdProfileSettings();
    return m_nExitCode;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_pszAppName;
}

namespace {

QString ProfilePath(const CWinApp* pApp, LPCTSTR lpszKey) {
    const QString app = ToQt(pApp->m_pszAppName);
    const QString org = lpszKey ? ToQt(lpszKey) : app;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + org + '/' + app +
           QStringLiteral(".ini");
}

// Whether the path is missing or a regular file (a link to one included): anything else, such as
// a FIFO, would block or fail the reading.
bool UsableProfile(const QString& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
    return status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular;
}

// Only the one file: the toolkit's fallbacks (a file per organisation, the system's) stay unread.
std::unique_ptr<QSettings> OpenProfile(const CWinApp* pApp) {
    const QString path = ProfilePath(pApp, pApp->m_pszRegistryKey);
    if (UsableProfile(path))
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    static bool s_bSaid = false;
    if (!s_bSaid) {
        s_bSaid = true;
        std::fprintf(stderr, "%s: %s ist keine gewöhnliche Datei; es gelten die Standardeinstellungen, und nichts wird "
                             "gespeichert.\n",
                     AfxGetAppName(), path.toLocal8Bit().constData());
    }
    // Reads nothing and cannot be written.
    return std::make_unique<QSettings>(QStringLiteral("/dev/null"), QSettings::IniFormat);
}

} // namespace

CString CWinApp::GetProfilePath() const { return FromQt(ProfilePath(this, m_pszRegistryKey)); }

void CWinApp::AdoptProfile(LPCTSTR lpszFormerRegistryKey) {
    const QString path = ProfilePath(this, m_pszRegistryKey);
    const QString former = ProfilePath(this, lpszFormerRegistryKey);
    std::error_code ec;
    if (std::filesystem::exists(QFile::encodeName(path).toStdString(), ec) || ec ||
        std::filesystem::status(QFile::encodeName(former).toStdString(), ec).type() !=
            std::filesystem::file_type::regular)
        return;
    QDir().mkpath(QFileInfo(path).path());
    QFile::copy(former, path);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = std::min<UINT>(nMaxMRU, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1);
    m_recentFiles.clear();
    auto settings = OpenProfile(this);
    settings->beginGroup(kRecentGroup);
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const QString path = settings->value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_recentFiles.push_back(FromQt(path));
    }
    settings->endGroup();
    m_nNumPreviewPages = settings->value(QStringLiteral("%1/PreviewPages").arg(kSettingsGroup), 0).toInt();
    m_bProfileLoaded = TRUE;
}

void CWinApp::SaveStdProfileSettings() {
    auto settings = OpenProfile(this);
    settings->beginGroup(kRecentGroup);
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_recentFiles.size())
            settings->setValue(key, ToQt(m_recentFiles[i - 1]));
        else
            settings->remove(key);
    }
    settings->endGroup();
    settings->setValue(QStringLiteral("%1/PreviewPages").arg(kSettingsGroup), m_nNumPreviewPages);
    settings->sync();
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    auto settings = OpenProfile(this);
    return FromQt(settings->value(ToQt(lpszSection) + '/' + ToQt(lpszEntry), ToQt(lpszDefault)).toString());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    auto settings = OpenProfile(this);
    settings->setValue(ToQt(lpszSection) + '/' + ToQt(lpszEntry), ToQt(lpszValue));
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

void CWinApp::CloseAllDocuments() {
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->DestroyWindow();
    m_templates.clear();
    // Frames still open (a matrix window made with new and Create) go with the application;
    // a frame deletes itself once its window is destroyed.
    if (!qApp)
        return;
    std::vector<QPointer<QWidget>> frames;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (CWnd* pWnd = WndOf(pWidget); pWnd && pWnd->IsFrameWnd())
            frames.emplace_back(pWidget);
    for (const QPointer<QWidget>& pWidget : frames)
        if (CWnd* pWnd = pWidget ? WndOf(pWidget) : nullptr)
            pWnd->DestroyWindow();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    rCmdInfo.m_strFileName.Empty();
    rCmdInfo.m_strPrinterName.Empty();
    rCmdInfo.m_strPdfName.Empty();
    rCmdInfo.m_strError.Empty();
    rCmdInfo.m_bShowUsage = TRUE;
    std::vector<CString> args;
    for (int i = 1; i < m_argc && m_argv; ++i)
        args.emplace_back(m_argv[i]);
    const auto need = [&](std::size_t n, const char* option) {
        if (args.size() >= n)
            return true;
        rCmdInfo.m_strError.Format("%s: zu wenige Argumente", option);
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
        return false;
    };
    if (args.empty()) {
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    } else if (args[0] == "--print") {
        if (need(2, "--print")) {
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FilePrint;
            rCmdInfo.m_strFileName = args[1];
        }
    } else if (args[0] == "--print-to") {
        if (need(3, "--print-to")) {
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FilePrintTo;
            rCmdInfo.m_strPrinterName = args[1];
            rCmdInfo.m_strFileName = args[2];
        }
    } else if (args[0] == "--print-to-pdf") {
        if (need(3, "--print-to-pdf") && args[1].IsEmpty()) {
            // An empty name would send the printout to the default printer.
            rCmdInfo.m_strError = "--print-to-pdf: Der Name der PDF-Datei ist leer";
            rCmdInfo.m_bShowUsage = FALSE;
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
        } else if (rCmdInfo.m_strError.IsEmpty()) {
            rCmdInfo.m_nShellCommand = CCommandLineInfo::FilePrintTo;
            rCmdInfo.m_strPdfName = args[1];
            rCmdInfo.m_strFileName = args[2];
        }
    } else if (args[0].GetLength() > 1 && args[0].GetAt(0) == '-' && args[0] != "--") {
        rCmdInfo.m_strError.Format("Unbekannte Option: %s", static_cast<LPCTSTR>(args[0]));
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    } else {
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        rCmdInfo.m_strFileName = args[0] == "--" && args.size() > 1 ? args[1] : args[0];
    }
    const std::size_t nUsed = rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrint     ? 2
                              : rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo ? 3
                              : rCmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen    ? (args[0] == "--" ? 2 : 1)
                                                                                          : args.size();
    if (rCmdInfo.m_strError.IsEmpty() && args.size() > nUsed) {
        rCmdInfo.m_strError = "Zu viele Argumente";
        rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    if (!rCmdInfo.m_strError.IsEmpty()) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), static_cast<LPCTSTR>(rCmdInfo.m_strError));
        if (rCmdInfo.m_bShowUsage)
            std::fprintf(stderr, "Aufruf: %s [DATEI] | --print DATEI | --print-to DRUCKER DATEI | "
                                 "--print-to-pdf AUSGABE.pdf DATEI\n",
                         AfxGetAppName());
        m_nExitCode = 2;
        return FALSE;
    }
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        if (!m_pMainWnd) {
            m_nExitCode = 1;
            return FALSE;
        }
        return TRUE;
    case CCommandLineInfo::FileOpen:
        // The document has said why the file did not open; the program stays, with an empty
        // window, as if it had been started without a file.
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            OnFileNew();
        if (!m_pMainWnd) {
            m_nExitCode = 1;
            return FALSE;
        }
        return TRUE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        SetPrintTarget(ToQt(rCmdInfo.m_strPdfName), ToQt(rCmdInfo.m_strPrinterName));
        // Printed without ever showing the window, and without a box: nobody may be there to
        // close it. What a box would say is one line on stderr: its lines joined, without the
        // empty ones and the file's name, which leads the line already.
        const CString strFile = rCmdInfo.m_strFileName;
        const MessageBoxHandler previous = AfxSetMessageBoxHandler([strFile](const std::string& text, UINT) {
            std::string strLine;
            for (std::size_t nAt = 0; nAt <= text.size();) {
                const std::size_t nEnd = std::min(text.find('\n', nAt), text.size());
                const std::string strPart = text.substr(nAt, nEnd - nAt);
                if (!strPart.empty() && strPart != strFile.GetString())
                    strLine += (strLine.empty() ? "" : ": ") + strPart;
                nAt = nEnd + 1;
            }
            std::fprintf(stderr, "%s: %s: %s\n", AfxGetAppName(), strFile.GetString(), strLine.c_str());
            return IDOK;
        });
        TakePrintError();
        if (m_templates.empty() || !m_templates.front()->OpenDocumentFile(rCmdInfo.m_strFileName, FALSE)) {
            m_nExitCode = 1;
            SetPrintTarget(QString(), QString());
            AfxSetMessageBoxHandler(previous);
            return FALSE;
        }
        // Printing ends the application: the answer is FALSE either way.
        m_nExitCode = 0;
        if (m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
        SetPrintTarget(QString(), QString());
        if (const QString error = TakePrintError(); !error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), error.toUtf8().constData());
            m_nExitCode = 1;
        }
        if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
            m_pMainWnd->DestroyWindow();
        AfxSetMessageBoxHandler(previous);
        return FALSE;
    }
    default:
        return TRUE;
    }
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_nMaxMRU == 0 || !lpszPathName || !*lpszPathName)
        return;
    const CString path = FromQt(QFileInfo(ToQt(lpszPathName)).absoluteFilePath());
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

namespace {
PromptFileNameHook g_promptHook;
}

PromptFileNameHook AfxSetPromptFileNameHook(PromptFileNameHook hook) {
    return std::exchange(g_promptHook, std::move(hook));
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate, LPCTSTR lpszFilter) {
    if (g_promptHook)
        return g_promptHook(fileName, bOpenFileDialog);
    if (!pTemplate && !m_templates.empty())
        pTemplate = m_templates.front().get();
    CString title;
    title.LoadString(nIDSTitle);
    // Each filter as "Name (*.a *.b)", and the extensions for the default suffix.
    QStringList filters;
    QStringList extensions;
    const auto addFilter = [&](const QString& name, const QStringList& patterns) {
        filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(' '));
        for (const QString& pattern : patterns)
            if (pattern.startsWith(QStringLiteral("*.")))
                extensions << pattern.mid(2);
    };
    if (lpszFilter && *lpszFilter) {
        const QStringList parts = ToQt(lpszFilter).split('|', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            addFilter(parts[i], parts[i + 1].split(';', Qt::SkipEmptyParts));
    } else {
        CString name, ext;
        if (pTemplate && pTemplate->GetDocString(name, CDocTemplate::filterName) &&
            pTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
            // The template's type first; its patterns come from filterExt (".bmp" or ".bmp;.png").
            QStringList patterns;
            for (const QString& e : ToQt(ext).split(';', Qt::SkipEmptyParts))
                patterns << QStringLiteral("*") + e.trimmed();
            addFilter(ToQt(name), patterns);
        }
        CString all;
        all.LoadString(AFX_IDS_ALLFILTER);
        // "*.*" would leave out the files without a dot in their names: every file matches "*".
        QString label = ToQt(all);
        label.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
        filters << (label.endsWith(QStringLiteral("(*)")) ? label : label + QStringLiteral(" (*)"));
    }
    QFileDialog dialog(m_pMainWnd ? WidgetOf(m_pMainWnd) : nullptr, ToQt(title));
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!bOpenFileDialog && !(lFlags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString proposed = ToQt(fileName);
    // An open dialog starts where the file opened last lies, however it was opened (command line,
    // recent list, drop, dialog); else, as a save dialog, in the folder last chosen in a dialog.
    QString lastFolder = m_bProfileLoaded ? ToQt(GetProfileString(kSettingsGroup, "LastFolder")) : QString();
    if (bOpenFileDialog && !m_recentFiles.empty())
        if (const QString folder = QFileInfo(ToQt(m_recentFiles.front())).absolutePath(); QFileInfo(folder).isDir())
            lastFolder = folder;
    if (!proposed.contains('/') && !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        dialog.setDirectory(lastFolder);
    if (!bOpenFileDialog) {
        if (!extensions.isEmpty())
            dialog.setDefaultSuffix(extensions.front());
        if (!fileName.IsEmpty())
            dialog.selectFile(proposed);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    fileName = FromQt(dialog.selectedFiles().front());
    if (m_bProfileLoaded)
        WriteProfileString(kSettingsGroup, "LastFolder", FromQt(QFileInfo(dialog.selectedFiles().front()).absolutePath()));
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString fileName;
    if (DoPromptFileName(fileName, AFX_IDS_OPENFILE, 0, TRUE, nullptr))
        OpenDocumentFile(fileName);
}

void CWinApp::OnFilePrintSetup() {
    // The page (paper, orientation, margins) that printing and the preview use from now on; the
    // printer itself is chosen in the print dialog.
    RunPageSetup(m_pMainWnd ? WidgetOf(m_pMainWnd) : nullptr);
}

void CWinApp::OnAppExit() {
    // Posted: the frame must not go while the menu that sent this is still handling it.
    if (m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    auto* pMenuUI = dynamic_cast<CMenuCmdUI*>(pCmdUI);
    if (!pMenuUI) {
        pCmdUI->Enable(!m_recentFiles.empty());
        return;
    }
    QAction* pFirst = pMenuUI->m_pAction;
    // The placeholder keeps its resource text for when the list is empty again.
    if (!pFirst->property("vorlixPlaceholder").isValid())
        pFirst->setProperty("vorlixPlaceholder", pFirst->text());
    if (m_recentFiles.empty()) {
        pFirst->setText(pFirst->property("vorlixPlaceholder").toString());
        pFirst->setToolTip(QString());
        pCmdUI->Enable(FALSE);
        return;
    }
    QMenu* pMenu = pMenuUI->m_pMenu;
    // A long path is shortened in the middle, so that the menu keeps a sensible width and the
    // file's name shows; the whole path is the entry's tooltip.
    const QFontMetrics metrics(pMenu->font());
    const QScreen* pScreen = pMenu->screen();
    const int nMaxWidth = std::min(metrics.averageCharWidth() * 60,
                                   pScreen ? pScreen->availableGeometry().width() * 2 / 5 : 480);
    const auto label = [&](std::size_t i, const CString& path) {
        QString text = metrics.elidedText(ToQt(path), Qt::ElideMiddle, nMaxWidth);
        text.replace('&', QStringLiteral("&&"));
        return QStringLiteral("&%1 %2").arg(i + 1).arg(text);
    };
    pMenu->setToolTipsVisible(true);
    pFirst->setText(label(0, m_recentFiles[0]));
    pFirst->setToolTip(ToQt(m_recentFiles[0]));
    pCmdUI->Enable(TRUE);
    const QList<QAction*> actions = pMenu->actions();
    const qsizetype nAt = actions.indexOf(pFirst);
    QAction* pBefore = nAt + 1 < actions.size() ? actions[nAt + 1] : nullptr;
    for (std::size_t i = 1; i < m_recentFiles.size(); ++i) {
        QAction* pAction = CreateCommandAction(pMenuUI->m_pFrame, pMenu, ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                                               label(i, m_recentFiles[i]));
        pAction->setToolTip(ToQt(m_recentFiles[i]));
        // The entries after the first share its prompt unless they have their own.
        if (!vorlix::FindString(ID_FILE_MRU_FILE1 + static_cast<UINT>(i)))
            pAction->setStatusTip(pFirst->statusTip());
        MarkGenerated(pAction);
        pMenu->insertAction(pBefore, pAction);
    }
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    const std::size_t nIndex = nID - ID_FILE_MRU_FILE1;
    if (nIndex >= m_recentFiles.size())
        return FALSE;
    const CString path = m_recentFiles[nIndex];
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(path))
        std::erase(m_recentFiles, path);
    return TRUE;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    // A printout into a PDF needs no screen: where none is named (no X or Wayland display, no
    // platform chosen) it runs on the offscreen platform instead of failing to start.
    const auto unset = [](const char* pszName) {
        const char* pszValue = std::getenv(pszName);
        return pszValue == nullptr || *pszValue == '\0';
    };
    if (argc >= 2 && std::strcmp(argv[1], "--print-to-pdf") == 0 && unset("DISPLAY") && unset("WAYLAND_DISPLAY") &&
        unset("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    PrepareApplication();

    pApp->m_argc = argc;
    pApp->m_argv = argv;
    pApp->InitAppName();
    QApplication::setApplicationName(ToQt(pApp->m_pszAppName));
    MessageBoxHandler previous = AfxSetMessageBoxHandler(GuiMessageBox);

    int nCode;
    if (!pApp->InitInstance())
        nCode = pApp->ExitInstance();
    else
        nCode = pApp->Run();
    pApp->CloseAllDocuments();
    AfxSetMessageBoxHandler(previous);
    return nCode;
}

void CWinApp::InitAppName() {
    if (m_pszAppName && *m_pszAppName)
        return;
    if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE)) {
        m_strAppName = FromQt(QFileInfo(QString::fromLocal8Bit(m_argc > 0 && m_argv ? m_argv[0] : "")).baseName());
        AfxTrace("Zeichenkette %u fehlt: Anwendungsname ist \"%s\" (Ressourcen vor AfxWinMain anmelden)\n",
                 AFX_IDS_APP_TITLE, m_strAppName.GetString());
    }
    m_pszAppName = m_strAppName;
}
