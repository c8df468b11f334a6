#pragma once
// Writing a whole file so that it appears complete or not at all: what every writer of pictures
// (BMP, PNG, PGM) and the printout written as PDF go through.

#include "platform/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorlix {

// Writes data to path through a temporary file in the same folder and a rename, so that a failed
// write, or a process ended by a signal while writing, leaves no file behind and never a
// half-written one. The temporary is unnamed until just before the rename where the file system
// allows; while it has a name, a handler removes it before the process ends by SIGHUP, SIGINT,
// SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU or SIGXFSZ. The first write
// installs that handler for each of them still at its default action, and it ends the process by
// the same signal. A symbolic link at path is written through: its target gets the new file and
// the link stays (someone else's link in a shared sticky folder is not followed). Other hard links
// of a replaced file keep the old content (the rename gives path a new file); a replaced file
// keeps its permission bits. Anything but a regular file at the target is left alone.
// Returns 0, or why the write failed: the errno of the call that failed (ENOSPC, EDQUOT, EPERM,
// EFBIG, ...), EISDIR for a folder at the target and EEXIST for anything else there that is not a
// regular file.
int WriteFileAtomically(const std::string& path, const BYTE* pData, std::size_t nSize);
inline int WriteFileAtomically(const std::string& path, const std::vector<BYTE>& data) {
    return WriteFileAtomically(path, data.data(), data.size());
}

} // namespace vorlix
