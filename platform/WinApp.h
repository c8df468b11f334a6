#pragma once
// The application object and start-up. The program defines one global object of a class derived
// from CWinApp and calls AfxWinMain from main(); AfxWinMain starts Qt, runs InitInstance and,
// when that returns TRUE, the event loop, and finally ExitInstance.

#include "platform/CmdTarget.h"
#include "platform/String.h"

#include <functional>
#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CWnd;

// `vorlix [FILE]`, `--print FILE`, `--print-to PRINTER FILE`, `--print-to-pdf OUT.pdf FILE`.
class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 }
        m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;  // --print-to
    CString m_strPdfName;      // --print-to-pdf: the printout goes to this PDF file
    CString m_strError;        // set when the arguments make no sense; ProcessShellCommand refuses
    BOOL m_bShowUsage = TRUE;  // with m_strError: the usage line follows it (not for a bad value)
    BOOL m_bShowSplash = TRUE;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Without a name the application takes string AFX_IDS_APP_TITLE (57344).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Runs the event loop until the main window is gone; returns ExitInstance's result.
    virtual int Run();
    // Writes the profile settings back; returns the exit code.
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    int m_argc = 0;
    char** m_argv = nullptr;

    // Nothing to do on this platform; returns TRUE.
    BOOL Enable3dControlsStatic() { return TRUE; }
    // The settings file is <config>/<lpszRegistryKey>/<application name>.ini, <config> being
    // $XDG_CONFIG_HOME or ~/.config. A path there that is not a regular file (a FIFO, a folder)
    // is left alone: the settings are then the defaults, and a line on stderr says why.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Takes the settings over from the file of an earlier key, when the current key has none yet.
    void AdoptProfile(LPCTSTR lpszFormerRegistryKey);
    // The settings file's path (which need not exist).
    CString GetProfilePath() const;
    // Reads the recent-file list (nMaxMRU entries) and the preview page count.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // The application owns the templates from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // The shell registration is installed with the program (desktop entry, MIME type); nothing
    // is registered at run time.
    void EnableShellOpen() {}
    void RegisterShellFileTypes(BOOL bCompat = FALSE) { (void)bCompat; }

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // FALSE when the application should end at once: the command failed, or it printed.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    const std::vector<CString>& GetRecentFileList() const { return m_recentFiles; }
    UINT GetMaxRecentFiles() const { return m_nMaxMRU; }
    int m_nNumPreviewPages = 0;

    // Shows the file dialog; TRUE with the chosen name in fileName. A save dialog (bOpenFileDialog
    // FALSE) proposes the name fileName holds, adds the first extension of its filter to a name
    // that has none, and asks before replacing a file only with OFN_OVERWRITEPROMPT in lFlags.
    // The filter is lpszFilter ("Name|*.a;*.b|Name|*||", as the file dialogs of the platform take
    // it) or else the template's type, and "Alle Dateien" after it. A dialog without a folder in
    // the proposed name starts in the folder last chosen, which the profile keeps; an open dialog
    // in the folder of the file opened last (the first of the recent-file list), where it has one.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate, LPCTSTR lpszFilter = nullptr);

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    BOOL OnOpenRecentFile(UINT nID);

    // The name from the constructor, else string AFX_IDS_APP_TITLE, else the program's name.
    void InitAppName();
    // Destroys the main window, the templates with their documents and every other frame window
    // still open, which deletes itself (end of AfxWinMain).
    void CloseAllDocuments();
    // Ends Run's event loop (once the main window is gone); nothing while it does not run.
    void PostQuit();

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_nExitCode = 0;
    BOOL m_bRunning = FALSE;
    CString m_strAppName;
    CString m_strRegistryKey;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;
    BOOL m_bProfileLoaded = FALSE;
};

// The test seam of DoPromptFileName: the hook answers in place of the file dialog (it gets the
// proposed name and the kind of dialog; TRUE with the chosen name in fileName, FALSE for
// cancel). An empty hook restores the dialog. Returns the previous hook.
using PromptFileNameHook = std::function<BOOL(CString& fileName, BOOL bOpenFileDialog)>;
PromptFileNameHook AfxSetPromptFileNameHook(PromptFileNameHook hook);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
// The name and version of the toolkit the program runs with, as "Qt 6.4.2".
CString AfxGetToolkitVersion();

// Places a window the application opens (a dialog or a frame owned by the main window): where it
// was when last hidden or closed, which the profile keeps under lpszName; else beside the main
// window where the screen has room, else cascaded over the main window's picture, a step further
// for each window of that name still shown. Always within the available area of the screen and no
// larger than it. From then on its place is remembered whenever it is hidden or closed. A window
// sized to what it shows passes bRememberSize FALSE: it comes back to its place at its own size.
void AfxPlaceWindow(CWnd* pWnd, LPCTSTR lpszName, BOOL bRememberSize = TRUE);

// Runs fn from the message loop once the message being handled (and any posted before) is done;
// also inside a modal loop, as posted messages are. Without a running application it never runs.
void AfxPostCall(std::function<void()> fn);

// The program's entry: starts Qt (German translations, the modal message box), runs the
// application object's InitInstance and event loop. Returns the process exit code.
int AfxWinMain(int argc, char** argv);
