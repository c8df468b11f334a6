#include "app/Vorlix.h"

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"

BEGIN_MESSAGE_MAP(CVorlixApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CVorlixApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// No name of its own: the framework takes string 57344.
CVorlixApp::CVorlixApp() = default;

BOOL CVorlixApp::InitInstance() {
    Enable3dControlsStatic();
    // ~/.config/Vorlix/Vorlix.ini; the settings of the first versions come along once.
    SetRegistryKey("Vorlix");
    AdoptProfile("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(6);

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVorlixDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVorlixView)));
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    // A file named on the command line keeps its working image, so the image commands work on a
    // file opened from the file manager at once; without one, g_pFilter is null already.
    return TRUE;
}

void CVorlixApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString strToolkit = "Mit " + AfxGetToolkitVersion() + " (LGPL-3.0) sowie libspng, libjpeg-turbo und libtiff";
    if (CWnd* pText = GetDlgItem(IDC_ABOUT_TOOLKIT))
        pText->SetWindowText(strToolkit);
    return TRUE;
}
