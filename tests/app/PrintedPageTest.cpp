// The printed page as a reader gets it: the built workbench prints to PDF from the command line,
// and poppler's tools read the file back (pdftoppm renders the page, pdfimages takes the stored
// picture out, pdftotext the caption). The picture fills the sheet at the size its caption
// states, every pixel where it belongs; a picture too tall for one page is whole on it, stored
// losslessly. A PDF that cannot be written (full disk, file size limit, missing folder) or a run
// ended by a signal while writing leaves no part of a file and an existing one as it was.
//
// No Qt here: the tests fork and run programs, as the command-line tool's tests do.

#include "app/PrintLayout.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/Dib.h"
#include "tests/cli/ChildRun.h"
#include "tests/cli/ChildSetup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using vorlix::test::Names;
using vorlix::test::Outcome;
using vorlix::test::ReadBytes;
using vorlix::test::TempDir;
using vorlix::test::WriteBytes;

// Runs a program with args (argv[0] is the program's path), stdout and stderr caught; the
// workbench gets the offscreen platform (or, with bNoDisplay, no display and no platform at all,
// as in a terminal on a server) and folders of its own (settings, runtime). setUp runs in the
// child just before exec (false: it could not); supervise in the parent while the child runs.
Outcome RunProgram(const std::vector<std::string>& args, const std::function<bool()>& setUp = {},
                   const std::function<void(pid_t)>& supervise = {}, bool bNoDisplay = false) {
    static const TempDir s_home;
    fs::create_directories(s_home / "runtime");
    fs::permissions(s_home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> environment = {"HOME=" + (s_home / ""), "XDG_CONFIG_HOME=" + (s_home / "config"),
                                            "XDG_RUNTIME_DIR=" + (s_home / "runtime"), "LC_ALL=C.UTF-8"};
    if (!bNoDisplay)
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    for (char** p = environ; *p; ++p) {
        const std::string entry(*p);
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" &&
            name != "LC_ALL" && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            environment.push_back(entry);
    }
    return vorlix::test::RunChild(args, {environment, {}, setUp, supervise});
}

Outcome Print(const std::string& pdf, const std::string& bitmap, const std::function<bool()>& setUp = {},
              const std::function<void(pid_t)>& supervise = {}) {
    return RunProgram({VORLIX_EXECUTABLE, "--print-to-pdf", pdf, bitmap}, setUp, supervise);
}

// Poppler's tools, where they are installed (scripts/deps.sh look).
bool HavePoppler() {
    return ::access("/usr/bin/pdftoppm", X_OK) == 0 && ::access("/usr/bin/pdfimages", X_OK) == 0 &&
           ::access("/usr/bin/pdftotext", X_OK) == 0;
}

// A grey image from pdftoppm -gray (PGM) or a picture from pdfimages (PGM or PPM, taken as grey).
struct GreyImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<BYTE> pixels;
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) + static_cast<std::size_t>(x)]; }
};

GreyImage ReadPnm(const std::string& path) {
    const std::string data = ReadBytes(path);
    std::istringstream in(data);
    std::string magic;
    int nMax = 0;
    GreyImage image;
    in >> magic >> image.nWidth >> image.nHeight >> nMax;
    in.get();
    const std::size_t nOffset = static_cast<std::size_t>(in.tellg());
    const std::size_t nChannels = magic == "P6" ? 3 : 1;
    const std::size_t nCount = static_cast<std::size_t>(image.nWidth) * static_cast<std::size_t>(image.nHeight);
    if ((magic != "P5" && magic != "P6") || nMax != 255 || data.size() < nOffset + nCount * nChannels)
        return GreyImage{};
    image.pixels.resize(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        // Stored as grey or as equal red, green and blue: either way the first channel.
        image.pixels[i] = static_cast<BYTE>(data[nOffset + i * nChannels]);
    }
    return image;
}

GreyImage RenderPage(const std::string& pdf, int nDpi, const TempDir& dir) {
    const std::string stem = dir / "seite";
    EXPECT_EQ(RunProgram({"/usr/bin/pdftoppm", "-r", std::to_string(nDpi), "-gray", "-singlefile", pdf, stem}).nExit, 0);
    return ReadPnm(stem + ".pgm");
}

// The pictures stored on the page, in order, each as grey.
std::vector<GreyImage> StoredPictures(const std::string& pdf, const TempDir& dir) {
    const std::string stem = dir / "bild";
    EXPECT_EQ(RunProgram({"/usr/bin/pdfimages", pdf, stem}).nExit, 0);
    std::vector<std::string> files;
    for (const std::string& name : Names(dir.path()))
        if (name.rfind("bild-", 0) == 0)
            files.push_back(dir / name);
    std::vector<GreyImage> pictures;
    for (const std::string& file : files)
        pictures.push_back(ReadPnm(file));
    return pictures;
}

