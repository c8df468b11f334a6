/*
 * Gathers the four families' rows into one table indexed by OpKind, built on first use, and holds
 * the one parser and formatter of operation words. ParseOperation splits "word=arg", finds the
 * row, starts from DefaultStep and lets ParseArguments check each piece by its ArgDescription.
 * FormatOperation writes the same text back, bare where the row allows it and the numbers are the
 * defaults. RunOperation and ExplainOperation dispatch through the row.
 */
#include "engine/Operations.h"

#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "engine/Numbers.h"
#include "engine/OperationRows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The families' rows, in the order of their kinds.
struct Table {
    std::vector<OpRow> rows;
    std::vector<std::size_t> indexOfKind;

    Table() {
        for (const auto family : {FilterRows(), PointRows(), ShapeRows(), MeasureRows()})
            rows.insert(rows.end(), family.begin(), family.end());
        // Sorting by kind and then demanding that row i be kind i lets RowOf index rows directly;
        // a duplicate kind or a gap shifts some row off its index and aborts on the table's first
        // use.
        std::sort(rows.begin(), rows.end(), [](const OpRow& a, const OpRow& b) { return a.kind < b.kind; });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto nKind = static_cast<std::size_t>(rows[i].kind);
            // Every kind has exactly one row.
            if (nKind != i)
                std::abort();
        }
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

// Any double strtod reads in full, including 0, negatives, "inf", "nan" and values beyond the
// range ("1e999" reads as infinity): the one reader of engine/Numbers.h.
bool ReadDouble(std::string_view text, double& dOut) {
    const std::optional<double> d = ReadNumber(text);
    if (d)
        dOut = *d;
    return d.has_value();
}

// Whole numbers are written without a point or an exponent: "127", "-20".
bool ReadWhole(std::string_view text, double& dOut) {
    // One leading sign is allowed and skipped for the digit check; "" and a lone "-" are refused.
    std::size_t i = !text.empty() && (text.front() == '-' || text.front() == '+') ? 1 : 0;
    if (i == text.size())
        return false;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j])))
            return false;
    // More digits than any int has would only be refused by the range below.
    if (text.size() - i > 12)
        return false;
    // With at most twelve digits the value is exact in a double, so ParseArgument's range check
    // sees the number as written.
    return ReadDouble(text, dOut);
}

std::string RangeText(const ArgDescription& desc) {
    return FormatArgument(desc, desc.dMin) + " to " + FormatArgument(desc, desc.dMax);
}

// Built by appending: GCC 12 at -O3 warns about "'" + std::string (-Wrestrict, a known false
// alarm).
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

// The pieces of an argument text, split at the row's separator; a kernel or an element is one
// piece whatever it holds.
std::vector<std::string_view> Pieces(const OpRow& row, std::string_view arg) {
    // A single argument is taken whole, so separator characters inside a kernel's or an element's
    // text are not split.
    if (row.args.size() == 1)
        return {arg};
    std::vector<std::string_view> pieces;
    std::size_t nFrom = 0;
    for (;;) {
        const std::size_t nAt = arg.find(row.cSeparator, nFrom);
        // Empty pieces are kept: with two arguments and ',' as separator, "3,4,5" gives three
        // pieces and "3," gives "3" and "", both refused later.
        pieces.push_back(arg.substr(nFrom, nAt == std::string_view::npos ? std::string_view::npos : nAt - nFrom));
        if (nAt == std::string_view::npos)
            return pieces;
        nFrom = nAt + 1;
    }
}

