#include "FwTestApp.h"

#include "platform/internal/DcImpl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace fwtest {

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_ALL_FOUR, &CTestDoc::OnAllFour)
    ON_COMMAND(ID_DOC_ON, &CTestDoc::OnDocOn)
END_MESSAGE_MAP()

BOOL CTestDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    DeleteContents();
    HANDLE h = LoadImage(nullptr, lpszPathName, IMAGE_BITMAP, 0, 0,
                         LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION);
    if (!h) {
        AfxMessageBox("LoadImage failed", MB_OK);
        return FALSE;
    }
    m_bitmap.Attach(static_cast<HBITMAP>(h));
    m_strImagePath = lpszPathName;
    SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr);
    return TRUE;
}

void CTestDoc::DeleteContents() {
    Events().push_back("contents deleted");
    ++m_nDeleteContents;
    m_bitmap.DeleteObject();
}

IMPLEMENT_DYNCREATE(CTestView, CScrollView)
BEGIN_MESSAGE_MAP(CTestView, CScrollView)
    ON_COMMAND(ID_ALL_FOUR, &CTestView::OnAllFour)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

void CTestView::OnDraw(CDC* pDC) {
    ++m_nDraws;
    if (pDC->IsPrinting())
        ++m_nPrintDraws;
    CTestDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bitmap.GetSafeHandle())
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(&pDoc->m_bitmap);
    BITMAP bm;
    pDoc->m_bitmap.GetBitmap(&bm);
    pDC->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    memDC.DeleteDC();
}

void CTestView::OnUpdate(CView*, LPARAM, CObject*) {
    CTestDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bitmap.GetSafeHandle())
        return;
    BITMAP bm;
    pDoc->m_bitmap.GetBitmap(&bm);
    SetScrollSizes(MM_TEXT, CSize(bm.bmWidth, bm.bmHeight), sizeDefault, sizeDefault);
    GetParentFrame()->RecalcLayout(TRUE);
    GetParentFrame()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool CTestFrame::s_bFailCreate = false;

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_ALL_FOUR, &CTestFrame::OnAllFour)
    ON_COMMAND(ID_DOC_ON, &CTestFrame::OnAllFour)
    ON_COMMAND(ID_FRAME_ON, &CTestFrame::OnAllFour)
    ON_COMMAND(ID_MATRIX, &CTestFrame::OnMatrix)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CTestFrame::OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CTestFrame::OnUpdateSave)
END_MESSAGE_MAP()

int CTestFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (s_bFailCreate)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(128))
        return -1;
    if (!m_wndReBar.Create(this) || !m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return 0;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_ALL_FOUR, &CTestApp::OnAllFour)
    ON_COMMAND(ID_DOC_ON, &CTestApp::OnAllFour)
    ON_COMMAND(ID_FRAME_ON, &CTestApp::OnAllFour)
    ON_COMMAND(ID_APP_ONLY, &CTestApp::OnAllFour)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

