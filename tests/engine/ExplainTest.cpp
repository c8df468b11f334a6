// The Rechenweg: its last line must be the operation's own byte at that pixel, for every
// operation it explains, on random images, at border, corner and interior pixels, with the
// multipliers of the slider's range and the hard cases; and the text shows the numbers used.

#include "engine/Explain.h"
#include "engine/Operations.h"
#include "EngineTestSupport.h"

#include <array>
#include <limits>
#include <string>

using namespace enginetest;

namespace {

using FilterMember = void (CFilterClass::*)();

// The order must match the nKernel numbers of the operation table; at() throws if a row names an
// index past the tenth.
constexpr std::array<FilterMember, 10> kFilters = {
    &CFilterClass::LowPassMean,     &CFilterClass::HighPassLaplace, &CFilterClass::EdgeNorth,
    &CFilterClass::EdgeNorthEast,   &CFilterClass::EdgeEast,        &CFilterClass::EdgeSouthEast,
    &CFilterClass::SobelVertical,   &CFilterClass::SobelHorizontal, &CFilterClass::VerticalEdges,
    &CFilterClass::HorizontalEdges,
};

// The operation itself on a copy of the image, called directly; its byte at (r, c).
BYTE Applied(const Image& image, double dFactor, const Operation& op, int r, int c) {
    // Each call builds a fresh filter, so the byte always comes from one run on the original
    // image.
    auto filter = Build(image);
    // Set before the operation runs so the filters read this multiplier.
    filter->m_dFactor = dFactor;
    // Point and morphology operations call the member functions directly rather than through
    // RunOperation, so the explanation is held against the engine itself.
    switch (op.kind) {
    case OpKind::Binarize:
        // The threshold is the first argument that Step stores.
        filter->Binarize(op.Whole(0));
        break;
    case OpKind::Invert:
        filter->Invert();
        break;
    case OpKind::StretchGray:
        filter->StretchGray();
        break;
    case OpKind::BrightnessContrast:
        // Brightness and contrast are the first and second arguments.
        filter->ApplyBrightnessContrast(op.Whole(0), op.Whole(1));
        break;
    case OpKind::Erode:
        filter->Erode();
        break;
    case OpKind::Dilate:
        filter->Dilate();
        break;
    default:
        // Table rows with a kernel number call the matching classic filter member through
        // kFilters.
        if (const int nKernel = RowOf(op.kind).nKernel; nKernel >= 0)
            ((*filter).*kFilters.at(static_cast<std::size_t>(nKernel)))();
        else
            RunOperation(*filter, op);  // the newer rows, checked against their references elsewhere
        break;
    }
    // The plane is addressed through RowOffset, as Current does, not through r times the width.
    return filter->m_pCurrent[filter->RowOffset(r) + static_cast<std::size_t>(c)];
}

// The explanation, with its last line checked against the byte it reports.
PixelExplanation Explained(const Image& image, double dFactor, const Operation& op, int r, int c) {
    // A filter separate from the one in Applied, given the same factor, so nothing carries over
    // between the two.
    auto filter = Build(image);
    filter->m_dFactor = dFactor;
    PixelExplanation explanation = ExplainOperation(*filter, op, r, c);
    // The expected last line is built from nResult, tying the text to the byte compared in
    // ExpectAgrees.
    const std::string strLast = "Ergebnis: " + std::to_string(explanation.nResult) + "\n";
    EXPECT_TRUE(explanation.strText.ends_with(strLast)) << explanation.strText;
    // Explaining changes nothing.
    EXPECT_EQ(Current(*filter), image);
    return explanation;
}

// Arguments not passed stay 0.
Operation Step(OpKind kind, int nFirst = 0, int nSecond = 0) {
    Operation op;
    op.kind = kind;
    op.adArg[0] = nFirst;
    op.adArg[1] = nSecond;
    return op;
}

// Every border pixel (corners included) and a few inside.
std::vector<std::pair<int, int>> Pixels(const Image& image, std::mt19937& rng) {
    // Only one pixel deep, unlike the two-deep border of the 5 x 5 helper.
    std::vector<std::pair<int, int>> pixels;
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c)
            if (r == 0 || c == 0 || r == image.nRows - 1 || c == image.nCols - 1)
                pixels.emplace_back(r, c);
    // The six random pixels may also land on the border.
    std::uniform_int_distribution<int> row(0, image.nRows - 1), col(0, image.nCols - 1);
    for (int k = 0; k < 6; ++k)
        pixels.emplace_back(row(rng), col(rng));
    return pixels;
}

