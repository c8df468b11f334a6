// Documents and views: new and opened documents with their titles, failed opens, the recent-file
// list in the settings file, drawing bitmaps through a DC, printing to PDF and the command line.

#include "FwTestApp.h"

#include "platform/internal/DcImpl.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QApplication>
#include <QTimer>

namespace fwtest {
namespace {

using vorlix::internal::CommandIdOf;
using vorlix::internal::MainWindowOf;

// The frame's title is read from its Qt main window, where the document name and application name
// are joined.
QString Title(CFrameWnd* pFrame) { return MainWindowOf(pFrame)->windowTitle(); }

// The cast assumes the fixture's active view is a CTestView.
CTestView* View(CFrameWnd* pFrame) { return static_cast<CTestView*>(pFrame->GetActiveView()); }

TEST_F(AppTest, NewDocumentIsUntitledAndOpenTakesTheFileName) {
    m_pApp->OnFileNew();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Title(Frame()), "Unbenannt - Vorlix");
    // m_nDeleteContents counts how often the document's contents were deleted: once for New, once
    // more for each open or New after that.
    EXPECT_EQ(Doc()->m_nDeleteContents, 1);

    CTestDoc* pDoc = Doc();
    // Opening a file returns the same document object, so only one document exists at a time.
    ASSERT_EQ(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), pDoc);  // the one document is reused
    EXPECT_EQ(Title(Frame()), "pal8.bmp - Vorlix");
    EXPECT_EQ(pDoc->GetTitle(), "pal8.bmp");
    EXPECT_EQ(pDoc->GetPathName(), Suite("pal8.bmp"));
    EXPECT_EQ(pDoc->m_nDeleteContents, 2);
    BITMAP bm;
    ASSERT_TRUE(pDoc->m_bitmap.GetBitmap(&bm));
    // The view's scroll size is set to the bitmap's width and height when the document loads.
    EXPECT_EQ(View(Frame())->GetTotalSize(), CSize(bm.bmWidth, bm.bmHeight));
    EXPECT_EQ(View(Frame())->GetDocument(), pDoc);
    EXPECT_EQ(View(Frame())->GetParentFrame(), Frame());

    // File > New starts the same document anew: contents deleted, path forgotten, untitled.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    EXPECT_EQ(Doc(), pDoc);
    EXPECT_EQ(pDoc->m_nDeleteContents, 3);
    EXPECT_EQ(pDoc->GetPathName(), "");
    EXPECT_EQ(Title(Frame()), "Unbenannt - Vorlix");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(AppTest, ViewPaintsTheBitmapAtTopLeftInEveryDepth) {
    // 1, 4 and 8 bits through the colour table, 16, 24 and 32 bits through their channels.
    for (const char* file : {"pal1.bmp", "pal4.bmp", "pal8.bmp", "rgb16-565.bmp", "rgb24.bmp", "rgb32.bmp"}) {
        ASSERT_NE(m_pApp->OpenDocumentFile(Suite(file)), nullptr) << file;
        MainWindowOf(Frame())->resize(400, 300);
        MainWindowOf(Frame())->show();
        const HBITMAP dib = Doc()->m_bitmap.GetSafeHandle();
        QWidget* pCanvas = vorlix::internal::ClientWidgetOf(View(Frame()));
        const QImage shot = pCanvas->grab().toImage();
        ASSERT_GE(shot.width(), dib->width) << file;
        // Samples are given as row and column. They are the two opposite corners and two inner
        // points. QImage::pixel takes x first, so c comes before r.
        for (const auto& [r, c] : {std::pair{0, 0}, {dib->height - 1, dib->width - 1}, {5, 17}, {40, 3}})
            EXPECT_EQ(shot.pixel(c, r), dib->PixelArgb(r, c) | 0xFF000000u) << file << " " << r << "," << c;
    }
    // The sum is only checked once after all files, as proof that grabbing the view went through
    // OnDraw.
    EXPECT_GT(View(Frame())->m_nDraws, 0);
}

TEST_F(AppTest, ScrollViewScrollsOverItsSizeAndShiftsItsDrawing) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    CTestView* pView = View(Frame());
    const HBITMAP dib = Doc()->m_bitmap.GetSafeHandle();
    ASSERT_EQ(pView->GetTotalSize(), CSize(dib->width, dib->height));
    QMainWindow* pWindow = MainWindowOf(Frame());
    pWindow->resize(400, 300);
    pWindow->show();
    // Processing events lets the resize and layout reach the scroll area before its scroll ranges
    // are read.
    QCoreApplication::processEvents();
    auto* pArea = qobject_cast<QScrollArea*>(vorlix::internal::WidgetOf(pView));
    ASSERT_NE(pArea, nullptr);
    QScrollBar* pH = pArea->horizontalScrollBar();
    QScrollBar* pV = pArea->verticalScrollBar();

