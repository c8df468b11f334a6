#pragma once
// The help page of an operation, in German, made from the operation table so that no operation
// lacks one: what it computes, its definition as the engine computes it (for the filters the
// kernel, the multiplier, the border and the output rule, read from the kernel table itself), its
// vorlix-cli word, and a worked example run on a small picture by the engine itself (the
// Rechenweg of one pixel where there is one, else the picture before and after, or the message).

#include "engine/Operation.h"

#include <optional>
#include <string>

struct OpRow;

// Lines separated by "\n"; numbers with a decimal point whatever the locale. With a multiplier in
// force (the workbench's), the page of a filter names it, and its example runs with it.
std::string OperationHelp(OpKind kind, std::optional<double> dFactorInForce = std::nullopt);

// The row's one-line prompt (status bar, tooltips); for an operation whose result depends on the
// multiplier, followed by the multiplier it computes with while dFactor is in force.
std::string OperationPrompt(const OpRow& row, double dFactor);

// The README's list of operations, made from the operation table so that the two cannot drift
// apart: a Markdown table with one line per row (its vorlix-cli word, its German name, its
// definition), each '|' behind a backslash and line breaks as spaces.
std::string OperationsMarkdown();
