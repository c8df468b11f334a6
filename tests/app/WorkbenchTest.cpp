/*
 * Helpers and fixture methods for the workbench tests. NoiseImage and ShapesImage build repeatable
 * grey pictures, WriteGray8 and Write24 store them as bitmaps in the fixture's temporary folder,
 * and EngineResult runs the filter engine directly on a file to give reference pixels. SetUp
 * redirects the settings location and installs a message-box recorder. Start then runs the real
 * application with a built argv and stops the frame's multiplier timer after noting its period, so
 * tests drive it with Tick. TearDown closes documents, drains queued events, restores the old
 * handler and checks that g_pFilter was released.
 */
#include "WorkbenchTest.h"

#include "platform/core/BmpCodec.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>

#include <random>

namespace apptest {

using vorlix::internal::CommandIdOf;
using vorlix::internal::MainWindowOf;

// mt19937 produces the same sequence for the same seed on every conforming library, so a seed
// always gives the same picture; each pixel keeps the low eight bits of one draw.
GrayImage NoiseImage(int nWidth, int nHeight, unsigned nSeed) {
    GrayImage image{nWidth, nHeight, std::vector<BYTE>(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight))};
    std::mt19937 rng(nSeed);
    for (BYTE& p : image.pixels)
        p = static_cast<BYTE>(rng() & 0xFF);
    return image;
}

GrayImage ShapesImage(int nWidth, int nHeight) {
    GrayImage image{nWidth, nHeight, std::vector<BYTE>(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight))};
    auto set = [&](int r, int c, BYTE v) { image.pixels[static_cast<std::size_t>(r * nWidth + c)] = v; };
    // Pixel values are 150 + (r + c) % 100, so every shape pixel lies in 150..249 and never equals
    // the black background of 0.
    for (int r = 0; r < nHeight; ++r) {
        for (int c = 0; c < nWidth; ++c) {
            const bool bLeft = r >= nHeight / 5 && r < nHeight / 2 && c >= nWidth / 10 && c < nWidth / 3;
            const bool bRight = r >= nHeight / 3 && r < nHeight * 4 / 5 && c >= nWidth / 2 && c < nWidth * 3 / 5;
            // The ring is centred at row nHeight*3/4 and column nWidth*4/5 and keeps squared
            // distances 9..64, radius 3 to 8; for 40 x 30 the centre is row 22, column 32.
            const int dr = r - nHeight * 3 / 4;
            const int dc = c - nWidth * 4 / 5;
            const int d2 = dr * dr + dc * dc;
            const bool bRing = d2 <= 64 && d2 >= 9;
            if (bLeft || bRight || bRing)
                set(r, c, static_cast<BYTE>(150 + (r + c) % 100));
        }
    }
    return image;
}

namespace {

// A failed write is only recorded with EXPECT_EQ; the path is still returned, so the caller goes
// on with a file that may not exist.
CString WriteDib(const QString& folder, const char* name, const vorlix::Dib& dib) {
    const QString path = QFileInfo(folder + "/" + name).absoluteFilePath();
    const auto error = vorlix::bmp::WriteFileAtomic(path.toStdString(), dib);
    EXPECT_EQ(error, vorlix::bmp::BmpError::None) << path.toStdString();
    return CString(path.toStdString());
}

} // namespace

CString WriteGray8(const QString& folder, const char* name, const GrayImage& image) {
    vorlix::Dib dib;
    dib.width = image.nWidth;
    dib.height = image.nHeight;
    dib.bitsPerPixel = 8;
    // A grey ramp: palette entry i holds (i, i, i), so each pixel value shows as its own grey.
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    const std::size_t nStride = dib.Stride();
    // Padding bytes get a value of their own, so that a write-back that touches them shows.
    dib.bits.assign(nStride * static_cast<std::size_t>(image.nHeight), 0xA5);
    // Only the first nWidth bytes of each scan line are written; the bytes from nWidth up to the
    // stride keep 0xA5.
    for (int r = 0; r < image.nHeight; ++r)
        std::copy_n(&image.pixels[static_cast<std::size_t>(r * image.nWidth)], image.nWidth,
                    &dib.bits[static_cast<std::size_t>(r) * nStride]);
    return WriteDib(folder, name, dib);
}

