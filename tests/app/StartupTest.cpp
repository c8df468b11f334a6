// Start-up, the About box, the recent-file list, printing from the command line and the order in
// which the workbench shuts down; the real program for what only main() decides.

#include "WorkbenchTest.h"

#include "app/PropDlg.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <sys/stat.h>

namespace apptest {
namespace {

TEST_F(WorkbenchTest, WithoutArgumentsAnEmptyUntitledWindow) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsWindowVisible());
    CString title;
    Frame()->GetWindowText(title);
    EXPECT_EQ(title, "Unbenannt - Vorlix");
    EXPECT_EQ(g_pFilter, nullptr);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_EQ(m_nFactorTimerMs, 200);
    CStatusBar* pStatus = static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    ASSERT_NE(pStatus, nullptr);
    // The message pane and the three lock keys, then the zoom and what the view shows.
    EXPECT_EQ(pStatus->GetCount(), 6);
    EXPECT_EQ(pStatus->GetMessageText(), "Bereit");
}

// A file named on the command line keeps its working image: the commands work at once.
TEST_F(WorkbenchTest, AFileOnTheCommandLineIsShownAndWorkedOnAtOnce) {
    const GrayImage image = NoiseImage(40, 20, 12);
    const CString path = WriteGray8(Dir(), "start.bmp", image);
    ASSERT_TRUE(Start({path.str()}));
    CString title;
    Frame()->GetWindowText(title);
    EXPECT_EQ(title, "start.bmp - Vorlix");
    EXPECT_EQ(Shown(), image.pixels);
    ASSERT_NE(g_pFilter, nullptr);
    Command(ID_INVERT);
    EXPECT_EQ(Shown(), EngineResult(path, 0.0, [](CFilterClass& f) { f.Invert(); }));
    Tick();
    EXPECT_EQ(FactorLabel(), "x0.11");
}

// A file from the command line or the file manager that cannot be opened: the box says which
// and why, and the workbench stays open with an empty window.
TEST_F(WorkbenchTest, AFileThatCannotBeLoadedLeavesAnEmptyWindowAfterOneBox) {
    const std::string strMissing = (Dir() + "/fehlt.bmp").toStdString();
    EXPECT_TRUE(Start({strMissing}));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(strMissing), std::string::npos) << m_boxes[0];
    ASSERT_NE(m_pApp->m_pMainWnd, nullptr);
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    // And it works: a file opens in it.
    ASSERT_TRUE(Open(WriteGray8(Dir(), "da.bmp", NoiseImage(5, 4, 1))));
    EXPECT_NE(g_pFilter, nullptr);
}

TEST_F(WorkbenchTest, PrintToPdfFromTheCommandLinePrintsAndEnds) {
    const CString path = WriteGray8(Dir(), "druck.bmp", NoiseImage(40, 20, 13));
    const QString pdf = Dir() + "/druck.pdf";
    EXPECT_FALSE(Start({"--print-to-pdf", pdf.toStdString(), path.str()}));
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_TRUE(m_boxes.empty());
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5).startsWith("%PDF"));
}

TEST_F(WorkbenchTest, TheAboutBoxShowsIconVersionAndOk) {
    ASSERT_TRUE(Start());
    for (int nKey : {int{Qt::Key_Return}, int{Qt::Key_Escape}, 0}) {
        bool bSeen = false;
        const DoModalHook old = AfxSetDoModalHook([&](CDialog* pDlg) {
            bSeen = true;
            QWidget* pWidget = vorlix::internal::WidgetOf(pDlg);
            EXPECT_EQ(pWidget->windowTitle(), "Info über Vorlix");
            QStringList texts;
            bool bIcon = false;
            for (QLabel* pLabel : pWidget->findChildren<QLabel*>()) {
                texts << pLabel->text();
                bIcon = bIcon || !pLabel->pixmap().isNull();
            }
            EXPECT_TRUE(texts.contains("Vorlix Version 1.0")) << texts.join('|').toStdString();
            EXPECT_TRUE(bIcon);
            auto* pOk = qobject_cast<QPushButton*>(vorlix::internal::WidgetOf(pDlg->GetDlgItem(IDOK)));
            ASSERT_NE(pOk, nullptr);
            EXPECT_EQ(pOk->text(), "OK");
            EXPECT_TRUE(pOk->isDefault());
            if (nKey) {
                QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
                QApplication::sendEvent(pOk, &press);
            } else {
                pOk->click();
            }
            EXPECT_FALSE(pDlg->IsWindowVisible()) << "closed by key " << nKey;
        });
        Command(ID_APP_ABOUT);
        AfxSetDoModalHook(old);
        EXPECT_TRUE(bSeen);
    }
}

