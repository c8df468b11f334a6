#include "platform/core/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlix {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t nSlash = path.find_last_of('/');
    return nSlash == std::string::npos ? "." : (nSlash == 0 ? "/" : path.substr(0, nSlash));
}

// Where a write to path lands: path itself, or the file that a chain of symbolic links starting
// at path names, so that the links stay links and their target gets the new content (a missing
// target is created, as a shell redirection does). As the kernel does when it opens a path, a
// link in a sticky folder that others can write is followed only when it belongs to the caller
// or to the folder's owner: someone else's link there must not aim the write at the caller's
// files. False, with errno set, for a loop or such a link.
bool FollowLinks(std::string& path) {
    constexpr int nMaxLinks = 40; // the kernel's own limit
    for (int nLinks = 0;; ++nLinks) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true; // a file, a new name, or a path whose own errors come later
        if (nLinks == nMaxLinks) {
            errno = ELOOP;
            return false;
        }
        const std::string folder = FolderOf(path);
        struct stat stFolder {};
        if (::stat(folder.c_str(), &stFolder) != 0)
            return false;
        const bool bShared = (stFolder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
        if (bShared && st.st_uid != ::geteuid() && st.st_uid != stFolder.st_uid) {
            errno = EACCES;
            return false;
        }
        std::vector<char> target(4096);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return false;
        if (n == 0 || static_cast<std::size_t>(n) >= target.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string strTarget(target.data(), static_cast<std::size_t>(n));
        path = strTarget.front() == '/' ? strTarget : folder + "/" + strTarget;
    }
}

// The signals that end a process from outside or from its limits. While a temporary has a name,
// a run ended by one of them must not leave it behind.
constexpr int g_nEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE,
                                    SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// The names of temporaries that may exist, for the signal handler to remove. A slot's name is
// written before bArmed is set and changed only while it is clear, so the handler reads whole
// names only.
struct PendingTemporary {
    std::atomic<bool> bTaken{false};
    std::atomic<bool> bArmed{false};
    char szPath[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");
PendingTemporary g_pendingTemporaries[8];

// Removes every temporary that may exist (unlink is async-signal-safe), then raises the signal
// again. SA_RESETHAND has given it back its default action, so once this returns the process ends
// by that signal, as it would have without the handler, and its exit status says so.
void RemoveTemporariesAndEnd(int nSignal) {
    const int nErrno = errno;
    for (PendingTemporary& pending : g_pendingTemporaries)
        if (pending.bArmed.load())
            ::unlink(pending.szPath);
    ::raise(nSignal);
    errno = nErrno;
}

// Installs the handler, once per process, for each ending signal that still has its default
// action: one the program ignores (nohup) or handles itself is left as it is.
void RemoveTemporariesOnSignals() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        for (const int nSignal : g_nEndingSignals) {
            struct sigaction current {};
            if (::sigaction(nSignal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
                current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndEnd;
            sigfillset(&action.sa_mask);
            action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
            ::sigaction(nSignal, &action, nullptr);
        }
    });
}

// A slot of g_pendingTemporaries for one write, if one is free (with none, the write goes on
// without the handler's help). Each name is recorded before it is given to a file, and cleared
// once the file is renamed or removed.
class PendingName {
public:
    PendingName() {
        for (PendingTemporary& pending : g_pendingTemporaries) {
            if (!pending.bTaken.exchange(true)) {
                m_pPending = &pending;
                return;
            }
        }
    }
    ~PendingName() {
        if (m_pPending != nullptr) {
            m_pPending->bArmed = false;
            m_pPending->bTaken = false;
        }
    }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

    void Record(const std::string& path) {
        Clear();
        std::atomic_signal_fence(std::memory_order_seq_cst); // the name changes only once cleared
        if (m_pPending != nullptr && path.size() < sizeof m_pPending->szPath) {
            std::memcpy(m_pPending->szPath, path.c_str(), path.size() + 1);
            m_pPending->bArmed = true;
        }
    }
    void Clear() {
        if (m_pPending != nullptr)
            m_pPending->bArmed = false;
    }

private:
    PendingTemporary* m_pPending = nullptr;
};

// A short hidden name in folder: the target's name may already be as long as a name can be.
std::string TemporaryName(const std::string& folder) {
    static std::atomic<unsigned> s_nCounter{0};
    return folder + "/.vorlix-" + std::to_string(::getpid()) + "-" + std::to_string(s_nCounter++) +
           ".tmp";
}

// Gives fd the permission bits nMode (unless it is 0), writes the nSize bytes and flushes them to
// the disk.
bool FillFile(int fd, const BYTE* pData, std::size_t nSize, mode_t nMode) {
    if (nMode != 0 && ::fchmod(fd, nMode) != 0)
        return false;
    std::size_t nWritten = 0;
    while (nWritten < nSize) {
        const ssize_t n = ::write(fd, pData + nWritten, nSize - nWritten);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // a regular file that takes nothing: say so rather than leave errno stale
        if (n <= 0)
            return false;
        nWritten += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Gives the unnamed file fd a temporary name in folder, stored in tmp and recorded in pending.
bool NameUnnamedFile(int fd, const std::string& folder, std::string& tmp, PendingName& pending) {
    const std::string strProc = "/proc/self/fd/" + std::to_string(fd);
    for (int nTry = 0; nTry < 100; ++nTry) {
        tmp = TemporaryName(folder);
        pending.Record(tmp);
        if (::linkat(AT_FDCWD, strProc.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without /proc the file can be named from its descriptor where that is permitted.
        if (::linkat(fd, "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    tmp.clear();
    return false;
}

} // namespace

int WriteFileAtomically(const std::string& strPath, const BYTE* pData, std::size_t nSize) {
    // Each failure keeps its errno before any cleanup can change it; a failure whose call left
    // errno at 0 still reads as one.
    const auto fail = [](int nError) { return nError != 0 ? nError : EIO; };

    std::string path = strPath;
    if (!FollowLinks(path))
        return fail(errno);
    // A replaced file keeps its permission bits; a device, a pipe or a folder is never replaced.
    mode_t nMode = 0;
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
        nMode = st.st_mode & 07777;
    }

    // The temporary sits beside the target so that the rename stays on one file system. It is
    // written unnamed where the file system allows (O_TMPFILE) and named only just before the
    // rename, so that even a run killed by SIGKILL while writing leaves nothing behind; elsewhere
    // it is a named file from the start. While it has a name, a signal that ends the run removes
    // it first.
    RemoveTemporariesOnSignals();
    PendingName pending;
    const std::string folder = FolderOf(path);
    std::string tmp;
    const int fdUnnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fdUnnamed >= 0) {
        const bool bFilled = FillFile(fdUnnamed, pData, nSize, nMode);
        const int nFillError = errno;
        const bool bNamed = bFilled && NameUnnamedFile(fdUnnamed, folder, tmp, pending);
        const bool bClosed = ::close(fdUnnamed) == 0;
        const int nError = !bFilled ? nFillError : errno;
        if (!bClosed || !bFilled) {
            if (bNamed)
                ::unlink(tmp.c_str());
            return fail(nError);
        }
    }
    if (tmp.empty()) {
        int fd = -1;
        for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
            tmp = TemporaryName(folder);
            pending.Record(tmp);
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                return fail(errno);
        }
        if (fd < 0)
            return fail(EEXIST);
        const bool bFilled = FillFile(fd, pData, nSize, nMode);
        const int nFillError = errno;
        const bool bClosed = ::close(fd) == 0;
        if (!bClosed || !bFilled) {
            const int nError = !bFilled ? nFillError : errno;
            ::unlink(tmp.c_str());
            return fail(nError);
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int nError = errno;
        ::unlink(tmp.c_str());
        return fail(nError);
    }
    pending.Clear();
    // Make the rename itself durable; the new file is complete either way.
    const int fdFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0) {
        ::fsync(fdFolder);
        ::close(fdFolder);
    }
    return 0;
}

} // namespace vorlix
