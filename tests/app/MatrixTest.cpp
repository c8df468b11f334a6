// "Bild Matrix": the grey levels of the top-left part of the working image as numbers on a grid
// of 30 x 20 pixels, at most 41 x 41 of them, in a window of its own per command.

#include "WorkbenchTest.h"

#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace apptest {
namespace {

std::vector<QWidget*> MatrixWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->windowTitle().startsWith("Bild Matrix") && vorlix::internal::WndOf(pWidget))
            windows.push_back(pWidget);
    return windows;
}

// Whether dark ink is drawn in the cell of row r and column c (its text starts at its top left).
bool CellInked(const QImage& image, int r, int c) {
    const int x0 = 20 + 30 * c;
    const int y0 = 20 + 20 * r;
    for (int y = y0; y < y0 + 14 && y < image.height(); ++y)
        for (int x = x0; x < x0 + 20 && x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// The matrix windows own themselves; the application's end destroys those still open.
class MatrixTest : public WorkbenchTest {
protected:
    void TearDown() override {
        WorkbenchTest::TearDown();
        EXPECT_TRUE(MatrixWindows().empty());
    }
    QImage Drawn(QWidget* pWindow) const {
        return vorlix::internal::RetainedImage(vorlix::internal::WndOf(pWindow));
    }
};

TEST_F(MatrixTest, TenByFiveGivesFiftyNumbers) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "klein.bmp", NoiseImage(10, 5, 1)).str()}));
    Command(ID_SHOW_MATRIX);
    const auto windows = MatrixWindows();
    ASSERT_EQ(windows.size(), 1u);
    const QImage drawn = Drawn(windows[0]);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(CellInked(drawn, r, c), r < 5 && c < 10) << "row " << r << ", column " << c;
}

// The last column is drawn at x = 1220 and the last row at y = 820, beyond the window's
// 1200 x 800: the window keeps them, for the user to scroll or enlarge to.
TEST_F(MatrixTest, ALargeImageGives41By41Numbers) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "gross.bmp", NoiseImage(100, 100, 2)).str()}));
    Command(ID_SHOW_MATRIX);
    const auto windows = MatrixWindows();
    ASSERT_EQ(windows.size(), 1u);
    const QImage drawn = Drawn(windows[0]);
    EXPECT_TRUE(CellInked(drawn, 0, 0));
    EXPECT_TRUE(CellInked(drawn, 40, 40));
    EXPECT_TRUE(CellInked(drawn, 0, 40));
    EXPECT_TRUE(CellInked(drawn, 40, 0));
    EXPECT_FALSE(CellInked(drawn, 41, 0));
    EXPECT_FALSE(CellInked(drawn, 0, 41));
}

TEST_F(MatrixTest, TwoCommandsGiveTwoWindowsAndNoImageGivesNone) {
    ASSERT_TRUE(Start());
    Command(ID_SHOW_MATRIX);
    EXPECT_TRUE(MatrixWindows().empty());
    ASSERT_TRUE(Open(WriteGray8(Dir(), "klein.bmp", NoiseImage(10, 5, 1))));
    Command(ID_SHOW_MATRIX);
    Command(ID_SHOW_MATRIX);
    EXPECT_EQ(MatrixWindows().size(), 2u);
    // A window shows the values of its moment: the image may change, the numbers stay.
    const QImage before = Drawn(MatrixWindows()[0]);
    Command(ID_INVERT);
    EXPECT_EQ(Drawn(MatrixWindows()[0]), before);
}

// Covered and shown again, the window paints its numbers again.
TEST_F(MatrixTest, TheNumbersSurviveARepaint) {
    ASSERT_TRUE(Start({WriteGray8(Dir(), "klein.bmp", NoiseImage(10, 5, 3)).str()}));
    Command(ID_SHOW_MATRIX);
    QWidget* pWindow = MatrixWindows().at(0);
    pWindow->hide();
    pWindow->show();
    const QImage painted = vorlix::internal::ClientWidgetOf(vorlix::internal::WndOf(pWindow))->grab().toImage();
    EXPECT_TRUE(CellInked(painted, 4, 9));
    EXPECT_TRUE(CellInked(painted, 0, 0));
}

} // namespace
} // namespace apptest