bool ParseArguments(const OpRow& row, bool bHasArg, std::string_view arg, Operation& op, std::string& strWhy) {
    if (row.args.empty()) {
        if (bHasArg)
            strWhy = "this operation takes no argument";
        return !bHasArg;
    }
    // Without '=' the row may stand bare, keeping the defaults DefaultStep put into op.
    if (!bHasArg) {
        if (row.bBareWhenDefault)
            return true;
        strWhy = "expected " + Synopsis(row);
        return false;
    }
    const std::vector<std::string_view> pieces = Pieces(row, arg);
    if (pieces.size() != row.args.size()) {
        strWhy = "expected " + Synopsis(row);
        return false;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ArgDescription& desc = row.args[i];
        switch (desc.kind) {
        case ArgKind::Element: {
            const auto element = ParseHitMissElement(pieces[i]);
            if (!element) {
                strWhy = "expected " + Synopsis(row) + " with nine characters 1, 0 or x";
                return false;
            }
            op.element = *element;
            break;
        }
        case ArgKind::Kernel: {
            // The row's default doubles as the choice of output rule: non-zero asks for the
            // magnitude.
            const auto kernel = ParseKernelArgument(pieces[i], desc.dDefault != 0.0);
            if (!kernel) {
                strWhy = "expected " + Synopsis(row) + " with a number F and 9 or 25 numbers W";
                return false;
            }
            op.kernel = *kernel;
            break;
        }
        case ArgKind::Whole:
        case ArgKind::Decimal: {
            std::string strArgWhy;
            if (!ParseArgument(desc, pieces[i], op.adArg[i], strArgWhy)) {
                strWhy = "expected " + Synopsis(row) + ": " + strArgWhy;
                return false;
            }
            break;
        }
        }
    }
    return true;
}

} // namespace

std::span<const OpRow> OperationTable() {
    return TheTable().rows;
}

const OpRow& RowOf(OpKind kind) {
    return TheTable().rows[static_cast<std::size_t>(kind)];
}

// Linear search for an exact, case-sensitive match; nullptr lets ParseOperation report an unknown
// word.
const OpRow* FindRow(std::string_view word) {
    for (const OpRow& row : TheTable().rows)
        if (word == row.pszWord)
            return &row;
    return nullptr;
}

std::string Synopsis(const OpRow& row) {
    std::string text = row.pszWord;
    if (row.args.empty())
        return text;
    // Optional arguments are bracketed: a bare-capable row with symbols A and B and separator ':'
    // reads "word[=A:B]".
    text += row.bBareWhenDefault ? "[=" : "=";
    for (std::size_t i = 0; i < row.args.size(); ++i) {
        if (i > 0)
            text += row.cSeparator;
        text += row.args[i].pszSymbol;
    }
    if (row.bBareWhenDefault)
        text += ']';
    return text;
}

Operation DefaultStep(OpKind kind) {
    Operation op;
    op.kind = kind;
    const OpRow& row = RowOf(kind);
    for (std::size_t i = 0; i < row.args.size(); ++i) {
        const ArgDescription& desc = row.args[i];
        op.adArg[i] = desc.dDefault;
        if (desc.kind == ArgKind::Kernel) {
            // The first preset, the mean low-pass, with the row's output rule.
            op.kernel = FilterKernelAsCustom(0);
            op.kernel.bMagnitude = desc.dDefault != 0.0;
        }
    }
    return op;
}

bool ParseArgument(const ArgDescription& desc, std::string_view text, double& dOut, std::string& strWhy, bool bComma) {
    double d = 0.0;
    if (desc.kind == ArgKind::Whole) {
        if (!ReadWhole(text, d)) {
            strWhy = std::string(desc.pszSymbol) + " must be a whole number";
            return false;
        }
    } else {
        std::string str(text);
        // A decimal comma is taken only when it is the one comma and there is no point: "1,5"
        // reads as 1.5, while "1.000,5" stays as it is and the reader refuses it.
        if (bComma && std::count(str.begin(), str.end(), ',') == 1 && str.find('.') == std::string::npos)
            str[str.find(',')] = '.';
        if (!ReadDouble(str, d)) {
            strWhy = std::string(desc.pszSymbol) + " must be a number";
            return false;
        }
    }
    // Written so that NaN fails: every comparison with NaN is false, so NaN passes only where
    // bAnyDouble skips the range.
    if (!desc.bAnyDouble && !(d >= desc.dMin && d <= desc.dMax)) {
        strWhy = std::string(desc.pszSymbol) + " must lie from " + RangeText(desc);
        return false;
    }
    // fmod keeps the sign: 3 gives 1 and -3 gives -1, both passing, while 4 gives 0 and is
    // refused.
    if (desc.bOdd && std::fmod(d, 2.0) == 0.0) {
        strWhy = std::string(desc.pszSymbol) + " must be odd";
        return false;
    }
    dOut = d;
    return true;
}