std::string PageText(const std::string& pdf, const TempDir& dir) {
    const std::string text = dir / "text.txt";
    EXPECT_EQ(RunProgram({"/usr/bin/pdftotext", "-enc", "UTF-8", pdf, text}).nExit, 0);
    return ReadBytes(text);
}

double Number(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

// The dark rectangle whose top left corner is the first dark pixel of the page: the picture,
// whose outermost pixels are dark.
struct Box {
    int x = -1;
    int y = -1;
    int cx = 0;
    int cy = 0;
};
Box DarkBox(const GreyImage& page) {
    Box box;
    for (int y = 0; y < page.nHeight && box.x < 0; ++y)
        for (int x = 0; x < page.nWidth && box.x < 0; ++x)
            if (page.At(x, y) < 128) {
                box.x = x;
                box.y = y;
            }
    if (box.x < 0)
        return box;
    while (box.x + box.cx < page.nWidth && page.At(box.x + box.cx, box.y) < 128)
        ++box.cx;
    while (box.y + box.cy < page.nHeight && page.At(box.x, box.y + box.cy) < 128)
        ++box.cy;
    return box;
}

vorlix::Dib Grey8(int w, int h, const std::function<BYTE(int, int)>& value) {
    vorlix::Dib dib;
    dib.width = w;
    dib.height = h;
    dib.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        dib.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    dib.bits.assign(dib.Stride() * static_cast<std::size_t>(h), 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)] = value(r, c);
    return dib;
}

BYTE PixelOf(const vorlix::Dib& dib, int r, int c) {
    return dib.bits[static_cast<std::size_t>(r) * dib.Stride() + static_cast<std::size_t>(c)];
}

// ---- the layout's rules -----------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    int nWidth, nHeight, cxArea, cyArea, nDpi;
    int x, cx, cy;
    double dScale;
    bool bWhole;
};

// A4 less 10 mm margins at 1200 dpi is 8976 x 13087 dots.
const PlaceCase kPlaces[] = {
    {"FormenByWidthWholeDots", 480, 360, 8976, 12000, 1200, 168, 8640, 6480, 18.0, true},
    {"TallByHeightBelowOneDot", 1200, 70000, 8976, 13000, 1200, 4377, 222, 13000, 13000.0 / 70000, false},
    {"TwoPixelsAtMostTenMillimetres", 2, 2, 8976, 13087, 1200, 4016, 944, 944, 472.0, true},
    {"BetweenOneAndTwoDotsNotRounded", 6000, 100, 8976, 13087, 1200, 0, 8976, 149, 1.496, false},
    {"WholeDotsWhenHeightLimits", 100, 400, 8976, 4010, 600, 3988, 1000, 4000, 10.0, true},
};

TEST(PrintLayout, LargestWholeScaleUpToTenMillimetresCentredAtTheTop) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.name);
        const PictureOnPage placed = PlacePicture(c.nWidth, c.nHeight, c.cxArea, c.cyArea, c.nDpi);
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, 0);
        EXPECT_EQ(placed.cx, c.cx);
        EXPECT_EQ(placed.cy, c.cy);
        EXPECT_NEAR(placed.dScale, c.dScale, 1e-3);
        EXPECT_EQ(placed.bWhole, c.bWhole);
    }
}

TEST(PrintLayout, TheScaleLineSaysWhatThePageShows) {
    EXPECT_EQ(ScaleLine(PlacePicture(480, 360, 8976, 12000, 1200), 1200),
              "Maßstab: 18 Druckerpunkte je Bildpixel (0,38 mm), Bild 18,29 x 13,72 cm");
    EXPECT_EQ(ScaleLine(PlacePicture(6000, 100, 8976, 13087, 1200), 1200),
              "Maßstab: 1,50 Druckerpunkte je Bildpixel (0,03 mm), Bild 19,00 x 0,32 cm");
    EXPECT_EQ(ScaleLine(PlacePicture(1200, 70000, 8976, 13000, 1200), 1200),
              "Verkleinert: 0,186 Druckerpunkte je Bildpixel, Bild 0,47 x 27,52 cm – nicht jedes Pixel ist auf dem "
              "Blatt einzeln zu sehen");
}

// ---- the page as printed ----------------------------------------------------------------------

