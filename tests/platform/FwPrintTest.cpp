// Printing beyond the first page of the view: the page setup that printing and the preview share,
// pictures kept lossless in a PDF, and a PDF that cannot be written: no box, no partial file, the
// reason for whoever asked (the command line: a line on stderr and exit code 1).

#include "FwTestApp.h"

#include "platform/internal/FrameImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace fwtest {
namespace {

using vorlix::internal::SetPageSetupHook;
using vorlix::internal::SetPrintTarget;
using vorlix::internal::TakePrintError;

// The system's words for an error, in the language of the locale the tests run under.
QString Reason(int nErrno) { return QString::fromLocal8Bit(std::strerror(nErrno)); }

class PrintTest : public AppTest {
protected:
    void TearDown() override {
        SetPageSetupHook(nullptr);
        vorlix::internal::SetPageSetup(std::nullopt);
        vorlix::internal::SetPreviewHook(nullptr);
        SetPrintTarget(QString(), QString());
        AppTest::TearDown();
    }
    // Prints the open document into the PDF file path as the command line's print does.
    void PrintTo(const QString& path) {
        SetPrintTarget(path, QString());
        Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
        SetPrintTarget(QString(), QString());
    }
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int ExitCodeOfCommandLine(std::vector<std::string> args) {
        args.insert(args.begin(), "vorlix");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        m_pApp->m_argc = static_cast<int>(argv.size());
        m_pApp->m_argv = argv.data();
        CCommandLineInfo info;
        m_pApp->ParseCommandLine(info);
        EXPECT_FALSE(m_pApp->ProcessShellCommand(info));
        m_pApp->m_argc = 0;
        m_pApp->m_argv = nullptr;
        return m_pApp->ExitInstance();
    }
};

// The page size of the first page, in points, from the PDF's MediaBox.
QSizeF MediaBox(const QByteArray& pdf) {
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

TEST_F(PrintTest, ThePageSetupChoosesThePageOfPrintAndPreview) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    const QPageLayout chosen(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(20, 15, 20, 15),
                             QPageLayout::Millimeter);
    int nAsked = 0;
    SetPageSetupHook([&](QPageLayout& layout) {
        ++nAsked;
        layout = chosen;
        return true;
    });
    m_pApp->OnFilePrintSetup();
    EXPECT_EQ(nAsked, 1);
    // Cancelled: the page stays.
    SetPageSetupHook([](QPageLayout& layout) {
        layout = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF());
        return false;
    });
    m_pApp->OnFilePrintSetup();

    const QString pdf = m_dir.filePath("a5.pdf");
    PrintTo(pdf);
    const QSizeF page = MediaBox(Contents(pdf));
    EXPECT_NEAR(page.width(), 595.3, 1.0); // A5 across: 210 mm
    EXPECT_NEAR(page.height(), 419.5, 1.0);

    QPageLayout previewed;
    vorlix::internal::SetPreviewHook([&](QWidget* pDialog) {
        previewed = static_cast<QPrintPreviewDialog*>(pDialog)->printer()->pageLayout();
        static_cast<QDialog*>(pDialog)->reject();
    });
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    EXPECT_TRUE(previewed.isEquivalentTo(chosen));
}

TEST_F(PrintTest, PicturesGoIntoThePdfLossless) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    const QString pdf = m_dir.filePath("bild.pdf");
    PrintTo(pdf);
    const QByteArray data = Contents(pdf);
    ASSERT_TRUE(data.startsWith("%PDF-"));
    EXPECT_FALSE(data.contains("/DCTDecode")) << "a picture was stored as JPEG";
    EXPECT_TRUE(data.contains("/Image"));
    EXPECT_EQ(TakePrintError(), QString());
}

TEST_F(PrintTest, APdfThatCannotBeWrittenIsNoBoxAndNoFileButAReason) {
    ASSERT_NE(m_pApp->OpenDocumentFile(Suite("pal8.bmp")), nullptr);
    const QString missing = m_dir.filePath("fehlt/bild.pdf");
    PrintTo(missing);
    EXPECT_EQ(TakePrintError(), missing + ": " + Reason(ENOENT));
    EXPECT_FALSE(QFileInfo::exists(missing));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("ordner.pdf"));
    PrintTo(m_dir.filePath("ordner.pdf"));
    EXPECT_EQ(TakePrintError(), m_dir.filePath("ordner.pdf") + ": " + Reason(EISDIR));
    EXPECT_TRUE(QFileInfo(m_dir.filePath("ordner.pdf")).isDir());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(TakePrintError(), QString()); // taken once
}

TEST_F(PrintTest, TheCommandLineEndsWithOneWhenThePdfCannotBeWritten) {
    const QString missing = m_dir.filePath("fehlt/aus.pdf");
    EXPECT_EQ(ExitCodeOfCommandLine({"--print-to-pdf", missing.toStdString(), Suite("pal8.bmp").str()}), 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PrintTest, TheCommandLineShowsNoBoxForAFileThatDoesNotLoad) {
    const QString pdf = m_dir.filePath("aus.pdf");
    EXPECT_EQ(ExitCodeOfCommandLine({"--print-to-pdf", pdf.toStdString(), m_dir.filePath("fehlt.bmp").toStdString()}),
              1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
} // namespace fwtest
