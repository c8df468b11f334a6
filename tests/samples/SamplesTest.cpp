// The bitmaps in samples/ are committed, so a student gets them without building. These tests keep
// them honest: each is exactly what the generator makes, the workbench can process each, and each
// still shows what its line in samples/README.md promises.

#include "tools/make-samples/Samples.h"
#include "platform/core/Bitmap.h"
#include "platform/core/BmpCodec.h"
#include "platform/core/MessageBox.h"
#include "tools/vorlix-cli/CliOptions.h"
#include "tools/vorlix-cli/CliRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSamplesDir = VORLIX_SAMPLES_DIR;

std::vector<BYTE> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> CommittedBitmaps() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSamplesDir))
        if (entry.path().extension() == ".bmp")
            names.insert(entry.path().filename().string());
    return names;
}

TEST(Samples, GeneratorMakesEveryCommittedFileByteForByte) {
    std::set<std::string> made;
    for (const vorlix::samples::Sample& sample : vorlix::samples::MakeSamples()) {
        SCOPED_TRACE(sample.fileName);
        made.insert(sample.fileName);
        std::vector<BYTE> encoded;
        ASSERT_EQ(vorlix::bmp::Encode(sample.dib, encoded), vorlix::bmp::BmpError::None);
        const std::vector<BYTE> committed = ReadBytes(kSamplesDir / sample.fileName);
        ASSERT_EQ(committed.size(), encoded.size());
        const auto diff = std::mismatch(encoded.begin(), encoded.end(), committed.begin());
        EXPECT_TRUE(diff.first == encoded.end())
            << "first difference at byte " << (diff.first - encoded.begin())
            << "; run make-samples samples/ and commit the result";
    }
    // A sample dropped from the generator must not linger in the folder.
    EXPECT_EQ(CommittedBitmaps(), made);
}

// What the workbench needs to build a working image: 8 bits, at most 1200 wide; and the grey
// palette, so that what the student sees is the level the engine computes with.
TEST(Samples, EachLoadsAsAnEightBitGreyBitmapTheWorkbenchProcesses) {
    const std::set<std::string> names = CommittedBitmaps();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = (kSamplesDir / name).string();
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Attach(static_cast<HBITMAP>(
            LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))))
            << LoadImageLastError();
        BITMAP bm{};
        ASSERT_NE(bitmap.GetBitmap(&bm), 0);
        EXPECT_EQ(bm.bmBitsPixel, 8);
        EXPECT_LE(bm.bmWidth, 1200);
        const vorlix::Dib& dib = *bitmap.GetSafeHandle();
        ASSERT_EQ(dib.palette.size(), 256u);
        for (std::size_t i = 0; i < dib.palette.size(); ++i) {
            const BYTE g = static_cast<BYTE>(i);
            EXPECT_EQ(dib.palette[i], (RGBQUAD{g, g, g, 0})) << "palette entry " << i;
        }
    }
}

// The counts follow from how the pictures are drawn: formen.bmp has 13 shapes and 40 specks; an
// opening removes the specks and cuts the bridge (14), a closing joins the cracked rectangle (52);
// loecher.bmp has 9 segments.
struct CountCase {
    const char* name;
    const char* file;
    std::vector<const char*> operations;
    const char* message;
};

const CountCase kCounts[] = {
    {"ShapesAsDrawn",
     "formen.bmp",
     {"label-components"},
     "Es wurden insgesamt 53 Segmente entdeckt"},
    {"ShapesAfterOpening",
     "formen.bmp",
     {"opening", "label-components"},
     "Es wurden insgesamt 14 Segmente entdeckt"},
    {"ShapesAfterClosing",
     "formen.bmp",
     {"closing", "label-components"},
     "Es wurden insgesamt 52 Segmente entdeckt"},
    {"Holes", "loecher.bmp", {"label-components"}, "Es wurden insgesamt 9 Segmente entdeckt"},
};

class SampleCount : public testing::TestWithParam<CountCase> {};

TEST_P(SampleCount, LabellingReportsTheDrawnSegments) {
    const CountCase& tc = GetParam();
    vorlix::cli::Options options;
    options.strInput = (kSamplesDir / tc.file).string();
    options.strOutput = (fs::temp_directory_path() /
                         ("vorlix-samples-" + std::to_string(::getpid()) + "-" + tc.name + ".bmp"))
                            .string();
    for (const char* word : tc.operations) {
        vorlix::cli::Operation op;
        std::string strError;
        ASSERT_TRUE(vorlix::cli::ParseOperation(word, op, strError)) << strError;
        options.operations.push_back(op);
    }
    std::vector<std::string> messages;
    std::string strError;
    const int nExit = vorlix::cli::Run(options, strError, &messages);
    std::remove(options.strOutput.c_str());
    ASSERT_EQ(nExit, 0) << strError;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], tc.message);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleCount, testing::ValuesIn(kCounts),
                         [](const testing::TestParamInfo<CountCase>& tp) { return tp.param.name; });