// For every pixel both sides rebuild their filter; the ASSERT ends this call at the first
// mismatch.
void ExpectAgrees(const Image& image, double dFactor, const Operation& op, std::mt19937& rng) {
    for (const auto& [r, c] : Pixels(image, rng)) {
        const BYTE nWant = Applied(image, dFactor, op, r, c);
        const PixelExplanation have = Explained(image, dFactor, op, r, c);
        ASSERT_EQ(int(have.nResult), int(nWant))
            << FormatOperation(op) << " at (" << r << ", " << c << ") of " << image.nRows << " x "
            << image.nCols << ", factor " << dFactor << "\n"
            << have.strText;
    }
}

// Images that reach the cases: noise, uniform areas (the default low-pass gives v - 1), a few
// levels (the stretch's degenerate cases), only 0 and 255, sparse foreground (morphology).
std::vector<Image> Images(std::mt19937& rng) {
    // The 3 x 3 picture of tens is the one the mean text case works by hand; the uniform 0 and 255
    // pictures are the two extremes.
    std::vector<Image> images = {Uniform(1, 1, 77),
                                 Uniform(4, 5, 100),
                                 Uniform(3, 3, 0),
                                 Uniform(5, 4, 255),
                                 FromRows({{0, 40, 40}, {40, 40, 255}}),
                                 FromRows({{0, 255}, {255, 0}, {0, 0}}),
                                 FromRows({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}})};
    // The 12 x 5 shape keeps the per-pixel rebuilds in Applied and Explained cheap.
    for (auto [nRows, nCols] :
         {std::pair{1, 7}, std::pair{6, 1}, std::pair{7, 9}, std::pair{12, 5}}) {
        images.push_back(Random(nRows, nCols, rng));
        images.push_back(Random(nRows, nCols, rng, 0.3));
    }
    return images;
}

TEST(Explain, FiltersGiveTheFilterOwnByteAcrossMultipliers) {
    std::mt19937 rng(91);
    // Slider positions 1 to 1000 divided by 100 give factors 0.01 to 10.00.
    std::uniform_int_distribution<int> slider(1, 1000);
    for (const Image& image : Images(rng)) {
        // 0 and negatives take the kernel's own multiplier; the slider's range; extremes.
        std::vector<double> factors = {
            0.0, -1.0, 0.01, 0.11, 1.0, 2.0, 10.0, 1e300, std::numeric_limits<double>::infinity()};
        // Three random slider factors per image, added to the fixed ones.
        for (int k = 0; k < 3; ++k)
            factors.push_back(slider(rng) / 100.0);
        // The cast assumes the ten filters follow LowPassMean consecutively in OpKind and in the
        // same order as kFilters.
        for (int nOp = 0; nOp < 10; ++nOp)
            for (double dFactor : factors)
                ExpectAgrees(image, dFactor,
                             Step(static_cast<OpKind>(static_cast<int>(OpKind::LowPassMean) + nOp)), rng);
    }
}

TEST(Explain, PointAndMorphologyOperationsGiveTheirOwnByte) {
    std::mt19937 rng(17);
    // Threshold, brightness and contrast.
    const std::array<int, 3> kParams[] = {
        {127, 0, 127}, {0, 128, 128},   {255, -127, 1},  {256, 40, 254},
        {-3, 0, 255},  {100, 128, 256}, {200, -50, 191},
    };
    for (const Image& image : Images(rng)) {
        for (const auto& [nThreshold, nBrightness, nContrast] : kParams) {
            // Invert, StretchGray, Erode and Dilate ignore the triple, so they run seven times per
            // image, on different random interior pixels.
            for (const Operation& op :
                 {Step(OpKind::Binarize, nThreshold), Step(OpKind::Invert), Step(OpKind::StretchGray),
                  Step(OpKind::BrightnessContrast, nBrightness, nContrast), Step(OpKind::Erode),
                  Step(OpKind::Dilate)})
                ExpectAgrees(image, 0.0, op, rng);
        }
    }
}