namespace {

// 64 x 15, four 16 x 15 button images in two colours.
const char* const kToolbarXpm[] = {
    "64 15 2 1", ". c #C0C0C0", "# c #000000",
    "................................................................",
    ".######.........######.........######.........######............",
    ".#....#.........#....#.........#....#.........#....#............",
    ".#....#.........#....#.........#....#.........#....#............",
    ".######.........######.........######.........######............",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
};

void RegisterResources() {
    AfxRegisterStrings({
        {128, "Vorlix\n\nBitmap\nbmp\n.bmp\nVorlix.Document\nBitmap Document"},
        {AFX_IDS_APP_TITLE, "Vorlix"},
        {AFX_IDS_IDLEMESSAGE, "Bereit"},
        {ID_FILE_OPEN, "Öffnet ein bestehendes Dokument.\nÖffnen"},
        {ID_FILE_SAVE, "Speichert das aktive Dokument.\nSpeichern"},
        {ID_FILE_PRINT, "Druckt das aktive Dokument.\nDrucken"},
        {ID_APP_ABOUT, "Zeigt Programm-Informationen, Versionsnummer und Copyright an.\nInfo"},
        {ID_FILE_MRU_FILE1, "Öffnet dieses Dokument."},
    });
    using M = MENUITEMRESOURCE;
    AfxRegisterMenu(128, {
        M{MF_POPUP, 0, "&Datei", {
            M{MF_STRING, ID_FILE_OPEN, "Ö&ffnen...\tStrg+O", {}},
            M{MF_STRING | MF_GRAYED, ID_FILE_SAVE, "S&peichern\tStrg+S", {}},
            M{MF_SEPARATOR, 0, "", {}},
            M{MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Letzte Datei", {}},
            M{MF_SEPARATOR, 0, "", {}},
            M{MF_STRING, ID_APP_EXIT, "&Beenden", {}},
        }},
        M{MF_POPUP, 0, "&Momente", {
            M{MF_STRING, ID_APP_ONLY, "Anwendung", {}},
            M{MF_POPUP, 0, "1.-te Ordnung", {
                M{MF_STRING, ID_NOBODY, "Zeilenanzahl", {}},
            }},
            M{MF_STRING, ID_NOBODY, "Alles oder Nichts", {}},
        }},
        M{MF_POPUP, 0, "&Ansicht", {
            M{MF_STRING, ID_VIEW_TOOLBAR, "&Symbolleiste", {}},
            M{MF_STRING, ID_VIEW_STATUS_BAR, "S&tatusleiste", {}},
        }},
    });
    AfxRegisterAccelerators(128, {
        {FVIRTKEY | FCONTROL | FNOINVERT, 'M', static_cast<WORD>(ID_MATRIX)},
        {FVIRTKEY | FCONTROL | FNOINVERT, 'S', static_cast<WORD>(ID_FILE_SAVE)},
        {FVIRTKEY | FALT | FNOINVERT, VK_BACK, static_cast<WORD>(ID_APP_ONLY)},
        {FVIRTKEY | FSHIFT | FNOINVERT, VK_F1 + 5, static_cast<WORD>(ID_FRAME_ON)},
    });
    AfxRegisterToolBar(128, TOOLBARRESOURCE{1, 16, 15, {ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT}});
    AfxRegisterBitmap(128, kToolbarXpm);
}

} // namespace

void AppTest::SetUp() {
    Log().clear();
    Events().clear();
    CTestFrame::s_bFailCreate = false;
    RegisterResources();
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    m_oldHandler = AfxSetMessageBoxHandler([this](const std::string& text, UINT) {
        m_boxes.push_back(text);
        return IDOK;
    });
    m_pApp = std::make_unique<CTestApp>();
    m_pApp->InitAppName();
    m_pApp->SetRegistryKey("Local AppWizard-Generated Applications");
    m_pApp->LoadStdProfileSettings(6);
    m_pApp->AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                                  RUNTIME_CLASS(CTestView)));
}

void AppTest::TearDown() {
    if (m_pApp)
        m_pApp->CloseAllDocuments();
    m_pApp.reset();
    AfxSetMessageBoxHandler(m_oldHandler);
    vorlix::ClearResources();
}

CString AppTest::Suite(const char* name) {
    // Documents keep absolute, cleaned paths; so do the expectations.
    const QString path = QString::fromUtf8(VORLIX_BMPSUITE_DIR "/g/") + QString::fromUtf8(name);
    return CString(QFileInfo(path).absoluteFilePath().toStdString());
}

CTestFrame* AppTest::Frame() const { return static_cast<CTestFrame*>(m_pApp->m_pMainWnd); }

CTestDoc* AppTest::Doc() const {
    auto* pFrame = Frame();
    return pFrame ? static_cast<CTestDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

void AppTest::ProcessPosted() { QCoreApplication::processEvents(); }

} // namespace fwtest