std::string FormatArgument(const ArgDescription& desc, double dValue) {
    // Finite whole values print as plain integers (127 as "127"), while the infinite ends of an
    // open range fall to RoundTripNumber's "inf" and "-inf".
    if (desc.kind == ArgKind::Whole && std::isfinite(dValue))
        return std::to_string(static_cast<long long>(dValue));
    return RoundTripNumber(dValue);
}

bool ParseOperation(std::string_view word, Operation& op, std::string& strError) {
    // Split at the first '=', so the argument text may itself hold '='; "invert" and "invert="
    // differ, the latter having an empty argument.
    const auto nEquals = word.find('=');
    const std::string_view name = word.substr(0, nEquals);
    const bool bHasArg = nEquals != std::string_view::npos;
    const std::string_view arg = bHasArg ? word.substr(nEquals + 1) : std::string_view{};

    const OpRow* pRow = FindRow(name);
    if (!pRow) {
        strError = "unknown operation " + Quoted(word);
        return false;
    }
    // Parsing into a copy that starts from the row's defaults leaves op untouched when any
    // argument fails.
    Operation parsed = DefaultStep(pRow->kind);
    std::string strWhy;
    if (!ParseArguments(*pRow, bHasArg, arg, parsed, strWhy)) {
        strError = "bad argument in " + Quoted(word) + ": " + strWhy;
        return false;
    }
    op = parsed;
    return true;
}

std::string FormatOperation(const Operation& op) {
    const OpRow& row = RowOf(op.kind);
    std::string word = row.pszWord;
    if (row.args.empty())
        return word;
    // Only the numeric arguments are compared with the defaults; when they match, the bare word is
    // written, which ParseArguments reads back to the same defaults.
    if (row.bBareWhenDefault) {
        const Operation defaults = DefaultStep(op.kind);
        if (std::equal(op.adArg.begin(), op.adArg.begin() + static_cast<std::ptrdiff_t>(row.args.size()),
                       defaults.adArg.begin()))
            return word;
    }
    word += '=';
    for (std::size_t i = 0; i < row.args.size(); ++i) {
        const ArgDescription& desc = row.args[i];
        if (i > 0)
            word += row.cSeparator;
        switch (desc.kind) {
        case ArgKind::Element:
            word += FormatHitMissElement(op.element);
            break;
        case ArgKind::Kernel: {
            // The kernel's word names its own operation, by its output rule.
            CustomKernel kernel = op.kernel;
            kernel.bMagnitude = desc.dDefault != 0.0;
            // Returns at once: the kernel's word replaces the text built so far.
            return FormatKernelWord(kernel);
        }
        case ArgKind::Whole:
        case ArgKind::Decimal:
            word += FormatArgument(desc, op.adArg[i]);
            break;
        }
    }
    return word;
}

std::string RunOperation(CFilterClass& filter, const Operation& op) {
    // Dispatches through the row's run function; the returned text is the operation's report,
    // empty for rows run through Call.
    return RowOf(op.kind).pfnRun(filter, op);
}

PixelExplanation ExplainOperation(const CFilterClass& filter, const Operation& op, int r, int c) {
    const OpRow& row = RowOf(op.kind);
    return Explain(row.pfnExplain, row.pszName, filter, op, row.nKernel, r, c);
}
