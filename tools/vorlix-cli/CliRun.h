#pragma once
// The work of one vorlix-cli run: read INPUT (any picture file, turned into grey levels as the
// workbench turns it), build the working image the way the workbench does, run the operations,
// write OUTPUT atomically as BMP, PNG or PGM by its name's extension.

#include "platform/core/SameFile.h"
#include "tools/vorlix-cli/CliOptions.h"

#include <string>
#include <vector>

class CFilterClass;

namespace vorlix::cli {

// Runs the operations of options and returns the exit status. On failure strError holds one line
// without the program name ("INPUT: reason"). OUTPUT is written only when everything before it
// succeeded; INPUT is never opened for writing. An OUTPUT whose name ends in none of .bmp, .png
// and .pgm is a usage error. What the operations report (segment count, Euler number, moments,
// Otsu's threshold) is printed on stdout, a line each, unless options.bQuiet; with pReports it
// is collected there instead (tests).
int Run(const Options& options, std::string& strError, std::vector<std::string>* pReports = nullptr);

// OUTPUT must not name INPUT's file (see platform/core/SameFile.h).
using vorlix::NamesSameFile;

} // namespace vorlix::cli