TEST(PrintedPage, FormenFillsTheSheetAtTheStatedSizeWithEveryPixelExact) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/deps.sh look)";
    const TempDir dir;
    const std::string bitmap = dir / "formen.bmp";
    fs::copy_file(VORLIX_SAMPLES_DIR "/formen.bmp", bitmap);
    vorlix::Dib formen;
    ASSERT_EQ(vorlix::bmp::ReadFile(bitmap, formen), vorlix::bmp::BmpError::None);
    const std::string pdf = dir / "formen.pdf";
    const Outcome outcome = Print(pdf, bitmap);
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;

    // The caption names the file and states the scale.
    const std::string text = PageText(pdf, dir);
    EXPECT_NE(text.find("formen.bmp – 480 x 360 Pixel"), std::string::npos) << text;
    EXPECT_NE(text.find("Protokoll seit dem Laden: keine Bildbefehle"), std::string::npos) << text;
    std::smatch scale;
    ASSERT_TRUE(std::regex_search(text, scale,
                                  std::regex("Maßstab: ([0-9]+) Druckerpunkte je Bildpixel \\(([0-9,]+) mm\\), Bild "
                                             "([0-9,]+) x ([0-9,]+) cm")))
        << text;
    const int nDots = std::stoi(scale[1]);
    EXPECT_GE(nDots, 2);
    EXPECT_NEAR(Number(scale[3]), 480 * nDots * 2.54 / 1200, 0.006);
    EXPECT_NEAR(Number(scale[4]), 360 * nDots * 2.54 / 1200, 0.006);
    // Filling the sheet: one more dot per pixel would not fit A4's width.
    EXPECT_GT(480.0 * (nDots + 1) / 1200 * 2.54, 19.0);

    // Stored as it is: one picture, not JPEG, every pixel its own value.
    const std::vector<GreyImage> stored = StoredPictures(pdf, dir);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].nWidth, 480);
    ASSERT_EQ(stored[0].nHeight, 360);
    const Outcome list = RunProgram({"/usr/bin/pdfimages", "-list", pdf});
    EXPECT_EQ(list.strOut.find("jpeg"), std::string::npos) << list.strOut;

    // On the rendered page the picture is where its dark border is, as large as stated, and
    // every pixel has its value at its centre. Rendered with at least 5 of its dots per pixel:
    // pdftoppm smooths pictures it enlarges less than four times.
    const int kDpi = (5 * 1200 + nDots - 1) / nDots;
    const GreyImage page = RenderPage(pdf, kDpi, dir);
    const double dPixel = nDots * static_cast<double>(kDpi) / 1200;
    const Box box = DarkBox(page);
    // The renderer covers every output pixel the picture's edges touch: up to two more.
    EXPECT_NEAR(box.cx, 480 * dPixel + 1, 1.0);
    EXPECT_NEAR(box.cy, 360 * dPixel + 1, 1.0);
    int nWrong = 0;
    for (int r = 0; r < 360; ++r) {
        for (int c = 0; c < 480; ++c) {
            ASSERT_EQ(stored[0].At(c, r), PixelOf(formen, r, c)) << "stored, at " << r << ", " << c;
            const int x = box.x + static_cast<int>((c + 0.5) * dPixel);
            const int y = box.y + static_cast<int>((r + 0.5) * dPixel);
            nWrong += page.At(x, y) != PixelOf(formen, r, c) ? 1 : 0;
        }
    }
    EXPECT_EQ(nWrong, 0);
    // Around it the paper.
    EXPECT_EQ(page.At(box.x - 2, box.y + 10), 255);
    EXPECT_EQ(page.At(box.x + box.cx + 1, box.y + 10), 255);
    EXPECT_EQ(page.At(box.x + 10, box.y - 2), 255);
}

