// The operation table: every row reads back what it writes, runs, and, where the Rechenweg
// explains it, is explained with its own byte. A new row is checked here without a new test.

#include "engine/OperationHelp.h"
#include "engine/Operations.h"
#include "EngineTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>

using namespace enginetest;

namespace {

// Steps with arguments that test the writing: exact doubles, extremes, every argument form.
std::vector<Operation> Steps() {
    std::vector<Operation> steps;
    for (const OpRow& row : OperationTable())
        steps.push_back(DefaultStep(row.kind));
    const auto with = [](OpKind kind, double dFirst, double dSecond) {
        Operation op = DefaultStep(kind);
        op.adArg[0] = dFirst;
        op.adArg[1] = dSecond;
        return op;
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    steps.push_back(with(OpKind::Factor, 0.11111111111111, 0));
    steps.push_back(with(OpKind::Factor, 1.0 / 3.0, 0));
    steps.push_back(with(OpKind::Factor, -kInf, 0));
    steps.push_back(with(OpKind::Factor, 5e-324, 0));
    steps.push_back(with(OpKind::Binarize, 0, 0));
    steps.push_back(with(OpKind::Binarize, -5, 0));
    steps.push_back(with(OpKind::GainOffset, 0.9921875, -2147483647 - 1));
    steps.push_back(with(OpKind::GainOffset, kInf, 128));
    steps.push_back(with(OpKind::BrightnessContrast, g_nBrightnessMin, g_nContrastMax));
    steps.push_back(with(OpKind::CentralMoment, 9, 0));
    steps.push_back(with(OpKind::NormalizedCentralMoment, 2, 7));
    Operation element = DefaultStep(OpKind::HitOrMiss);
    element.element = *ParseHitMissElement("x0x011x1x");
    steps.push_back(element);
    return steps;
}

TEST(Operations, EveryRowStandsAtItsKindAndHasItsOwnWordAndName) {
    std::set<std::string> words, names;
    for (const OpRow& row : OperationTable()) {
        EXPECT_EQ(RowOf(row.kind).pszWord, row.pszWord);
        EXPECT_TRUE(words.insert(row.pszWord).second) << row.pszWord;
        EXPECT_TRUE(names.insert(row.pszName).second) << row.pszName;
        EXPECT_NE(std::string(row.pszHelp), "") << row.pszWord;
        // The filters are the rows that use the multiplier, and they say which kernel.
        EXPECT_EQ(row.bUsesFactor, row.nKernel >= 0) << row.pszWord;
    }
}

TEST(Operations, EveryStepReadsBackAsTheSameStep) {
    for (const Operation& op : Steps()) {
        const std::string word = FormatOperation(op);
        SCOPED_TRACE(word);
        Operation back;
        std::string strError;
        ASSERT_TRUE(ParseOperation(word, back, strError)) << strError;
        EXPECT_EQ(back.kind, op.kind);
        // Every argument of the row, to the bit.
        const std::size_t nArgs = RowOf(op.kind).args.size();
        EXPECT_EQ(std::memcmp(back.adArg.data(), op.adArg.data(), nArgs * sizeof(double)), 0);
        EXPECT_EQ(back.element, op.element);
    }
    // The bare word of "Binärisieren".
    EXPECT_EQ(FormatOperation(DefaultStep(OpKind::Binarize)), "binarize");
}

// What a row runs is what its engine function does; the Rechenweg's last line is that byte.
TEST(Operations, ExplainedRowsEndWithTheBytesTheirRunWrites) {
    std::mt19937 rng(5);
    const Image image = Random(9, 11, rng, 0.6);
    for (const Operation& op : Steps()) {
        const OpRow& row = RowOf(op.kind);
        if (!row.pfnExplain)
            continue;
        for (double dFactor : {0.0, 0.11, 2.5}) {
            auto ran = Build(image);
            ran->m_dFactor = dFactor;
            RunOperation(*ran, op);
            auto explained = Build(image);
            explained->m_dFactor = dFactor;
            for (int r = 0; r < image.nRows; ++r) {
                for (int c = 0; c < image.nCols; ++c) {
                    const PixelExplanation have = ExplainOperation(*explained, op, r, c);
                    ASSERT_EQ(have.nResult, ran->m_pCurrent[ran->RowOffset(r) + static_cast<std::size_t>(c)])
                        << FormatOperation(op) << " at " << r << ", " << c << "\n" << have.strText;
                    ASSERT_TRUE(have.strText.starts_with(row.pszName)) << have.strText;
                }
            }
        }
    }
}

TEST(Operations, ReportsChangeNoPixelAndPictureRowsLeaveTheMultiplierAlone) {
    std::mt19937 rng(8);
    const Image image = Random(7, 8, rng, 0.5);
    std::vector<std::string> reports;
    const MessageBoxHandler old = AfxSetMessageBoxHandler([&reports](const std::string& text, UINT) {
        reports.push_back(text);
        return IDOK;
    });
    for (const Operation& op : Steps()) {
        const OpRow& row = RowOf(op.kind);
        auto filter = Build(image);
        filter->m_dFactor = 0.5;
        reports.clear();
        const std::string strReport = RunOperation(*filter, op);
        EXPECT_EQ(!strReport.empty(), row.bReports) << row.pszWord;
        // A report is returned, never shown by the engine itself.
        EXPECT_TRUE(reports.empty()) << row.pszWord;
        if (!row.bChangesPixels) {
            EXPECT_EQ(Current(*filter), image) << row.pszWord;
        }
        if (op.kind != OpKind::Factor) {
            EXPECT_EQ(filter->m_dFactor, 0.5) << row.pszWord;
        }
    }
    AfxSetMessageBoxHandler(old);
}

} // namespace

namespace {

// Every row has its help page, made from the table: name, what it computes, its word, and an
// example that the engine worked out (for an explained row, the Rechenweg of the centre pixel).
TEST(OperationHelpPages, EveryRowHasAPageWithItsWordAndAWorkedExample) {
    for (const OpRow& row : OperationTable()) {
        const std::string page = OperationHelp(row.kind);
        SCOPED_TRACE(row.pszWord);
        EXPECT_TRUE(page.starts_with(std::string(row.pszName) + "\n")) << page;
        EXPECT_NE(page.find(row.pszPrompt), std::string::npos);
        EXPECT_NE(page.find("vorlix-cli: " + Synopsis(row)), std::string::npos) << page;
        EXPECT_NE(page.find("Beispiel: vorlix-cli BILD ERGEBNIS "), std::string::npos) << page;
        if (row.pfnExplain) {
            EXPECT_NE(page.find("Ergebnis: "), std::string::npos) << page;
        }
        if (row.nKernel >= 0) {
            EXPECT_NE(page.find("Randregel"), std::string::npos) << page;
            EXPECT_NE(page.find("Ausgaberegel"), std::string::npos) << page;
        }
        if (row.bReports) {
            EXPECT_NE(page.find("meldet: "), std::string::npos) << page;
        }
    }
}

// A filter's page names the multiplier in force and works its example with it: the mean of the
// example's centre window (sum 1850) is 205 with the kernel's own 0.11111111111111 and 203 with
// the slider's 0.11.
TEST(OperationHelpPages, AFiltersPageComputesWithTheMultiplierInForce) {
    struct Case {
        std::optional<double> dFactor;
        const char* pszWord;
        const char* pszInForce;
        const char* pszResult;
    };
    const Case kCases[] = {
        {std::nullopt, "ERGEBNIS low-pass-mean\n", nullptr, "Ergebnis: 205\n"},
        {0.0, "ERGEBNIS low-pass-mean\n", "Multiplikator in Kraft: 0.11111111111111 (der eigene).", "Ergebnis: 205\n"},
        {0.11, "ERGEBNIS factor=0.11 low-pass-mean\n", "Multiplikator in Kraft: 0.11 (statt des eigenen).",
         "Ergebnis: 203\n"},
    };
    for (const Case& c : kCases) {
        const std::string page = OperationHelp(OpKind::LowPassMean, c.dFactor);
        SCOPED_TRACE(c.dFactor ? std::to_string(*c.dFactor) : "none");
        EXPECT_NE(page.find(c.pszWord), std::string::npos) << page;
        EXPECT_TRUE(page.ends_with(c.pszResult)) << page;
        if (c.pszInForce) {
            EXPECT_NE(page.find(c.pszInForce), std::string::npos) << page;
            EXPECT_EQ(OperationPrompt(RowOf(OpKind::LowPassMean), *c.dFactor),
                      std::string(RowOf(OpKind::LowPassMean).pszPrompt) + " " + c.pszInForce);
        } else {
            EXPECT_EQ(page.find("in Kraft"), std::string::npos) << page;
        }
    }
    // An operation that does not use the multiplier says nothing of it.
    EXPECT_EQ(OperationPrompt(RowOf(OpKind::Invert), 0.11), RowOf(OpKind::Invert).pszPrompt);
    EXPECT_EQ(OperationHelp(OpKind::Invert, 0.11), OperationHelp(OpKind::Invert));
}

// The README lists the operations between two markers; the list is the table's, written by
// OperationsMarkdown, so a new or changed row shows up here until the README says it too.
TEST(OperationsReadme, ListsEveryRowAsTheTableDescribesIt) {
    const std::string table = OperationsMarkdown();
    // One line per row plus the heading's two, each with its four cell borders: a '|' inside a
    // definition must not open a fifth cell.
    std::istringstream lines(table);
    std::size_t nLines = 0;
    for (std::string line; std::getline(lines, line); ++nLines) {
        std::size_t nBorders = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            nBorders += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
        }
        EXPECT_EQ(nBorders, 4u) << line;
    }
    EXPECT_EQ(nLines, OperationTable().size() + 2);

