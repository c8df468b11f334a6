// The document and the view: loading, the bridge between bitmap and working image, drawing,
// printing, and the files the workbench shows but does not process.

#include "WorkbenchTest.h"

#include "../platform/core/HostileBmp.h"

#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QFile>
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
    EXPECT_EQ(Doc()->m_strImagePath, path);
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

TEST_F(WorkbenchTest, AFileThatIsNoBitmapSaysLoadImageFailedAndKeepsThePath) {
    const CString good = WriteGray8(Dir(), "bild.bmp", NoiseImage(20, 10, 1));
    QFile bad(Dir() + "/kaputt.bmp");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM this is no bitmap at all");
    bad.close();
    ASSERT_TRUE(Start({good.str()}));
    EXPECT_FALSE(Open(CString((Dir() + "/kaputt.bmp").toStdString())));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"LoadImage failed"});
    EXPECT_EQ(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_EQ(g_pFilter, nullptr);
    EXPECT_EQ(Doc()->m_strImagePath, good);
    // Nothing is painted now; Undo loads the last good file again.
    const QImage painted = Painted();
    EXPECT_EQ(painted.pixel(0, 0), painted.pixel(5, 5));
    Command(ID_EDIT_UNDO);
    EXPECT_NE(Doc()->GetBitmapHandle(), nullptr);
}

// Other depths are shown; a working image is built but the pixels never change.
TEST_F(WorkbenchTest, A24BitPictureIsShownButNeverChanged) {
    const CString path = Write24(Dir(), "farbe.bmp", NoiseImage(33, 17, 4));
    ASSERT_TRUE(Start({path.str()}));
    ASSERT_NE(g_pFilter, nullptr);
    EXPECT_EQ(g_pFilter->m_nBitsPixel, 24);
    const std::vector<BYTE> lines = ShownScanLines();
    for (UINT nID : {ID_INVERT, ID_LOWPASS, ID_BINARIZE, ID_DILATE, ID_LABEL_COMPONENTS, ID_STRETCH_GRAY})
        Command(nID);
    EXPECT_EQ(ShownScanLines(), lines);
    const QImage painted = Painted();
    const QRgb rgb = painted.pixel(0, 0);
    const BYTE p = NoiseImage(33, 17, 4).pixels[0];
    EXPECT_EQ(qRed(rgb), p);
    EXPECT_EQ(qBlue(rgb), 255 - p);
}

// The working image holds 1200 columns: a wider picture is shown with a message, not processed.
TEST_F(WorkbenchTest, APictureWiderThan1200IsShownWithItsMessage) {
    const GrayImage wide = NoiseImage(1201, 3, 8);
    const CString path = WriteGray8(Dir(), "breit.bmp", wide);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Bilder, die breiter als 1200 Pixel sind, können angezeigt, aber nicht bearbeitet werden.");
    EXPECT_NE(Doc()->GetBitmapHandle(), nullptr);
    EXPECT_EQ(g_pFilter, nullptr);
    EXPECT_EQ(g_pView->GetTotalSize(), CSize(1201, 3));
    Command(ID_INVERT);
    Slider()->SetPos(300);
    Tick();
    EXPECT_EQ(Shown(), wide.pixels);
    EXPECT_EQ(m_boxes.size(), 1u);

    // Exactly 1200 is fine.
    const GrayImage widest = NoiseImage(1200, 3, 9);
    ASSERT_TRUE(Open(WriteGray8(Dir(), "rand.bmp", widest)));
    ASSERT_NE(g_pFilter, nullptr);
    Command(ID_INVERT);
    EXPECT_EQ(Shown()[1199], 255 - widest.pixels[1199]);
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
        EXPECT_EQ(m_boxes, std::vector<std::string>{"LoadImage failed"}) << bmp.name;
        EXPECT_EQ(g_pFilter, nullptr);
        EXPECT_EQ(Doc()->m_strImagePath, good);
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