    // A picture smaller than the window does not scroll.
    EXPECT_EQ(pH->maximum(), 0);
    EXPECT_EQ(pV->maximum(), 0);

    // A larger scroll size does: the range is what the client area cannot show. Page and line
    // steps default to a tenth of the size and of the page, and hold when the window changes.
    pView->SetScrollSizes(MM_TEXT, CSize(2000, 1500), CScrollView::sizeDefault, CScrollView::sizeDefault);
    pWindow->resize(420, 310);
    QCoreApplication::processEvents();
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    // The range is the total size less what the client area shows, for example 2000 - width.
    EXPECT_EQ(pH->maximum(), 2000 - rcClient.Width());
    EXPECT_EQ(pV->maximum(), 1500 - rcClient.Height());
    EXPECT_EQ(CSize(pH->pageStep(), pV->pageStep()), CSize(200, 150));
    EXPECT_EQ(CSize(pH->singleStep(), pV->singleStep()), CSize(20, 15));

    // The drawing moves with the scroll position: the client area's corner shows logical (30, 20).
    pView->ScrollToPosition(CPoint(30, 20));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(30, 20));
    const QImage shot = pArea->viewport()->grab().toImage();
    // Scrolled to (30, 20), screen pixel (c, r) shows bitmap pixel (30 + c, 20 + r); the last
    // sample is the bitmap's bottom right corner.
    for (const auto& [r, c] : {std::pair{0, 0}, {10, 40}, {dib->height - 21, dib->width - 31}})
        EXPECT_EQ(shot.pixel(c, r), dib->PixelArgb(20 + r, 30 + c) | 0xFF000000u) << r << "," << c;

    // Beyond the range the position stops at its end.
    pView->ScrollToPosition(CPoint(5000, -7));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(pH->maximum(), 0));
}

TEST_F(AppTest, FailedOpenKeepsTheFrameAndItsTitle) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    EXPECT_EQ(m_pApp->OpenDocumentFile("/nonexistent/bild.bmp"), nullptr);
    // m_boxes holds the texts of the message boxes shown, here the one that reports the failed
    // load.
    EXPECT_EQ(m_boxes, std::vector<std::string>{"LoadImage failed"});
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Title(Frame()), "pal8.bmp - Vorlix");
    // The document is emptied before loading, so after a failure it holds no bitmap even though
    // the frame keeps the old title.
    EXPECT_EQ(Doc()->m_bitmap.GetSafeHandle(), nullptr);  // the document's open emptied it
}

// The document has said why; the program stays, with an empty window.
TEST_F(AppTest, StartUpWithAFileThatCannotBeLoadedStaysWithAnEmptyWindow) {
    char arg0[] = "vorlix";
    char arg1[] = "/nonexistent/bild.bmp";
    char* argv[] = {arg0, arg1};
    m_pApp->m_argc = 2;
    m_pApp->m_argv = argv;
    CCommandLineInfo info;
    m_pApp->ParseCommandLine(info);
    // A failed load at start-up still counts as success here, so the application goes on with its
    // main window.
    EXPECT_TRUE(m_pApp->ProcessShellCommand(info));
    EXPECT_NE(m_pApp->m_pMainWnd, nullptr);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"LoadImage failed"});
}

