#include "platform/core/SameFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace vorlix {

bool NamesSameFile(const std::string& strFirst, const std::string& strSecond) {
    struct stat first {};
    struct stat second {};
    if (::stat(strFirst.c_str(), &first) == 0 && ::stat(strSecond.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Absolute first: of a relative name whose first part does not exist, weakly_canonical
    // would give back the relative name, and "a.bmp" would not meet "./a.bmp".
    const auto canonical = [](const std::string& strPath, std::error_code& ec) {
        auto absolute = std::filesystem::absolute(strPath, ec);
        return ec ? absolute : std::filesystem::weakly_canonical(absolute, ec);
    };
    std::error_code errFirst, errSecond;
    const auto canonicalFirst = canonical(strFirst, errFirst);
    const auto canonicalSecond = canonical(strSecond, errSecond);
    return !errFirst && !errSecond && canonicalFirst == canonicalSecond;
}

} // namespace vorlix
