// The document and the view: loading, the bridge between bitmap and working image, drawing,
// printing, and the files the workbench shows but does not process.

#include "WorkbenchTest.h"

#include "platform/core/GreyRule.h"

#include "../platform/core/HostileBmp.h"
#include "../platform/core/HostileImages.h"

#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QFile>

#include <sys/stat.h>
#include <QImage>
#include <QWidget>

namespace apptest {
namespace {

using vorlix::internal::ClientWidgetOf;

// The picture as the view paints it, scrolled to the top left.
QImage Painted() {
    QWidget* pCanvas = ClientWidgetOf(g_pView);
    return pCanvas->grab().toImage();
}

TEST_F(WorkbenchTest, OpeningShowsThePictureAtItsOwnSizeWithAWorkingImage) {
    const GrayImage image = NoiseImage(101, 33, 21);
    const CString path = WriteGray8(Dir(), "bild.bmp", image);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(g_pView->GetTotalSize(), CSize(101, 33));
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(g_pFilter->m_nWidth, 101);
    EXPECT_EQ(g_pFilter->m_nHeight, 33);
    EXPECT_EQ(Doc()->ImagePath(), path);
    EXPECT_FALSE(Doc()->IsModified());
    // Row r and column c of the working image are the bitmap's pixel there, for a padded width.
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 101; ++c)
            ASSERT_EQ(g_pFilter->m_pCurrent[g_pFilter->RowOffset(r) + static_cast<std::size_t>(c)], image.pixels[static_cast<std::size_t>(r * 101 + c)]);
    // Built and written straight back (a measurement changes no pixel; two inversions are the
    // identity): not a byte moves, padding included.
    const std::vector<BYTE> lines = ShownScanLines();
    Command(ID_EULER_NUMBER);
    Command(ID_INVERT);
    Command(ID_INVERT);
    EXPECT_EQ(ShownScanLines(), lines);

    // The view paints the grey levels through the bitmap's palette.
    const QImage painted = Painted();
    ASSERT_GE(painted.width(), 101);
    EXPECT_EQ(qGray(painted.pixel(100, 32)), image.pixels[static_cast<std::size_t>(32 * 101 + 100)]);
    EXPECT_EQ(qGray(painted.pixel(0, 0)), image.pixels[0]);
}

TEST_F(WorkbenchTest, ASecondFileReplacesTheFirstAndItsWorkingImage) {
    const CString first = WriteGray8(Dir(), "eins.bmp", NoiseImage(20, 10, 1));
    const GrayImage image = NoiseImage(30, 40, 2);
    const CString second = WriteGray8(Dir(), "zwei.bmp", image);
    ASSERT_TRUE(Start({first.str()}));
    Command(ID_INVERT);
    ASSERT_TRUE(Open(second));
    EXPECT_EQ(g_pFilter->m_nWidth, 30);
    EXPECT_EQ(g_pFilter->m_nHeight, 40);
    EXPECT_EQ(Shown(), image.pixels);
    CString title;
    Frame()->GetWindowText(title);
    EXPECT_EQ(title, "zwei.bmp - Vorlix");
}

// A file that cannot be opened is refused with its name and the reason, and the picture shown
// before stays as it was, working image, title and Protokoll included.
TEST_F(WorkbenchTest, AFileThatIsNoPictureIsRefusedAndThePictureBeforeStaysWorking) {
    const GrayImage image = NoiseImage(20, 10, 1);
    const CString good = WriteGray8(Dir(), "bild.bmp", image);
    QFile bad(Dir() + "/kaputt.bmp");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM this is no bitmap at all");
    bad.close();
    ASSERT_TRUE(Start({good.str()}));
    Command(ID_INVERT);
    const std::vector<BYTE> shown = Shown();
    const std::string strBad = (Dir() + "/kaputt.bmp").toStdString();
    EXPECT_FALSE(Open(CString(strBad)));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].starts_with("LoadImage failed\n")) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find(strBad), std::string::npos) << "the file is named: " << m_boxes[0];
    EXPECT_NE(m_boxes[0].find("beschädigt"), std::string::npos) << "and the reason: " << m_boxes[0];
    EXPECT_EQ(Shown(), shown);
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(Doc()->ImagePath(), good);
    CString title;
    Frame()->GetWindowText(title);
    EXPECT_EQ(title, "bild.bmp - Vorlix");
    EXPECT_EQ(Doc()->Log().Operations(), std::vector<std::string>{"invert"});
    Command(ID_INVERT);
    EXPECT_EQ(Shown(), image.pixels) << "the picture is worked on as before";
}