TEST(PrintedPage, APictureTallerThanThePageIsWholeOnItAndStoredLossless) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/deps.sh look)";
    const TempDir dir;
    constexpr int w = 1200;
    constexpr int h = 70000;
    // A dark frame of 300 pixels (a few dots on the page) round light stripes, each row a little
    // different.
    const vorlix::Dib tall = Grey8(w, h, [](int r, int c) {
        const bool bFrame = r < 300 || r >= h - 300 || c < 300 || c >= w - 300;
        return static_cast<BYTE>(bFrame ? (r + c) % 40 : 140 + (r / 700 * 13 + c / 60 * 7 + r % 5) % 116);
    });
    const std::string bitmap = dir / "hoch.bmp";
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(bitmap, tall), vorlix::bmp::BmpError::None);
    const std::string pdf = dir / "hoch.pdf";
    const Outcome outcome = Print(pdf, bitmap);
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;

    const std::string text = PageText(pdf, dir);
    std::smatch scale;
    ASSERT_TRUE(std::regex_search(text, scale,
                                  std::regex("Verkleinert: ([0-9,]+) Druckerpunkte je Bildpixel, Bild ([0-9,]+) x "
                                             "([0-9,]+) cm – nicht jedes Pixel ist auf dem Blatt einzeln zu sehen")))
        << text;

    // Every pixel stored as it is (the picture goes into the file in bands of rows).
    std::vector<GreyImage> stored = StoredPictures(pdf, dir);
    ASSERT_FALSE(stored.empty());
    int nRow = 0;
    for (const GreyImage& band : stored) {
        ASSERT_EQ(band.nWidth, w);
        for (int y = 0; y < band.nHeight; ++y, ++nRow)
            for (int c = 0; c < w; ++c)
                ASSERT_EQ(band.At(c, y), PixelOf(tall, nRow, c)) << "at " << nRow << ", " << c;
    }
    EXPECT_EQ(nRow, h);

    // On the page, whole and at the stated size, above the caption, within the paper.
    constexpr int kDpi = 100;
    const GreyImage page = RenderPage(pdf, kDpi, dir);
    const Box box = DarkBox(page);
    EXPECT_NEAR(box.cx, Number(scale[2]) / 2.54 * kDpi + 1, 1.5);
    EXPECT_NEAR(box.cy, Number(scale[3]) / 2.54 * kDpi + 1, 1.5);
    EXPECT_LT(box.y + box.cy, page.nHeight);
}

// ---- without a display ----------------------------------------------------------------------

// A printout into a PDF needs no screen: with no display named it runs on the offscreen platform.
// What keeps it from printing is one line on stderr each.
TEST(PrintWithoutDisplay, PrintsAndSaysWhatFailsInOneLine) {
    const TempDir dir;
    const std::string bitmap = dir / "bild.bmp";
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(bitmap, Grey8(40, 30, [](int r, int c) { return static_cast<BYTE>(r * 8 + c); })),
              vorlix::bmp::BmpError::None);
    WriteBytes(dir / "notiz.bmp", "kein Bild\n");
    const std::string pdf = dir / "aus.pdf";
    const Outcome printed = RunProgram({VORLIX_EXECUTABLE, "--print-to-pdf", pdf, bitmap}, {}, {}, true);
    EXPECT_EQ(printed.nExit, 0) << printed.strErr;
    EXPECT_EQ(printed.strErr, "");
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

    const std::string missing = dir / "fehlt.bmp";
    const std::string text = dir / "notiz.bmp";
    const struct {
        std::string strPdf, strPicture;
        int nExit;
        std::string strErr;
    } cases[] = {
        {dir / "a.pdf", missing, 1,
         "Vorlix: " + missing + ": LoadImage failed: kann nicht geöffnet werden: Die Datei wurde nicht gefunden.\n"},
        {dir / "b.pdf", text, 1,
         "Vorlix: " + text + ": LoadImage failed: kann nicht geöffnet werden: Die Datei ist kein Bild, das Vorlix lesen kann.\n"},
        {"", bitmap, 2, "Vorlix: --print-to-pdf: Der Name der PDF-Datei ist leer\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strErr);
        const Outcome outcome = RunProgram({VORLIX_EXECUTABLE, "--print-to-pdf", c.strPdf, c.strPicture}, {}, {}, true);
        EXPECT_EQ(outcome.nExit, c.nExit);
        EXPECT_EQ(outcome.strErr, c.strErr);
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"aus.pdf", "bild.bmp", "notiz.bmp"}));
}

// ---- a PDF that cannot be written -------------------------------------------------------------

struct WriteErrorCase {
    const char* name;
    std::string strOutput;                            // inside the test's folder
    std::function<bool(const std::string&)> setUp;    // in the child, given that folder
    const char* pszReason;
    bool bExisting;                                   // an older PDF is there and stays
};

void PrintTo(const WriteErrorCase& c, std::ostream* os) { *os << c.name; }

