// Start-up, the About box, the recent-file list, printing from the command line and the order in
// which the workbench shuts down; the real program for what only main() decides.

#include "WorkbenchTest.h"

#include "app/PropDlg.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAbstractButton>
#include <QApplication>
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
    EXPECT_EQ(pStatus->GetCount(), 4);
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

TEST_F(WorkbenchTest, AFileThatCannotBeLoadedEndsTheStartAfterOneBox) {
    EXPECT_FALSE(Start({(Dir() + "/fehlt.bmp").toStdString()}));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"LoadImage failed"});
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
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
    EXPECT_EQ(Doc()->m_strImagePath, paths[1]);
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
    m_pApp->SetRegistryKey("Local AppWizard-Generated Applications");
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
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Local AppWizard-Generated Applications", "Vorlix");
    EXPECT_EQ(QFileInfo(profile.fileName()).fileName(), "Vorlix.ini");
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

// What only the program's main() decides: the name is known before the framework starts, so
// the settings file is Vorlix.ini in the key's folder; --print-to-pdf prints and ends with 0.
TEST_F(WorkbenchTest, TheProgramPrintsToPdfAndKeepsItsProfileUnderItsName) {
    const CString path = WriteGray8(Dir(), "programm.bmp", NoiseImage(30, 30, 4));
    const QString pdf = Dir() + "/programm.pdf";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", Dir() + "/xdg");
    env.insert("LC_ALL", "de_DE.UTF-8");
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(VORLIX_EXECUTABLE), {"--print-to-pdf", pdf, QString::fromStdString(path.str())});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    const QString ini = Dir() + "/xdg/Local AppWizard-Generated Applications/Vorlix.ini";
    ASSERT_TRUE(QFileInfo::exists(ini)) << "no " << ini.toStdString();
    QSettings profile(ini, QSettings::IniFormat);
    EXPECT_EQ(profile.value("Recent File List/File1").toString().toStdString(), path.str());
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