    const std::string begin = "<!-- Operationen: erzeugt aus der Operationstabelle -->\n";
    const std::string end = "<!-- Ende der Operationen -->";
    std::ifstream in(VORLIX_README, std::ios::binary);
    ASSERT_TRUE(in) << VORLIX_README;
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const std::size_t nBegin = text.find(begin);
    ASSERT_NE(nBegin, std::string::npos) << "README.md lacks the line " << begin;
    const std::size_t nFrom = nBegin + begin.size();
    const std::size_t nTo = text.find(end, nFrom);
    ASSERT_NE(nTo, std::string::npos) << "README.md lacks the line " << end;
    if (text.compare(nFrom, nTo - nFrom, table) != 0) {
        // The README as it should be, for the contributor to copy over in one step.
        const std::filesystem::path wanted =
            std::filesystem::path(VORLIX_TEST_OUTPUT_DIR) / "README.md.erwartet";
        std::ofstream out(wanted, std::ios::binary | std::ios::trunc);
        out << text.substr(0, nFrom) << table << text.substr(nTo);
        out.close();
        ADD_FAILURE() << "The README's list of operations differs from the operation table. "
                         "The README as the table has it is written to "
                      << wanted.string() << "; to take it over:\n    cp " << wanted.string()
                      << " " << VORLIX_README;
    }
}

} // namespace