CString Write24(const QString& folder, const char* name, const GrayImage& image) {
    vorlix::Dib dib;
    dib.width = image.nWidth;
    dib.height = image.nHeight;
    dib.bitsPerPixel = 24;
    const std::size_t nStride = dib.Stride();
    dib.bits.assign(nStride * static_cast<std::size_t>(image.nHeight), 0);
    for (int r = 0; r < image.nHeight; ++r) {
        for (int c = 0; c < image.nWidth; ++c) {
            // The first byte is 255 - p and the next two are p, so a pixel of 0 is stored as 255,
            // 0, 0; the padding here stays 0.
            const BYTE p = image.pixels[static_cast<std::size_t>(r * image.nWidth + c)];
            BYTE* pPixel = &dib.bits[static_cast<std::size_t>(r) * nStride + static_cast<std::size_t>(c) * 3];
            pPixel[0] = static_cast<BYTE>(255 - p);  // blue
            pPixel[1] = p;
            pPixel[2] = p;
        }
    }
    return WriteDib(folder, name, dib);
}

CString Suite(const char* name) {
    // VORLIX_BMPSUITE_DIR is fixed at build time; the file's existence is not checked here.
    const QString path = QString::fromUtf8(VORLIX_BMPSUITE_DIR "/g/") + QString::fromUtf8(name);
    return CString(QFileInfo(path).absoluteFilePath().toStdString());
}

// A read failure is only recorded; the filter is still built from whatever the Dib holds.
std::vector<BYTE> EngineResult(const CString& path, double dFactor, const std::function<void(CFilterClass&)>& op) {
    vorlix::Dib dib;
    EXPECT_EQ(vorlix::bmp::ReadFile(path.str(), dib), vorlix::bmp::BmpError::None);
    EXPECT_EQ(dib.bitsPerPixel, 8);
    BITMAP bm;
    bm.bmWidth = dib.width;
    bm.bmHeight = dib.height;
    bm.bmWidthBytes = static_cast<LONG>(dib.Stride());
    bm.bmPlanes = 1;
    bm.bmBitsPixel = dib.bitsPerPixel;
    const std::size_t nWidth = static_cast<std::size_t>(dib.width);
    // The engine gets the rows packed without padding, while bm still reports the file's padded
    // stride in bmWidthBytes.
    std::vector<BYTE> rows(nWidth * static_cast<std::size_t>(dib.height));
    for (std::size_t r = 0; r < static_cast<std::size_t>(dib.height); ++r)
        std::copy_n(&dib.bits[r * dib.Stride()], nWidth, &rows[r * nWidth]);
    CFilterClass filter(dib.height, dib.width, rows.data(), &bm);
    // The multiplier is set before op runs, so operations that read m_dFactor see the value under
    // test.
    filter.m_dFactor = dFactor;
    // The engine reports through the message box; the test's recorder is installed.
    op(filter);
    std::vector<BYTE> out(rows.size());
    filter.CopyOut(out.data());
    return out;
}

namespace {

// Depth first: a submenu entry is searched but never matched itself, only the leaf actions below
// it.
QAction* FindAction(QMenu* pMenu, UINT nID) {
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->menu()) {
            if (QAction* pFound = FindAction(pAction->menu(), nID))
                return pFound;
        } else if (CommandIdOf(pAction) == nID) {
            return pAction;
        }
    }
    return nullptr;
}

} // namespace

// Returns null when the frame has no main window; otherwise the first match across the top-level
// popups in menu-bar order.
QAction* MenuAction(CFrameWnd* pFrame, UINT nID) {
    QMainWindow* pMain = MainWindowOf(pFrame);
    if (!pMain)
        return nullptr;
    for (QAction* pTop : pMain->menuBar()->actions()) {
        if (!pTop->menu())
            continue;
        // What the user sees: each popup brought up to date as it opens.
        vorlix::internal::UpdateMenuItems(pFrame, pTop->menu());
        if (QAction* pFound = FindAction(pTop->menu(), nID))
            return pFound;
    }
    return nullptr;
}

bool MenuItemEnabled(CFrameWnd* pFrame, UINT nID) {
    QAction* pAction = MenuAction(pFrame, nID);
    if (!pAction)
        return false;
    // An item nested in a submenu has that submenu as parent, which MenuAction did not update, so
    // the parent popup is refreshed before reading isEnabled.
    if (auto* pMenu = qobject_cast<QMenu*>(pAction->parent()))
        vorlix::internal::UpdateMenuItems(pFrame, pMenu);
    return pAction->isEnabled();
}

void WorkbenchTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // The settings file in Dir()/config/Vorlix.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit());
    // Every box is recorded before m_onBox runs, so a test's callback already sees the current
    // text in m_boxes.
    m_oldHandler = AfxSetMessageBoxHandler([this](const std::string& text, UINT) {
        m_boxes.push_back(text);
        if (m_onBox)
            m_onBox(text);
        return m_nBoxAnswer;
    });
    // Cleared so that TearDown's check covers only the image this test created.
    g_pFilter = nullptr;
}

