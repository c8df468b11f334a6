// vorlix-cli [--quiet] INPUT OUTPUT.{bmp,png,pgm} [OPERATION ...]: the engine on files.

#include "tools/vorlix-cli/CliOptions.h"
#include "tools/vorlix-cli/CliRun.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace vorlix::cli;

namespace {

int PrintToStdout(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? g_nExitOk : g_nExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    // A run allocates a few blocks of an image's size one after the other (file, bitmap, planes,
    // encoded file). Taken from the heap and kept there when freed, a later block reuses the
    // pages of an earlier one instead of having fresh pages faulted in, which costs more than
    // the image operation itself.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(args);

    switch (parsed.action) {
    case Action::Help:
        return PrintToStdout(HelpText());
    case Action::Version:
        return PrintToStdout(std::string(g_pszVersion) + "\n");
    case Action::UsageError:
        std::fprintf(stderr, "%s: %s\n%s\n", g_pszProgram, parsed.strError.c_str(),
                     UsageLine().c_str());
        return g_nExitUsage;
    case Action::Run:
        break;
    }

    std::string strError;
    int nStatus = g_nExitFailure;
    try {
        nStatus = Run(parsed.options, strError);
    } catch (const std::exception& e) {
        strError = parsed.options.strInput + ": " + e.what();
    }
    if (nStatus != g_nExitOk) {
        std::fprintf(stderr, "%s: %s\n", g_pszProgram, strError.c_str());
        if (nStatus == g_nExitUsage)
            std::fprintf(stderr, "%s\n", UsageLine().c_str());
    }
    return nStatus;
}
