#pragma once
// The command line of vorlix-cli: options and the operation words, read strictly. The words and
// their arguments are those of the operation table (engine/Operations.h). Parsing only looks at
// the text; whether the files exist is for the run to find out.

#include "engine/Operations.h"

#include <string>
#include <vector>

namespace vorlix::cli {

inline constexpr int g_nExitOk = 0;
inline constexpr int g_nExitFailure = 1; // input unreadable or unprocessable, output not written
inline constexpr int g_nExitUsage = 2;   // the command line itself is wrong

inline constexpr const char* g_pszProgram = "vorlix-cli";
inline constexpr const char* g_pszVersion = "vorlix-cli 1.0";

using ::OpKind;
using ::Operation;
using ::ParseOperation;

struct Options {
    bool bQuiet = false;
    std::string strInput;
    std::string strOutput;
    std::vector<Operation> operations;
};

enum class Action { Run, Help, Version, UsageError };

struct ParseResult {
    Action action = Action::UsageError;
    Options options;
    std::string strError; // one line, set for Action::UsageError
};

// args are the words after the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The short usage line, and the full --help text with every operation on one line.
std::string UsageLine();
std::string HelpText();

} // namespace vorlix::cli
