#pragma once
// The one table of image operations. For each: its vorlix-cli word and its arguments (what each
// is, its range, its default, how the word writes it), its German name as the workbench shows it,
// whether its result depends on the multiplier, how it runs on a working image and what it
// reports, and how the Rechenweg explains one pixel of it. vorlix-cli's parser, run loop and
// --help, the workbench's menus, parameter dialog and Protokoll, the Rechenweg and the help pages
// all read this table, so adding an operation is its arithmetic, one row and one menu line.
//
// The rows live with their family (engine/Ops_*.cpp: the filters, the point operations, the
// shape operations, the measurements), each file with the family's conventions on top.

#include "engine/Explain.h"
#include "engine/Operation.h"

#include <span>
#include <string>
#include <string_view>

class CFilterClass;

// Brightness and contrast are the positions of the settings dialog's sliders.
inline constexpr int g_nBrightnessMin = -127;
inline constexpr int g_nBrightnessMax = 128;
inline constexpr int g_nBrightnessStart = 0;
inline constexpr int g_nContrastMin = 1;
inline constexpr int g_nContrastMax = 256;
inline constexpr int g_nContrastStart = 127;
// The threshold of "Binärisieren" and of a bare "binarize".
inline constexpr int g_nDefaultThreshold = 127;

// What an operation has to say once it has run (a count, a threshold, a moment); empty when it
// has nothing to say. The workbench shows it in a box (or, for a note, in the status bar), and
// vorlix-cli prints it as a line.
using RunFunction = std::string (*)(CFilterClass& filter, const Operation& op);

// The picture a help page's worked example runs on.
enum class Example {
    Grey,   // a bright patch on a ramp: filters and point operations
    Shapes, // a 3x3 block and a lone point: shape operations and measurements
};

struct OpRow {
    OpKind kind;
    const char* pszWord;          // the vorlix-cli word, before any '='
    std::span<const ArgDescription> args = {}; // in the order the word writes them; none for most
    const char* pszHelp;          // one line for --help
    const char* pszName;          // German, as the menus show it (without the mnemonic)
    const char* pszPrompt;        // German, one line: what it computes (status bar, tooltips)
    const char* pszDefinition;    // German, the definition for its help page
    bool bUsesFactor = false;     // the result depends on the multiplier
    bool bChangesPixels = true;   // writes the picture (a measurement or the multiplier does not)
    bool bReports = false;        // returns a text to show
    RunFunction pfnRun = nullptr;
    // The worked arithmetic at (r, c), or null when the Rechenweg does not explain the operation.
    ExplainBody pfnExplain = nullptr;
    // The index into the kernel table for the ten filters, else -1.
    int nKernel = -1;
    // Its report is a note, not a question: the workbench shows it in the status bar and the
    // Protokoll instead of a box (vorlix-cli prints it as any report).
    bool bNote = false;
    // The threshold the step binarises the picture at, judged before it runs; -1 when it does not
    // binarise. Marked in the histogram and the line profile.
    int (*pfnThreshold)(const CFilterClass& filter, const Operation& op) = nullptr;
    Example example = Example::Grey;
    // The arguments of the help page's example, as the word writes them; null for the defaults.
    const char* pszExample = nullptr;
    // The word may stand bare when every argument has its default ("binarize" for binarize=127).
    bool bBareWhenDefault = false;
    // Between the arguments in the word.
    char cSeparator = ',';
};

// Every row, in the order of the kinds: the order --help lists them and the Rechenweg offers the
// explained ones.
std::span<const OpRow> OperationTable();
const OpRow& RowOf(OpKind kind);
// The row of a vorlix-cli word (before any '='), or null.
const OpRow* FindRow(std::string_view word);

// The word with its arguments' symbols as --help shows it: "binarize[=T]", "gain-offset=G,O".
std::string Synopsis(const OpRow& row);

// A step of the kind with every argument at its default: the threshold 127 (what a bare
// "binarize" gives), brightness 0 and contrast 127 (the settings dialog's start), the first
// preset of the own kernel.
Operation DefaultStep(OpKind kind);

// Reads one argument's text ("127", "0.5"; a Decimal also with a decimal comma when bComma);
// false with a one-line reason (English) when it is not a number of the argument's kind and range.
bool ParseArgument(const ArgDescription& desc, std::string_view text, double& dOut, std::string& strWhy,
                   bool bComma = false);
// The argument's value as the word writes it: the shortest text that reads back as the double.
std::string FormatArgument(const ArgDescription& desc, double dValue);

// Parses one operation word such as "binarize=100". False with a one-line reason when the word
// is unknown or its argument is malformed or out of range.
bool ParseOperation(std::string_view word, Operation& op, std::string& strError);
// The word that ParseOperation reads back as the same step (the multiplier and gains written so
// that they read back as the very doubles); a bare "binarize" for the threshold 127.
std::string FormatOperation(const Operation& op);
// Runs the step on the working image; returns its report (empty when it has none).
std::string RunOperation(CFilterClass& filter, const Operation& op);
// The worked arithmetic of the step at (r, c) of the working image, headed by its name and ending
// with "Ergebnis: N", N being what the step writes there. The row must be explainable, and
// (r, c) must lie inside the image.
PixelExplanation ExplainOperation(const CFilterClass& filter, const Operation& op, int r, int c);
