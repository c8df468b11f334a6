#include "tools/vorlix-cli/CliOptions.h"

#include <algorithm>

namespace vorlix::cli {

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    const auto usage = [&](std::string strWhy) {
        result.action = Action::UsageError;
        result.strError = std::move(strWhy);
        return result;
    };

    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.rfind("--", 0) != 0)
            break;
        if (arg == "--help") {
            result.action = Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = Action::Version;
            return result;
        }
        if (arg == "--quiet")
            result.options.bQuiet = true;
        else
            return usage("unknown option " + Quoted(arg));
    }

    if (args.size() - i < 2)
        return usage(args.size() == i ? "missing INPUT and OUTPUT" : "missing OUTPUT");
    result.options.strInput = args[i++];
    result.options.strOutput = args[i++];
    if (result.options.strInput.empty() || result.options.strOutput.empty())
        return usage("INPUT and OUTPUT must not be empty");

    for (; i < args.size(); ++i) {
        Operation op;
        std::string strError;
        if (!ParseOperation(args[i], op, strError))
            return usage(strError);
        result.options.operations.push_back(op);
    }
    result.action = Action::Run;
    return result;
}

std::string UsageLine() {
    return std::string("usage: ") + g_pszProgram + " [--quiet] INPUT OUTPUT.{bmp,png,pgm} [OPERATION ...]";
}

std::string HelpText() {
    std::string text = UsageLine() + "\n\n";
    text += "Builds a working image from INPUT (BMP, PNG, JPEG, TIFF, PGM or PPM; colour becomes grey\n"
            "levels as the workbench makes them), runs the operations in order and writes the result\n"
            "as OUTPUT in the format its name's extension says: .bmp (with an 8-bit BMP INPUT's own\n"
            "palette), .png (8-bit grey) or .pgm (binary). Pixel values are grey levels, 0 black to\n"
            "255 white.\n\n"
            "Operations:\n";
    for (const OpRow& row : OperationTable()) {
        std::string line = "  ";
        line += Synopsis(row);
        line.resize(std::max<std::size_t>(line.size() + 1, 28), ' ');
        text += line + row.pszHelp + "\n";
    }
    text += "\nOptions:\n"
            "  --quiet                   do not print the messages (segment count, Euler number,\n"
            "                            moments)\n"
            "  --help                    show this text\n"
            "  --version                 show the version\n\n"
            "Exit status: 0 success, 1 INPUT cannot be read or processed or OUTPUT cannot be\n"
            "written, 2 usage error (also when OUTPUT names the same file as INPUT or has another\n"
            "extension).\n";
    return text;
}

} // namespace vorlix::cli