TEST_F(WorkbenchTest, TheRecentFileListKeepsSixAndASeventhPushesTheOldestOut) {
    ASSERT_TRUE(Start());
    std::vector<CString> paths;
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "bild" + std::to_string(i) + ".bmp";
        paths.push_back(WriteGray8(Dir(), name.c_str(), NoiseImage(8, 8, static_cast<unsigned>(i))));
        ASSERT_TRUE(Open(paths.back()));
    }
    const std::vector<CString>& recent = m_pApp->GetRecentFileList();
    ASSERT_EQ(recent.size(), 6u);
    EXPECT_EQ(recent.front(), paths[6]);
    EXPECT_EQ(recent.back(), paths[1]);
    // The File menu lists them in place of "Letzte Datei", and the first one opens.
    QAction* pFirst = MenuAction(Frame(), ID_FILE_MRU_FILE1);
    ASSERT_NE(pFirst, nullptr);
    int nEntries = 0;
    for (UINT nID = ID_FILE_MRU_FILE1; nID < ID_FILE_MRU_FILE1 + 16; ++nID)
        nEntries += MenuAction(Frame(), nID) != nullptr;
    EXPECT_EQ(nEntries, 6);
    Command(ID_FILE_MRU_FILE1 + 5);
    EXPECT_EQ(Doc()->ImagePath(), paths[1]);
}

// The document and frame classes of the workbench, with a log of the shutdown's steps.
std::vector<std::string>& ShutdownLog() {
    static std::vector<std::string> log;
    return log;
}

class CLoggingDoc : public CVorlixDoc {
    DECLARE_DYNCREATE(CLoggingDoc)
public:
    ~CLoggingDoc() override { ShutdownLog().push_back("document deleted"); }
    void DeleteContents() override {
        CVorlixDoc::DeleteContents();
        ShutdownLog().push_back(std::string("DeleteContents: working image ") + (g_pFilter ? "kept" : "gone"));
    }
};
IMPLEMENT_DYNCREATE(CLoggingDoc, CVorlixDoc)

class CLoggingFrame : public CMainFrame {
    DECLARE_DYNCREATE(CLoggingFrame)
protected:
    void OnDestroy() {
        QWidget* pDialog = m_pPropDlg ? vorlix::internal::WidgetOf(m_pPropDlg) : nullptr;
        EXPECT_NE(pDialog, nullptr);
        QPointer<QWidget> dialog(pDialog);
        CMainFrame::OnDestroy();
        ShutdownLog().push_back(std::string("frame destroyed: working image ") + (g_pFilter ? "kept" : "gone") +
                                ", dialog " + (m_pPropDlg || dialog ? "kept" : "gone"));
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CLoggingFrame, CMainFrame)
BEGIN_MESSAGE_MAP(CLoggingFrame, CMainFrame)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(WorkbenchTest, ShutdownDestroysFrameThenContentsThenDocumentThenWritesTheProfile) {
    const CString path = WriteGray8(Dir(), "ende.bmp", NoiseImage(20, 20, 3));
    m_pApp = std::make_unique<CVorlixApp>();
    m_pApp->InitAppName();
    m_pApp->SetRegistryKey("Vorlix");
    m_pApp->LoadStdProfileSettings(6);
    m_pApp->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLoggingDoc),
                                                  RUNTIME_CLASS(CLoggingFrame), RUNTIME_CLASS(CVorlixView)));
    ASSERT_TRUE(Open(path));
    Frame()->KillTimer(ID_TIMER_FACTOR);
    Command(ID_SETTINGS);
    ShutdownLog().clear();

    Exit();

    // The working image is the document's: it goes with the document's contents.
    EXPECT_EQ(ShutdownLog(), (std::vector<std::string>{"frame destroyed: working image kept, dialog gone",
                                                        "DeleteContents: working image gone", "document deleted"}));
    EXPECT_TRUE(m_boxes.empty()) << "no question to save";
    QSettings profile(QString::fromUtf8(m_pApp->GetProfilePath().GetString()), QSettings::IniFormat);
    EXPECT_EQ(QFileInfo(profile.fileName()).filePath(), Dir() + "/config/Vorlix/Vorlix.ini");
    EXPECT_EQ(profile.value("Recent File List/File1").toString().toStdString(), path.str());
}

// The name comes from the string table, so message boxes are titled "Vorlix".
TEST_F(WorkbenchTest, MessageBoxesAreTitledVorlix) {
    ASSERT_TRUE(Start());
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = pBox->windowTitle();
            pBox->button(QMessageBox::Ok)->click();
        }
    });
    vorlix::internal::GuiMessageBox("LoadImage failed", MB_OK);
    EXPECT_EQ(title, "Vorlix");
}

// The real program, its settings under Dir()/xdg, on the offscreen platform unless the
// environment given says otherwise (an empty value removes the variable).
struct ProgramRun {
    int nCode = -1;
    std::string strOut;
    std::string strErr;
};
ProgramRun RunProgram(const QString& dir, const QStringList& args,
                      const std::vector<std::pair<QString, QString>>& environment = {}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir + "/xdg");
    env.insert("LC_ALL", "de_DE.UTF-8");
    for (const auto& [name, value] : environment) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(VORLIX_EXECUTABLE), args);
    ProgramRun run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        run.strErr = "did not end within a minute";
        return run;
    }
    run.nCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.strOut = program.readAllStandardOutput().toStdString();
    run.strErr = program.readAllStandardError().toStdString();
    return run;
}