void WorkbenchTest::TearDown() {
    // Documents are closed while the application object still exists, and queued events run after
    // it is gone; the recorder is restored last, so boxes shown during shutdown are still
    // recorded.
    if (m_pApp) {
        m_pApp->CloseAllDocuments();
        m_pApp.reset();
    }
    ProcessPosted();
    AfxSetMessageBoxHandler(m_oldHandler);
    EXPECT_EQ(g_pFilter, nullptr) << "the working image outlived its frame";
}

BOOL WorkbenchTest::Start(std::vector<std::string> args) {
    // m_argv holds pointers into m_args, and both are members, so they stay valid as long as the
    // application holds m_argv; the list ends with a null pointer as a C argv does.
    m_args = {"vorlix"};
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& arg : m_args)
        m_argv.push_back(arg.data());
    m_argv.push_back(nullptr);
    m_pApp = std::make_unique<CVorlixApp>();
    m_pApp->m_argc = static_cast<int>(m_args.size());
    m_pApp->m_argv = m_argv.data();
    m_pApp->InitAppName();
    const BOOL bStarted = m_pApp->InitInstance();
    if (Frame()) {
        // The period is read from the frame's timer map before KillTimer; if no factor timer
        // exists the field keeps its earlier value.
        const auto& timers = vorlix::internal::WndAccess::Impl(Frame())->m_timers;
        if (auto it = timers.find(ID_TIMER_FACTOR); it != timers.end())
            m_nFactorTimerMs = it->second->interval();
        Frame()->KillTimer(ID_TIMER_FACTOR);
    }
    return bStarted;
}

bool WorkbenchTest::Open(const CString& path) { return m_pApp->OpenDocumentFile(path) != nullptr; }

void WorkbenchTest::Exit() {
    // The command queues the closing, ProcessPosted runs it, and ExitInstance then ends the
    // application while m_pApp stays alive until TearDown or the next Start replaces it.
    Command(ID_APP_EXIT);
    ProcessPosted();
    m_pApp->ExitInstance();
}

CMainFrame* WorkbenchTest::Frame() const {
    return m_pApp ? static_cast<CMainFrame*>(m_pApp->m_pMainWnd) : nullptr;
}

CVorlixDoc* WorkbenchTest::Doc() const {
    CMainFrame* pFrame = Frame();
    return pFrame ? static_cast<CVorlixDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

// SendMessage handles the command at once; anything the handler posts waits for ProcessPosted.
void WorkbenchTest::Command(UINT nID) { Frame()->SendMessage(WM_COMMAND, nID, 0); }

void WorkbenchTest::Tick() { Frame()->SendMessage(WM_TIMER, ID_TIMER_FACTOR, 0); }

void WorkbenchTest::ProcessPosted() {
    // The second pass runs events that were posted while the first pass was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

std::vector<BYTE> WorkbenchTest::ShownScanLines() const {
    BITMAP bm;
    // Returns empty when there is no document or no bitmap; otherwise all bmWidthBytes * bmHeight
    // bytes of the shown bitmap.
    if (!Doc() || !Doc()->GetBitmapInfo(&bm))
        return {};
    const auto* pBits = static_cast<const BYTE*>(bm.bmBits);
    return std::vector<BYTE>(pBits, pBits + static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(bm.bmHeight));
}

std::vector<BYTE> WorkbenchTest::Shown() const {
    BITMAP bm;
    if (!Doc() || !Doc()->GetBitmapInfo(&bm))
        return {};
    const std::vector<BYTE> lines = ShownScanLines();
    const std::size_t nWidth = static_cast<std::size_t>(bm.bmWidth);
    std::vector<BYTE> rows(nWidth * static_cast<std::size_t>(bm.bmHeight));
    // Drops each line's padding: if bmWidthBytes were 12 for a width of 10, each row keeps bytes
    // 0..9 of its scan line.
    for (std::size_t r = 0; r < static_cast<std::size_t>(bm.bmHeight); ++r)
        std::copy_n(&lines[r * static_cast<std::size_t>(bm.bmWidthBytes)], nWidth, &rows[r * nWidth]);
    return rows;
}

CSliderCtrl* WorkbenchTest::Slider() const {
    return static_cast<CSliderCtrl*>(Frame()->GetDlgItem(IDC_FACTOR_SLIDER));
}

CString WorkbenchTest::StatusText() const {
    return static_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR))->GetMessageText();
}

CString WorkbenchTest::FactorLabel() const {
    CString text;
    Frame()->GetDlgItem(IDC_FACTOR_LABEL)->GetWindowText(text);
    return text;
}

QWidget* WorkbenchTest::FrameWidget() const { return vorlix::internal::WidgetOf(Frame()); }

} // namespace apptest