// A picture wider than 1200 pixels has longer rows: the pixels around the old limit and up to
// the last column, on the top, middle and bottom rows, for every operation.
TEST(Explain, WidePictureGivesTheOperationsOwnByte) {
    std::mt19937 rng(1263);
    // Three rows of 1263 columns with about 70% non-zero pixels.
    const Image image = Random(3, 1263, rng, 0.7);
    // Only rows that have an explanation are checked.
    for (const OpRow& row : OperationTable()) {
        if (!row.pfnExplain)
            continue;
        // Default arguments except a threshold of 100 and brightness 20 with contrast 160, which
        // change the picture visibly.
        Operation op = DefaultStep(row.kind);
        if (row.kind == OpKind::Binarize)
            op.adArg[0] = 100;
        if (row.kind == OpKind::BrightnessContrast)
            op = Step(row.kind, 20, 160);
        for (int r = 0; r < 3; ++r)
            for (int c : {0, 1199, 1200, 1201, 1261, 1262}) {
                const BYTE nWant = Applied(image, 0.37, op, r, c);
                const PixelExplanation have = Explained(image, 0.37, op, r, c);
                ASSERT_EQ(int(have.nResult), int(nWant)) << row.pszWord << " at (" << r << ", " << c << ")";
            }
    }
}

// Beyond 255 provisional labels the segments are numbered in raster order: 400 single pixels.
TEST(Explain, LabellingBeyond255LabelsGivesTheOperationsOwnByte) {
    // Pixels of 200 at odd rows and columns 1 to 39 make 20 × 20 = 400 segments, none touching
    // another, and leave row 0 and column 0 empty.
    Image image = Uniform(41, 41, 0);
    for (int r = 1; r < 41; r += 2)
        for (int c = 1; c < 41; c += 2)
            image.At(r, c) = 200;
    const Operation op = Step(OpKind::LabelComponents);
    // (1, 1) is the first segment and (39, 39) the 400th; (2, 2) is background and (0, 5) lies in
    // row 0.
    for (const auto& [r, c] : {std::pair{1, 1}, std::pair{1, 39}, std::pair{21, 7}, std::pair{39, 39},
                               std::pair{2, 2}, std::pair{0, 5}}) {
        const PixelExplanation have = Explained(image, 0.0, op, r, c);
        EXPECT_EQ(int(have.nResult), int(Applied(image, 0.0, op, r, c))) << "(" << r << ", " << c << ")\n"
                                                                          << have.strText;
    }
    // The count reported must be all 400, past any 255 limit.
    EXPECT_NE(Explained(image, 0.0, op, 39, 39).strText.find("ergibt 400 Segmente"), std::string::npos);
}

// The worked numbers a student checks by hand.
struct TextCase {
    const char* name;
    Image image;
    double dFactor;
    Operation op;
    int r, c;
    // Each line is searched as a substring, so a line may be any unique piece of the text.
    std::vector<std::string> lines; // each must appear in the text
};