// What only the program's main() decides: the name is known before the framework starts, so
// the settings file is ~/.config/Vorlix/Vorlix.ini, taking over the recent files of the first
// versions' file once; --print-to-pdf prints and ends with 0.
TEST_F(WorkbenchTest, TheProgramPrintsToPdfAndKeepsItsProfileUnderItsName) {
    const CString path = WriteGray8(Dir(), "programm.bmp", NoiseImage(30, 30, 4));
    const QString pdf = Dir() + "/programm.pdf";
    {
        QSettings former(Dir() + "/xdg/Local AppWizard-Generated Applications/Vorlix.ini", QSettings::IniFormat);
        former.setValue("Recent File List/File1", "/home/schueler/Bilder/alt.bmp");
    }
    const ProgramRun run = RunProgram(Dir(), {"--print-to-pdf", pdf, QString::fromStdString(path.str())});
    EXPECT_EQ(run.nCode, 0) << run.strErr;
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    const QString ini = Dir() + "/xdg/Vorlix/Vorlix.ini";
    ASSERT_TRUE(QFileInfo::exists(ini)) << "no " << ini.toStdString();
    QSettings profile(ini, QSettings::IniFormat);
    EXPECT_EQ(profile.value("Recent File List/File1").toString().toStdString(), path.str());
    EXPECT_EQ(profile.value("Recent File List/File2").toString(), "/home/schueler/Bilder/alt.bmp");
}

// A settings path that is no regular file would block the start (a FIFO) or fail it: the program
// says so on stderr, runs with the defaults and leaves the path as it is.
TEST_F(WorkbenchTest, ASettingsPathThatIsNoFileIsLeftAloneWithALine) {
    const CString path = WriteGray8(Dir(), "fifo.bmp", NoiseImage(20, 20, 5));
    ASSERT_TRUE(QDir().mkpath(Dir() + "/xdg/Vorlix"));
    const std::string fifo = (Dir() + "/xdg/Vorlix/Vorlix.ini").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ProgramRun run = RunProgram(Dir(), {"--print-to-pdf", Dir() + "/fifo.pdf", QString::fromStdString(path.str())});
    EXPECT_EQ(run.nCode, 0) << run.strErr;
    EXPECT_NE(run.strErr.find(fifo + " ist keine gewöhnliche Datei"), std::string::npos) << run.strErr;
    EXPECT_TRUE(QFileInfo(Dir() + "/fifo.pdf").size() > 0);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// --help and --version answer without a display (no platform that could start is left).
TEST_F(WorkbenchTest, HelpAndVersionNeedNoDisplay) {
    const std::vector<std::pair<QString, QString>> noDisplay = {
        {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const ProgramRun help = RunProgram(Dir(), {"--help"}, noDisplay);
    EXPECT_EQ(help.nCode, 0) << help.strErr;
    EXPECT_EQ(help.strOut.rfind("Aufruf: vorlix [DATEI]\n", 0), 0u) << help.strOut;
    EXPECT_NE(help.strOut.find("--print-to-pdf AUSGABE.pdf DATEI"), std::string::npos);
    const ProgramRun version = RunProgram(Dir(), {"--version"}, noDisplay);
    EXPECT_EQ(version.nCode, 0) << version.strErr;
    EXPECT_EQ(version.strOut, "vorlix " VORLIX_VERSION "\n");
    EXPECT_TRUE(version.strErr.empty()) << version.strErr;
    // Anything else still needs the display, and says so instead of pretending.
    EXPECT_NE(RunProgram(Dir(), {"--hilfe"}, noDisplay).nCode, 0);
}

// Open, work, reload, close and quit, again and again: nothing leaks, nothing is used after it
// is gone (the sanitizer build checks).
TEST_F(WorkbenchTest, OpenOperateReloadCloseAndExitAHundredTimes) {
    const CString path = WriteGray8(Dir(), "runde.bmp", ShapesImage(64, 48));
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(Start({path.str()}));
        Tick();
        Command(ID_SETTINGS);
        Command(i % 2 ? ID_OPENING : ID_LOWPASS);
        Command(ID_LABEL_COMPONENTS);
        Slider()->SetPos(12 + i);
        Tick();
        Command(ID_SHOW_MATRIX);
        Command(ID_EDIT_UNDO);
        Command(ID_CLOSE_IMAGE);
        if (i % 3 == 0) {
            ASSERT_TRUE(Open(path));
        }
        Exit();
        ASSERT_EQ(m_pApp->m_pMainWnd, nullptr);
        m_pApp->CloseAllDocuments();
        m_pApp.reset();
        ProcessPosted();
        ASSERT_EQ(g_pFilter, nullptr);
    }
}

} // namespace
} // namespace apptest