// What the workbench says for each kind of file it cannot open: the file's name, then why.
TEST_F(WorkbenchTest, EachKindOfFileThatCannotBeOpenedHasItsReason) {
    ASSERT_TRUE(Start());
    const std::string strDir = Dir().toStdString();
    QFile text(Dir() + "/notiz.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Keine Bilddatei, nur Text.\n");
    text.close();
    // A PNG signature with nothing after it.
    QFile png(Dir() + "/kurz.png");
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    png.close();
    // A bitmap whose header promises more pixels than the file holds.
    const CString good = WriteGray8(Dir(), "ganz.bmp", NoiseImage(16, 16, 2));
    QFile whole(QString::fromStdString(good.str()));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile cut(Dir() + "/abgeschnitten.bmp");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 100));
    cut.close();
    QFile damaged(Dir() + "/kaputt.bmp");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BM this is no bitmap at all");
    damaged.close();
    // A PNG of a few bytes that describes a picture of 100000 x 100000 pixels.
    std::vector<BYTE> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<BYTE> header = vorlix::test::BigEndian32(100000);
    const std::vector<BYTE> height = vorlix::test::BigEndian32(100000);
    header.insert(header.end(), height.begin(), height.end());
    header.insert(header.end(), {8, 0, 0, 0, 0});
    vorlix::test::PutPngChunk(huge, "IHDR", header);
    vorlix::test::PutPngChunk(huge, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    vorlix::test::PutPngChunk(huge, "IEND", {});
    QFile riesig(Dir() + "/riesig.png");
    ASSERT_TRUE(riesig.open(QIODevice::WriteOnly));
    riesig.write(reinterpret_cast<const char*>(huge.data()), static_cast<qint64>(huge.size()));
    riesig.close();
    ASSERT_EQ(::mkfifo((strDir + "/rohr.bmp").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {strDir + "/fehlt.bmp", "nicht gefunden"},
        {strDir, "Ordner"},
        {strDir + "/notiz.txt", "kein Bild"},
        {strDir + "/kurz.png", "unvollständig (sie endet nach Byte 16)"},
        {strDir + "/abgeschnitten.bmp", "unvollständig"},
        {strDir + "/kaputt.bmp", "beschädigt"},
        {strDir + "/riesig.png", "zu groß für den Arbeitsspeicher"},
        {strDir + "/rohr.bmp", "keine gewöhnliche Datei"},
    };
    for (const auto& c : cases) {
        m_boxes.clear();
        EXPECT_FALSE(Open(CString(c.path))) << c.path;
        ASSERT_EQ(m_boxes.size(), 1u) << c.path;
        EXPECT_TRUE(m_boxes[0].starts_with("LoadImage failed\n\n" + c.path + "\n")) << m_boxes[0];
        EXPECT_NE(m_boxes[0].find(c.reason), std::string::npos) << m_boxes[0];
    }
}

// A colour bitmap opens as its grey levels (GreyRule.h), an 8-bit picture like any other.
TEST_F(WorkbenchTest, A24BitPictureOpensAsItsGreyLevels) {
    const CString path = Write24(Dir(), "farbe.bmp", NoiseImage(33, 17, 4));
    ASSERT_TRUE(Start({path.str()}));
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(g_pFilter->m_nBitsPixel, 8);
    EXPECT_TRUE(LoadImageLastResult().bFromColour);
    const BYTE p = NoiseImage(33, 17, 4).pixels[0];
    const BYTE g = vorlix::grey::GreyOfRgb(p, p, 255u - p);
    EXPECT_EQ(ShownScanLines()[0], g);
    const QRgb rgb = Painted().pixel(0, 0);
    EXPECT_EQ(qRed(rgb), g);
    EXPECT_EQ(qBlue(rgb), g);
    Command(ID_INVERT);
    EXPECT_EQ(ShownScanLines()[0], 255 - g);
}

// A picture wider than 1200 pixels is worked on like any other.
TEST_F(WorkbenchTest, APictureWiderThan1200IsWorkedOn) {
    const GrayImage wide = NoiseImage(1301, 3, 8);
    const CString path = WriteGray8(Dir(), "breit.bmp", wide);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(g_pView->GetTotalSize(), CSize(1301, 3));
    Command(ID_INVERT);
    for (int c : {0, 1199, 1200, 1300})
        EXPECT_EQ(Shown()[static_cast<std::size_t>(c)], 255 - wide.pixels[static_cast<std::size_t>(c)]) << c;
    Command(ID_LOWPASS);
    EXPECT_EQ(Shown(), EngineResult(path, 0.0, [](CFilterClass& f) {
                  f.Invert();
                  f.LowPassMean();
              }));
}

// Small files whose headers would cost hundreds of megabytes: each is refused with the usual
// message, the picture shown before stays usable through Undo, and the workbench runs on.
TEST_F(WorkbenchTest, HostileFilesAreRefusedWithLoadImageFailed) {
    const GrayImage image = NoiseImage(30, 20, 5);
    const CString good = WriteGray8(Dir(), "gut.bmp", image);
    ASSERT_TRUE(Start({good.str()}));
    const auto hostile = vorlix::test::HostileBmps();
    ASSERT_FALSE(hostile.empty());
    for (const vorlix::test::HostileBmp& bmp : hostile) {
        m_boxes.clear();
        const std::string path = vorlix::test::WriteHostileBmp(Dir().toStdString(), bmp);
        EXPECT_FALSE(Open(CString(path))) << bmp.name;
        ASSERT_EQ(m_boxes.size(), 1u) << bmp.name;
        EXPECT_TRUE(m_boxes[0].starts_with("LoadImage failed\n")) << bmp.name;
        EXPECT_NE(g_pFilter, nullptr) << "the picture before stays";
        EXPECT_EQ(Doc()->ImagePath(), good);
    }
    Command(ID_EDIT_UNDO);
    Command(ID_INVERT);
    EXPECT_EQ(Shown(), EngineResult(good, 0.0, [](CFilterClass& f) { f.Invert(); }));
}

TEST_F(WorkbenchTest, PrintsAndPreviewsThePicture) {
    const CString path = WriteGray8(Dir(), "bild.bmp", NoiseImage(64, 48, 6));
    ASSERT_TRUE(Start({path.str()}));
    const QString pdf = Dir() + "/druck.pdf";
    vorlix::internal::SetPrintTarget(pdf, QString());
    Command(ID_FILE_PRINT);
    vorlix::internal::SetPrintTarget(QString(), QString());
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5).startsWith("%PDF"));

    bool bPreviewed = false;
    vorlix::internal::SetPreviewHook([&](QWidget* pPreview) {
        bPreviewed = true;
        pPreview->close();
    });
    Command(ID_FILE_PRINT_PREVIEW);
    vorlix::internal::SetPreviewHook(nullptr);
    EXPECT_TRUE(bPreviewed);
}

} // namespace
} // namespace apptest
