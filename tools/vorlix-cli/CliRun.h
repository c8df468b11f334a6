#pragma once
// The work of one vorlix-cli run: read INPUT, build the working image the way the workbench does,
// run the operations, write OUTPUT atomically.

#include "platform/core/SameFile.h"
#include "tools/vorlix-cli/CliOptions.h"

#include <string>

class CFilterClass;

namespace vorlix::cli {

// Runs the operations of options and returns the exit status. On failure strError holds one line
// without the program name ("INPUT: reason"). OUTPUT is written only when everything before it
// succeeded; INPUT is never opened for writing. The messages (segment count, Euler number,
// moments) go through AfxMessageBox, so the caller decides where they appear.
int Run(const Options& options, std::string& strError);

// OUTPUT must not name INPUT's file (see platform/core/SameFile.h).
using vorlix::NamesSameFile;

// The most rows a working image may have: as many as the reader allows at full width, so each
// of the three planes of rows x 1200 bytes stays within the reader's cap.
int MaxRows();

} // namespace vorlix::cli
