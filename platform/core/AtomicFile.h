#pragma once
// Writing a whole file so that it is either complete or not there: the exported bitmap, the
// command-line tool's result and a printout written as PDF all go through here.

#include "platform/core/Types.h"

#include <cstddef>
#include <string>

namespace vorlix {

// Writes nSize bytes as the file path through a temporary file in the same folder and a rename,
// so that a failed write, or a process ended by a signal while writing, leaves no file behind and
// never a half-written one; an existing file stays as it was until the rename replaces it.
// The temporary is unnamed until just before the rename where the file system allows; while it
// has a name, a handler removes it before the process ends by SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU or SIGXFSZ. The first write installs that handler
// for each of them still at its default action, and it ends the process by the same signal.
// A symbolic link at path is written through: its target gets the new file and the link stays.
// Other hard links of a replaced file keep the old content (the rename gives path a new file).
// Anything but a regular file at the target is left alone.
// Returns 0 on success, else the errno of the call that failed (ENOSPC, EDQUOT, EPERM, EFBIG,
// ENOENT for a missing folder, ...), EISDIR for a folder at the target and EEXIST for anything
// else there that is not a regular file.
int WriteBytesAtomic(const std::string& path, const BYTE* pData, std::size_t nSize);

} // namespace vorlix