const WriteErrorCase kWriteErrors[] = {
    {"FileSizeLimit", "aus/druck.pdf",
     [](const std::string&) {
         ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the run
         const rlimit limit{64 * 1024, 64 * 1024};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     "File too large", true},
    {"FileSystemFull", "aus/druck.pdf",
     [](const std::string& dir) { return vorlix::test::MountTinyFileSystem(dir + "/aus", "size=64k"); },
     "No space left on device", false},
    {"MissingFolder", "fehlt/druck.pdf", {}, "No such file or directory", false},
};

class PrintWriteError : public ::testing::TestWithParam<WriteErrorCase> {};

TEST_P(PrintWriteError, OneLineOnStderrExitOneAndNoPartOfAFile) {
    const WriteErrorCase& c = GetParam();
    const TempDir dir;
    // Noise does not compress: its PDF is larger than any of the limits.
    std::mt19937 rng(5);
    const std::string bitmap = dir / "rauschen.bmp";
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(bitmap, Grey8(400, 400, [&rng](int, int) { return static_cast<BYTE>(rng()); })),
              vorlix::bmp::BmpError::None);
    fs::create_directory(dir / "aus");
    if (c.bExisting)
        WriteBytes(dir / "aus/druck.pdf", "old");
    const std::string pdf = dir / c.strOutput;
    const std::string strDir = dir.path().string();
    const Outcome outcome = Print(pdf, bitmap, c.setUp ? [&] { return c.setUp(strDir); } : std::function<bool()>());
    if (outcome.nExit == vorlix::test::g_nSetupUnavailable)
        GTEST_SKIP() << "the kernel or the container does not allow this set-up";
    EXPECT_EQ(outcome.nExit, 1) << outcome.strErr;
    EXPECT_EQ(outcome.strErr, "Vorlix: " + pdf + ": " + c.pszReason + "\n");
    EXPECT_EQ(Names(dir / "aus"), c.bExisting ? std::vector<std::string>{"druck.pdf"} : std::vector<std::string>{});
    if (c.bExisting) {
        EXPECT_EQ(ReadBytes(dir / "aus/druck.pdf"), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrintWriteError, ::testing::ValuesIn(kWriteErrors),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// SIGTERM while the PDF's temporary exists: stopped by a seccomp filter at the fsync of a
// temporary named from the start (no unnamed files), or at the rename that would put it in
// place. The run ends by the signal, the older PDF stays, no temporary is left.
struct SignalCase {
    const char* name;
    bool bAtRename;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

const SignalCase kSignals[] = {{"TermWhileTheTemporaryIsWritten", false}, {"TermBeforeTheRename", true}};

class PrintSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PrintSignal, LeavesTheOlderPdfAndNoTemporary) {
    using namespace vorlix::test;
    const SignalCase& c = GetParam();
    const TempDir dir;
    const std::string bitmap = dir / "bild.bmp";
    ASSERT_EQ(vorlix::bmp::WriteFileAtomic(bitmap, Grey8(64, 48, [](int r, int col) { return static_cast<BYTE>(r * col); })),
              vorlix::bmp::BmpError::None);
    fs::create_directory(dir / "aus");
    WriteBytes(dir / "aus/druck.pdf", "old");

    std::vector<SyscallRule> rules = c.bAtRename ? RenameRules(SECCOMP_RET_USER_NOTIF)
                                                 : std::vector<SyscallRule>{{SYS_fsync, SECCOMP_RET_USER_NOTIF}};
    if (!c.bAtRename) {
        const auto refuse = UnnamedFileRules(FailWith(EOPNOTSUPP));
        rules.insert(rules.end(), refuse.begin(), refuse.end());
    }
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    bool bSignalled = false;
    const Outcome outcome = Print(
        dir / "aus/druck.pdf", bitmap,
        [&] {
            const int nListener = InstallSyscallRules(rules);
            return nListener > 0 && SendDescriptor(sockets[1], nListener) && ::close(nListener) == 0;
        },
        [&](pid_t pid) {
            ::close(sockets[1]);
            const int nListener = ReceiveDescriptor(sockets[0]);
            if (nListener >= 0) {
                bSignalled = SignalAtFirstStop(nListener, pid, SIGTERM);
                ::close(nListener);
            }
        });
    ::close(sockets[0]);
    if (outcome.nExit == g_nSetupUnavailable)
        GTEST_SKIP() << "seccomp user notification is not available";
    ASSERT_TRUE(bSignalled) << "exit " << outcome.nExit << ": " << outcome.strErr;
    EXPECT_EQ(outcome.nExit, 128 + SIGTERM) << outcome.strErr;
    EXPECT_EQ(ReadBytes(dir / "aus/druck.pdf"), "old");
    EXPECT_EQ(Names(dir / "aus"), std::vector<std::string>{"druck.pdf"}) << "a temporary is left beside it";
}

INSTANTIATE_TEST_SUITE_P(Table, PrintSignal, ::testing::ValuesIn(kSignals),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