TEST_F(AppTest, CommandLineForms) {
    const struct {
        std::vector<const char*> args;
        int nCommand;
        const char* file;
        const char* printer;
        const char* pdf;
        bool bError;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", "", "", false},
        {{"a.bmp"}, CCommandLineInfo::FileOpen, "a.bmp", "", "", false},
        {{"--", "-a.bmp"}, CCommandLineInfo::FileOpen, "-a.bmp", "", "", false},
        {{"--print", "a.bmp"}, CCommandLineInfo::FilePrint, "a.bmp", "", "", false},
        {{"--print-to", "Laser", "a.bmp"}, CCommandLineInfo::FilePrintTo, "a.bmp", "Laser", "", false},
        {{"--print-to-pdf", "o.pdf", "a.bmp"}, CCommandLineInfo::FilePrintTo, "a.bmp", "", "o.pdf", false},
        {{"--print"}, CCommandLineInfo::FileNothing, "", "", "", true},
        {{"--print-to-pdf", "o.pdf"}, CCommandLineInfo::FileNothing, "", "", "", true},
        {{"--print-to-pdf", "", "a.bmp"}, CCommandLineInfo::FileNothing, "", "", "", true},
        {{"--farbe", "a.bmp"}, CCommandLineInfo::FileNothing, "", "", "", true},
        {{"a.bmp", "b.bmp"}, CCommandLineInfo::FileNothing, "a.bmp", "", "", true},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("vorlix")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        m_pApp->m_argc = static_cast<int>(argv.size());
        m_pApp->m_argv = argv.data();
        CCommandLineInfo info;
        m_pApp->ParseCommandLine(info);
        const std::string where = c.args.empty() ? "(none)" : c.args[0];
        // The first argument, or "(none)", tells which case failed.
        EXPECT_EQ(info.m_nShellCommand, c.nCommand) << where;
        EXPECT_EQ(info.m_strError.IsEmpty(), !c.bError) << where;
        if (!c.bError) {
            EXPECT_EQ(info.m_strFileName, c.file) << where;
            EXPECT_EQ(info.m_strPrinterName, c.printer) << where;
            EXPECT_EQ(info.m_strPdfName, c.pdf) << where;
        }
    }
    // argv points into a vector local to the loop, so the application's pointer is cleared before
    // that storage goes.
    m_pApp->m_argc = 0;
    m_pApp->m_argv = nullptr;
}

TEST_F(AppTest, RecentFileListKeepsSixEntriesInTheSettingsFile) {
    const char* files[] = {"pal1.bmp", "pal4.bmp", "pal8.bmp", "pal8-0.bmp", "rgb24.bmp", "pal8os2.bmp", "rgb16.bmp"};
    for (const char* f : files)
        ASSERT_NE(m_pApp->OpenDocumentFile(Suite(f)), nullptr) << f;
    // Trace: after the seven opens, the list holds rgb16, pal8os2, rgb24, pal8-0, pal8, pal4, with
    // pal1 dropped. Opening pal8 again moves it from place 4 to the front.
    m_pApp->OpenDocumentFile(Suite("pal8.bmp"));  // again: moves to the front, no duplicate
    const auto& recent = m_pApp->GetRecentFileList();
    ASSERT_EQ(recent.size(), 6u);
    EXPECT_EQ(recent[0], Suite("pal8.bmp"));
    EXPECT_EQ(recent[1], Suite("rgb16.bmp"));
    EXPECT_EQ(recent[5], Suite("pal4.bmp"));  // pal1.bmp was pushed out

    m_pApp->m_nNumPreviewPages = 2;
    m_pApp->SaveStdProfileSettings();
    // The settings file lies under the test's temporary directory, with keys File1 to File6 in the
    // list in order, so no File7 is written.
    QSettings ini(m_dir.path() + "/Local AppWizard-Generated Applications/Vorlix.ini", QSettings::IniFormat);
    ASSERT_TRUE(QFile::exists(ini.fileName())) << ini.fileName().toStdString();
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ini.value(QStringLiteral("Recent File List/File%1").arg(i)).toString().toStdString(),
                  recent[static_cast<std::size_t>(i - 1)].str());
    EXPECT_FALSE(ini.contains("Recent File List/File7"));
    EXPECT_EQ(ini.value("Settings/PreviewPages").toInt(), 2);

    // Read back as at the next start.
    m_pApp->LoadStdProfileSettings(6);
    EXPECT_EQ(m_pApp->GetRecentFileList(), recent);
    EXPECT_EQ(m_pApp->m_nNumPreviewPages, 2);
}