TEST(Explain, ShowsTheNumbersItUses) {
    // Worked numbers: the tens sum to 450, times 1/9 gives just under 50, truncated to 49;
    // contrast 127 gives 127/128 = 0.9921875, times 200 is 198.4375, truncated to 198; the stretch
    // maps 15 to (15 - 10) × 25.5 = 127.5, truncated to 127; Otsu's five 10s and four 200s give 5
    // × 4 × 190² = 722000; label 2 gives 127/2 + 128 = 191.5, truncated to 191.
    const TextCase kCases[] = {
        {"MeanOfTensGives49",
         FromRows({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}),
         0.0,
         Step(OpKind::LowPassMean),
         1,
         1,
         {"Multiplikator f = 0.11111111111111: der eigene des Filters",
          "(2,2)  (90 × 1) × 0.11111111111111 = 9.999999999999899   s = 49.9999999999995", "→  49",
          "Ergebnis: 49"}},
        {"CornerTakesTheCentre",
         FromRows({{100, 30}, {40, 0}}),
         0.0,
         Step(OpKind::HighPassLaplace),
         0,
         0,
         {"    100*  100*  100*",
          "außerhalb des Bildes: dort zählt der Wert des Mittelpunkts (100)", "Ergebnis: 130"}},
        {"ImageMultiplier",
         FromRows({{200}, {50}}),
         2.0,
         Step(OpKind::VerticalEdges),
         0,
         0,
         {"Multiplikator f = 2: der Multiplikator des Bildes", "Ausgaberegel Betrag: |s| = 300",
          "Ergebnis: 255"}},
        {"ContrastGain",
         FromRows({{200}}),
         0.0,
         Step(OpKind::BrightnessContrast, 0, 127),
         0,
         0,
         {"Verstärkung g = 127 / (255 - 127) = 0.9921875",
          "trunc(0.9921875 × 200) + 0 = 198 + 0 = 198", "Ergebnis: 198"}},
        {"StretchRange",
         FromRows({{0, 10, 15, 20, 255}}),
         0.0,
         Step(OpKind::StretchGray),
         0,
         2,
         {"kleinster min = 10, größter max = 20", "Faktor = 255 / (max - min) = 255 / 10 = 25.5",
          "Ergebnis: 127"}},
        {"ErosionFailsAtTheBorder",
         Uniform(3, 3, 255),
         0.0,
         Step(OpKind::Erode),
         0,
         1,
         {"(0,0) außerhalb des Bildes  →  scheitert", "Erster scheiternder Nachbar (0,0)  →  0"}},
        {"DilationSetBy",
         FromRows({{0, 0, 0}, {0, 0, 0}, {0, 0, 9}}),
         0.0,
         Step(OpKind::Dilate),
         1,
         1,
         {"(2,2) Zeile 2, Spalte 2: p = 9, min(p, 1) = 1  →  setzt", "Gesetzt von (2,2)  →  255"}},
        {"ThresholdEqualGivesWhite",
         FromRows({{127}}),
         0.0,
         Step(OpKind::Binarize, 127),
         0,
         0,
         {"p = 127 ≥ 127  →  255"}},
        // Every t from 11 to 200 splits 10 from 200 alike: the smallest wins.
        {"OtsuChoosesItsThreshold",
         FromRows({{10, 10, 200}, {10, 200, 200}, {10, 10, 200}}),
         0.0,
         Step(OpKind::BinarizeOtsu),
         1,
         1,
         {"N = 9 Pixel", "hat t = 11", "Klasse 0: w0 = 5, Summe 50, m0 = 10",
          "Klasse 1: w1 = 4, Summe 800, m1 = 200", "Varianz bei t = 11: 722000",
          "zum Vergleich bei t = 10: 0", "Schwellwert T = 11", "p = 200 ≥ 11  →  255", "Ergebnis: 255"}},
        {"OtsuWithoutThresholdKeepsThePixel",
         Uniform(2, 2, 90),
         0.0,
         Step(OpKind::BinarizeOtsu),
         0,
         1,
         {"nur einen Grauwert", "Ergebnis: 90"}},
        {"SecondSegmentsGrey",
         FromRows({{0, 0, 0, 0}, {0, 9, 0, 9}, {0, 9, 0, 9}}),
         0.0,
         Step(OpKind::LabelComponents),
         2,
         3,
         {"ergibt 2 Segmente", "ist das Segment dieses Pixels das 2.", "Marke l = 2",
          "trunc(127 / l + 128) = trunc(127 / 2 + 128) = trunc(191.5)  →  191", "Ergebnis: 191"}},
        {"RowZeroIsNoSegment",
         FromRows({{0, 9}, {0, 9}}),
         0.0,
         Step(OpKind::LabelComponents),
         0,
         1,
         {"Zeile 0: es gehört zu keinem Segment  →  0", "Ergebnis: 0"}},
        {"BackgroundStaysZero",
         FromRows({{0, 0}, {0, 0}}),
         0.0,
         Step(OpKind::LabelComponents),
         1,
         1,
         {"p = 0: Hintergrund  →  0"}},
    };
    // Besides these lines, Explained also checks the last line and that the picture stays
    // unchanged.
    for (const TextCase& tc : kCases) {
        const PixelExplanation have = Explained(tc.image, tc.dFactor, tc.op, tc.r, tc.c);
        for (const std::string& line : tc.lines)
            EXPECT_NE(have.strText.find(line), std::string::npos)
                << tc.name << ": no \"" << line << "\" in\n"
                << have.strText;
    }
}

} // namespace