// The stretch sample uses exactly the levels 60..180, so a stretch has room on both sides.
TEST(Samples, GradientSpansSixtyToOneHundredEighty) {
    vorlix::Dib dib;
    ASSERT_EQ(vorlix::bmp::ReadFile((kSamplesDir / "verlauf.bmp").string(), dib),
              vorlix::bmp::BmpError::None);
    BYTE lo = 255, hi = 0;
    for (int r = 0; r < dib.height; ++r) {
        const BYTE* pRow = &dib.bits[static_cast<std::size_t>(r) * dib.Stride()];
        const auto [pMin, pMax] = std::minmax_element(pRow, pRow + dib.width);
        lo = std::min(lo, *pMin);
        hi = std::max(hi, *pMax);
    }
    EXPECT_EQ(lo, 60);
    EXPECT_EQ(hi, 180);
}

} // namespace

namespace {

// The last column of each row of the table in samples/README.md: "segments, holes, Euler number".
struct ReadmeClaim {
    std::string file;
    long nSegments = 0;
    long nHoles = 0;
    long nEuler = 0;
};

std::vector<ReadmeClaim> ReadmeClaims() {
    std::ifstream in(kSamplesDir / "README.md");
    std::vector<ReadmeClaim> claims;
    std::string line;
    while (std::getline(in, line)) {
        // | `name.bmp` | ... | S, L, E |
        if (!line.starts_with("| `"))
            continue;
        ReadmeClaim claim;
        claim.file = line.substr(3, line.find('`', 3) - 3);
        const std::size_t nEnd = line.find_last_of('|');
        const std::size_t nStart = line.find_last_of('|', nEnd - 1);
        std::istringstream cell(line.substr(nStart + 1, nEnd - nStart - 1));
        char comma1 = 0, comma2 = 0;
        cell >> claim.nSegments >> comma1 >> claim.nHoles >> comma2 >> claim.nEuler;
        EXPECT_TRUE(cell && comma1 == ',' && comma2 == ',') << line;
        claims.push_back(claim);
    }
    return claims;
}

// What the samples' README tells a student must be what the workbench computes.
TEST(Samples, ReadmeSaysWhatTheEngineCountsForEachPicture) {
    const std::vector<ReadmeClaim> claims = ReadmeClaims();
    std::set<std::string> named;
    for (const ReadmeClaim& claim : claims) {
        SCOPED_TRACE(claim.file);
        named.insert(claim.file);
        std::vector<std::string> messages;
        vorlix::cli::Options options;
        options.strInput = (kSamplesDir / claim.file).string();
        options.strOutput = (fs::temp_directory_path() /
                             ("vorlix-readme-" + std::to_string(::getpid()) + "-" + claim.file))
                                .string();
        for (const char* word : {"euler-number", "label-components"}) {
            vorlix::cli::Operation op;
            std::string strError;
            ASSERT_TRUE(vorlix::cli::ParseOperation(word, op, strError)) << strError;
            options.operations.push_back(op);
        }
        std::string strError;
        const int nExit = vorlix::cli::Run(options, strError, &messages);
        std::remove(options.strOutput.c_str());
        ASSERT_EQ(nExit, 0) << strError;
        ASSERT_EQ(messages.size(), 2u);
        const bool bOneSegment = claim.nSegments == 1;
        EXPECT_EQ(messages[0], "Die Eulerzahl ist " + std::to_string(claim.nEuler) + " (" +
                                   std::to_string(claim.nSegments) + (bOneSegment ? " Segment, " : " Segmente, ") +
                                   std::to_string(claim.nHoles) + (claim.nHoles == 1 ? " Loch)" : " Löcher)"));
        EXPECT_EQ(messages[1], bOneSegment ? std::string("Es wurde insgesamt 1 Segment entdeckt")
                                           : "Es wurden insgesamt " + std::to_string(claim.nSegments) +
                                                 " Segmente entdeckt");
    }
    EXPECT_EQ(named, CommittedBitmaps()) << "every sample has its line";
}

} // namespace
