#pragma once
// Whether two names reach one file: the command-line tool and the workbench's export both refuse
// to write over the image they read.

#include <string>

namespace vorlix {

// True when both names reach the same file: the same device and inode when both exist, otherwise
// the same canonical path (so "./a.bmp" and "a.bmp" match before a.bmp exists too).
bool NamesSameFile(const std::string& strFirst, const std::string& strSecond);

} // namespace vorlix
