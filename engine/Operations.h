#pragma once
// The one table of image operations. For each: its vorlix-cli word and the form of its argument,
// its German name as the workbench shows it, whether its result depends on the multiplier, how it
// runs on a working image, whether it reports a text, and how the Rechenweg explains one pixel
// of it. vorlix-cli's parser, run loop and --help, the workbench's commands, its Protokoll and its
// Rechenweg all read this table, so adding an operation is one row and its engine function.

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

// What follows the '=' of an operation word.
enum class ArgShape {
    None,        // "invert"
    Double,      // "factor=X"
    OptionalInt, // "binarize" or "binarize=T"
    DoubleInt,   // "gain-offset=G,O"
    IntInt,      // "brightness-contrast=B,C"
    Element,     // "hit-or-miss=E"
    Orders,      // "central-moment=P,Q"
    Kernel,      // "kernel=F:W1,...,Wn"
    WindowSize,  // "median=3" or "median=5"
};

struct OpRow {
    OpKind kind;
    const char* pszWord;     // the vorlix-cli word, before any '='
    ArgShape shape;
    const char* pszSynopsis; // the word as --help shows it
    const char* pszHelp;     // one line for --help
    const char* pszName;     // German, as the menus show it (without the mnemonic)
    const char* pszPrompt;   // German, one line: what it computes (status bar, tooltips)
    const char* pszDefinition; // German, the definition for its help page
    bool bUsesFactor;        // the result depends on the multiplier
    bool bChangesPixels;     // writes the picture (a measurement or the multiplier does not)
    bool bReports;           // shows a text through the message box
    void (*pfnRun)(CFilterClass& filter, const Operation& op);
    // The worked arithmetic at (r, c), or null when the Rechenweg does not explain the operation.
    ExplainBody pfnExplain;
    // The index into the kernel table for the ten filters, else -1.
    int nKernel;
    // Its report is a note, not a question: the workbench shows it in the status bar and the
    // Protokoll instead of a box (vorlix-cli prints it as any report).
    bool bNote = false;
    // The threshold the step binarises the picture at, judged before it runs; -1 when it does not
    // binarise. Marked in the histogram and the line profile.
    int (*pfnThreshold)(const CFilterClass& filter, const Operation& op) = nullptr;
};

// Every row, in the order --help lists them and the Rechenweg offers the explained ones.
std::span<const OpRow> OperationTable();
const OpRow& RowOf(OpKind kind);

// A step of the kind with the workbench's first arguments: the threshold 127 (what a bare
// "binarize" gives), brightness 0 and contrast 127 (the settings dialog's start), 0 elsewhere.
Operation DefaultStep(OpKind kind);

// Parses one operation word such as "binarize=100". False with a one-line reason when the word
// is unknown or its argument is malformed or out of range.
bool ParseOperation(std::string_view word, Operation& op, std::string& strError);
// The word that ParseOperation reads back as the same step (the multiplier and gains written so
// that they read back as the very doubles); a bare "binarize" for the threshold 127.
std::string FormatOperation(const Operation& op);
// Runs the step on the working image.
void RunOperation(CFilterClass& filter, const Operation& op);
// The worked arithmetic of the step at (r, c) of the working image, headed by its name and ending
// with "Ergebnis: N", N being what the step writes there. The row must be explainable, and
// (r, c) must lie inside the image.
PixelExplanation ExplainOperation(const CFilterClass& filter, const Operation& op, int r, int c);