TEST_F(AppTest, RecentFilesReplaceThePlaceholderAndOpenFromTheMenu) {
    // Copies on a short path: a long one (where the checkout lies) is shown shortened.
    const QString pal4 = m_dir.filePath("pal4.bmp"), pal8 = m_dir.filePath("pal8.bmp");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(Suite("pal4.bmp").GetString()), pal4));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(Suite("pal8.bmp").GetString()), pal8));
    ASSERT_NE(m_pApp->OpenDocumentFile(pal4.toUtf8().constData()), nullptr);
    ASSERT_NE(m_pApp->OpenDocumentFile(pal8.toUtf8().constData()), nullptr);
    QMenu* pFile = MainWindowOf(Frame())->menuBar()->actions()[0]->menu();
    // The File menu is rebuilt each time it is about to show, so a second round must find the same
    // two entries and not four.
    for (int round = 0; round < 2; ++round) {  // opening twice must not pile up items
        emit pFile->aboutToShow();
        std::vector<QAction*> items;
        for (QAction* a : pFile->actions())
            if (CommandIdOf(a) >= ID_FILE_MRU_FILE1 && CommandIdOf(a) <= ID_FILE_MRU_LAST)
                items.push_back(a);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(CommandIdOf(items[1]), ID_FILE_MRU_FILE1 + 1);
        // The most recent file comes first, numbered &1 as its mnemonic.
        EXPECT_EQ(items[0]->text(), "&1 " + pal8);
        EXPECT_TRUE(items[1]->isEnabled());
        EXPECT_EQ(items[1]->statusTip(), QString::fromUtf8("Öffnet dieses Dokument."));
    }
    // The second entry's command id opens pal4.bmp, which shows that entries are matched to files
    // by their place.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + 1, 0), 0);
    EXPECT_EQ(Title(Frame()), "pal4.bmp - Vorlix");
}

// A path of thousands of characters would make the menu as wide as the screen: the entry shows its
// start and its file name with an ellipsis between, the whole path as its tooltip.
TEST_F(AppTest, ALongRecentPathIsShortenedInTheMiddle) {
    std::string strPath = "/home/schueler";
    // Adding folders until the path passes 5000 characters makes it far wider than any screen.
    while (strPath.size() < 5000)
        strPath += "/Unterordner";
    strPath += "/Klausur & Übung.bmp";
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    QMenu* pFile = MainWindowOf(Frame())->menuBar()->actions()[0]->menu();
    emit pFile->aboutToShow();
    // The menu's width with only short entries is the baseline for the growth allowed below.
    const int nShortWidth = pFile->sizeHint().width();
    m_pApp->AddToRecentFileList(strPath.c_str());
    emit pFile->aboutToShow();
    QAction* pEntry = nullptr;
    for (QAction* a : pFile->actions())
        if (CommandIdOf(a) == ID_FILE_MRU_FILE1)
            pEntry = a;
    ASSERT_NE(pEntry, nullptr);
    const QString text = pEntry->text();
    EXPECT_TRUE(text.startsWith("&1 /home/schueler/")) << text.toStdString();
    // The ampersand in the file name is doubled in the menu text so it is not read as a mnemonic.
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("Klausur && Übung.bmp"))) << text.toStdString();
    // U+2026 is the ellipsis that stands in for the cut middle.
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_EQ(pEntry->toolTip().toStdString(), strPath);
    const QRect area = pFile->screen()->availableGeometry();
    // The long entry may widen the menu by at most two fifths of the screen's available width.
    EXPECT_LE(pFile->sizeHint().width(), nShortWidth + area.width() * 2 / 5);
}

TEST_F(AppTest, PrintingToPdfDrawsThroughOnDraw) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    const QString pdf = m_dir.filePath("druck.pdf");
    // Printing is sent to a PDF file with no dialog, and reset straight after so later prints ask
    // again.
    vorlix::internal::SetPrintTarget(pdf, QString());
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    vorlix::internal::SetPrintTarget(QString(), QString());
    EXPECT_EQ(View(Frame())->m_nPrintDraws, 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must start with the PDF signature and be larger than an empty shell.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 200);
}

TEST_F(AppTest, PrintAsksWithThePrintDialogAndCancelPrintsNothing) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    QString seen;
    // A zero timer fires inside the print dialog's own modal loop, where the dialog is the active
    // modal widget. It records the dialog's class and rejects it.
    QTimer::singleShot(0, [&seen] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = QString::fromLatin1(pDialog->metaObject()->className());
            pDialog->reject();
        }
    });
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    EXPECT_EQ(seen, "QPrintDialog");
    // After the dialog is cancelled, OnDraw is never called for printing.
    EXPECT_EQ(View(Frame())->m_nPrintDraws, 0);
}

TEST_F(AppTest, PrintToPdfFromTheCommandLineEndsTheApplication) {
    const QByteArray pdf = m_dir.filePath("aus.pdf").toUtf8();
    const CString bmp = Suite("pal8.bmp");
    std::vector<char*> argv{const_cast<char*>("vorlix"), const_cast<char*>("--print-to-pdf"),
                            const_cast<char*>(pdf.constData()), const_cast<char*>(bmp.GetString())};
    m_pApp->m_argc = 4;
    m_pApp->m_argv = argv.data();
    CCommandLineInfo info;
    m_pApp->ParseCommandLine(info);
    // A print-to-PDF command does its work without a main window and returns false, meaning the
    // application should not run its loop.
    EXPECT_FALSE(m_pApp->ProcessShellCommand(info));
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_EQ(m_pApp->ExitInstance(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(pdf)));
    EXPECT_TRUE(m_boxes.empty());
    m_pApp->m_argc = 0;
    m_pApp->m_argv = nullptr;
}

