#pragma once
// What the tests that run a built program in a child process share: a scratch folder, whole
// files as bytes, and the run itself with its exit status, stdout and stderr.

#include "tests/cli/ChildSetup.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace vorlix::test {

// A folder of its own under the temporary folder, removed with everything in it (also what a
// test made read-only).
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Outcome {
    int nExit = -1; // the exit status, or 128 + the signal that ended the run
    std::string strOut;
    std::string strErr;
};

// What a child run gets besides its arguments (args[0] is the program's path).
struct ChildRun {
    // The whole environment; empty: the test's own.
    std::vector<std::string> environment;
    // Where stdout goes; empty: a file read back into Outcome::strOut.
    std::string strStdoutPath;
    // Runs in the child just before exec (false: it could not, and the child exits with
    // g_nSetupUnavailable).
    std::function<bool()> setUp;
    // Runs in the parent while the child runs; it must not reap the child.
    std::function<void(pid_t)> supervise;
};

inline Outcome RunChild(const std::vector<std::string>& args, const ChildRun& run = {}) {
    const TempDir dir;
    const std::string outPath = run.strStdoutPath.empty() ? dir / "out" : run.strStdoutPath;
    const std::string errPath = dir / "err";
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> environment = run.environment;
    std::vector<char*> cenv;
    for (std::string& e : environment)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);

    Outcome outcome;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fdOut = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErr = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fdOut < 0 || fdErr < 0 || ::dup2(fdOut, 1) < 0 || ::dup2(fdErr, 2) < 0)
            ::_exit(126);
        if (run.setUp && !run.setUp())
            ::_exit(g_nSetupUnavailable);
        if (environment.empty())
            ::execv(cargv[0], cargv.data());
        else
            ::execve(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    if (pid > 0) {
        if (run.supervise)
            run.supervise(pid);
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        outcome.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    }
    if (run.strStdoutPath.empty())
        outcome.strOut = ReadBytes(outPath);
    outcome.strErr = ReadBytes(errPath);
    return outcome;
}

} // namespace vorlix::test
