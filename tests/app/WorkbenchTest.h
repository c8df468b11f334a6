#pragma once
// The workbench under test: the real application object, started as main() starts it, with its
// message boxes answered by the test, its dialogs through the DoModal hook, and its 200 ms timer
// driven by hand.

#include "app/MainFrm.h"
#include "app/PropDlg.h"
#include "app/Resource.h"
#include "app/Vorlix.h"
#include "app/VorlixDoc.h"
#include "app/VorlixView.h"
#include "engine/FilterClass.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace apptest {

// A grey 8-bit image as pixel rows (top row first, no padding).
struct GrayImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<BYTE> pixels;
};

// Deterministic test pictures.
GrayImage NoiseImage(int nWidth, int nHeight, unsigned nSeed);
// Filled shapes on black (two rectangles and a ring, touching no border), for morphology and labelling.
GrayImage ShapesImage(int nWidth, int nHeight);

// Writes an 8-bit bitmap with a grey palette (or the given one); returns its absolute path.
CString WriteGray8(const QString& folder, const char* name, const GrayImage& image);
// Writes a 24-bit bitmap whose pixels are (p, p, 255 - p) for the image's values p.
CString Write24(const QString& folder, const char* name, const GrayImage& image);
// A file from the public BMP suite (g/ folder), as an absolute path.
CString Suite(const char* name);

// The pixel rows the engine makes of an 8-bit file: the working image built from it as the
// workbench builds it, with the multiplier set, after the operation.
std::vector<BYTE> EngineResult(const CString& path, double dFactor, const std::function<void(CFilterClass&)>& op);

// The menu item of a command in the frame's menu bar (any depth), or null.
QAction* MenuAction(CFrameWnd* pFrame, UINT nID);
// Whether the command is enabled where it is shown: the menu item after its popup's update.
bool MenuItemEnabled(CFrameWnd* pFrame, UINT nID);

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the application's InitInstance with these arguments (after the program's name), as
    // main() does; the frame's own timer is stopped afterwards so that tests tick by hand.
    BOOL Start(std::vector<std::string> args = {});
    // Opens a file as File > Open does once a name is chosen.
    bool Open(const CString& path);
    // Closes the main window as "&Beenden" does and ends the application: profile written.
    void Exit();

    CMainFrame* Frame() const;
    CVorlixDoc* Doc() const;
    // Sends a command to the frame the way a menu item or key does (its update runs first, a
    // disabled command does not run).
    void Command(UINT nID);
    // One tick of the multiplier timer.
    void Tick();
    // Runs what menus, keys and bar buttons have queued.
    static void ProcessPosted();

    // The shown bitmap as pixel rows (8-bit), and its whole scan lines (padding included).
    std::vector<BYTE> Shown() const;
    std::vector<BYTE> ShownScanLines() const;
    CSliderCtrl* Slider() const;
    // What the status bar's message pane shows.
    CString StatusText() const;
    CString FactorLabel() const;
    QWidget* FrameWidget() const;

    // Every message box shown, in order. m_onBox runs inside the box before it is answered
    // (as if the user did something while it is up); m_nBoxAnswer is the answer.
    std::vector<std::string> m_boxes;
    std::function<void(const std::string&)> m_onBox;
    int m_nBoxAnswer = IDOK;

    // The period of the frame's timer 1 as the frame set it up (before the fixture stopped it).
    int m_nFactorTimerMs = -1;

    QTemporaryDir m_dir;
    QString Dir() const { return m_dir.path(); }
    std::unique_ptr<CVorlixApp> m_pApp;

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    MessageBoxHandler m_oldHandler;
};

} // namespace apptest
