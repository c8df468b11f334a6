/*
 * InitInstance sets up the settings profile, registers one single-document template of document,
 * frame and view, then processes the command line before showing the main window.
 */
#pragma once
// The application object and the About box.

#include "platform/Afx.h"

class CVorlixApp : public CWinApp {
public:
    CVorlixApp();

    // Returns FALSE when the command line's shell command fails, before the main window is shown.
    BOOL InitInstance() override;

    void OnAppAbout();

protected:
    DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
