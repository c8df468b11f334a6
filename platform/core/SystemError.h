#pragma once
// The system's reason for a failed call (an errno), in German, for the user: "Auf dem Datenträger
// ist kein Platz mehr." Qt-free, so that the workbench and the tools share it.

#include <string>

namespace vorlix {

// One sentence; the common reasons of reading and writing files in words of their own, any other
// with its number and the system's own text.
std::string GermanSystemError(int nErrno);

} // namespace vorlix