TEST_F(AppTest, PrintPreviewDrawsThePageThroughOnDraw) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    int nDrawsSeen = -1;
    // The hook receives the preview dialog once it is open. It forces the pages to be drawn before
    // it reads the count, then closes the dialog.
    vorlix::internal::SetPreviewHook([&](QWidget* pDialog) {
        // Asks for the pages now rather than whenever the preview gets round to it.
        if (auto* pPreview = pDialog->findChild<QPrintPreviewWidget*>())
            pPreview->updatePreview();
        nDrawsSeen = View(Frame())->m_nPrintDraws;
        static_cast<QDialog*>(pDialog)->reject();
    });
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    vorlix::internal::SetPreviewHook(nullptr);
    EXPECT_GT(nDrawsSeen, 0);
}

// Draws a bitmap with BitBlt onto a white image and returns the image.
QImage Blit(const vorlix::Dib& dib, int x, int y, int w, int h, int xSrc, int ySrc) {
    // The 8 by 8 image is first filled white, so pixels left white show what BitBlt did not draw.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDC dc;
        // The DC draws through the painter on the image, and the memory DC gets the bitmap.
        // Selecting returns the previous bitmap: null at first, then this bitmap when it is
        // deselected.
        vorlix::internal::AttachPainter(&dc, &painter);
        CBitmap bitmap;
        bitmap.Attach(new vorlix::Dib(dib));
        CDC mem;
        EXPECT_TRUE(mem.CreateCompatibleDC(&dc));
        EXPECT_EQ(mem.SelectObject(&bitmap), nullptr);
        EXPECT_TRUE(dc.BitBlt(x, y, w, h, &mem, xSrc, ySrc, SRCCOPY));
        EXPECT_EQ(mem.SelectObject(nullptr), &bitmap);
    }
    // The block has ended, so painter and DCs are gone before the image is returned.
    return image;
}

TEST(DcTest, BitBltCopiesThroughTheColourTableAtTheGivenOffsets) {
    vorlix::Dib dib;
    dib.width = 3;
    dib.height = 2;
    dib.bitsPerPixel = 8;
    // RGBQUAD stores blue, green, red, reserved, so index 0 is red and index 1 is blue.
    dib.palette = {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}};  // red, blue
    dib.bits.assign(dib.Stride() * 2, 0);
    dib.bits[1] = 1;                 // row 0: red, blue, red
    dib.bits[dib.Stride() + 2] = 7;  // row 1: red, red, beyond the table (black)
    // Drawn at (2, 3): image (2, 3) shows source (0, 0) red, (3, 3) shows (1, 0) blue, (4, 4)
    // shows (2, 1), whose index 7 is outside the table and so black. Columns 1 and 5 lie outside
    // and stay white.
    const QImage whole = Blit(dib, 2, 3, 3, 2, 0, 0);
    EXPECT_EQ(whole.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(whole.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(whole.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(whole.pixel(1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(whole.pixel(5, 3), qRgb(255, 255, 255));
    // A source offset picks the part; what lies beyond the bitmap is not drawn.
    const QImage part = Blit(dib, 0, 0, 4, 4, 1, 0);
    EXPECT_EQ(part.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(part.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(part.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(0, 2), qRgb(255, 255, 255));

    vorlix::Dib rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.bitsPerPixel = 24;
    // Each 24-bit pixel is stored blue, green, red; six bytes for two pixels, then two bytes of
    // row padding.
    rgb.bits = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};  // blue, green, red per pixel
    const QImage colour = Blit(rgb, 0, 0, 2, 1, 0, 0);
    EXPECT_EQ(colour.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(colour.pixel(1, 0), qRgb(0x60, 0x50, 0x40));
}

// BitBlt fails both from a memory DC holding an empty bitmap and from a DC never made compatible.
TEST(DcTest, BitBltWithoutABitmapFails) {
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    CDC dc;
    vorlix::internal::AttachPainter(&dc, &painter);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap empty;
    mem.SelectObject(&empty);
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &mem, 0, 0, SRCCOPY));
    CDC notMemory;
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &notMemory, 0, 0, SRCCOPY));
}

} // namespace
} // namespace fwtest
