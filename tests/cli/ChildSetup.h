#pragma once
// Hostile surroundings for the tool, made in its child process between fork and exec, without
// root: a tiny file system of its own (a user and mount namespace), and system calls that fail
// with a chosen errno or stop until the test lets them go on (seccomp). Where the kernel or a
// container allows neither, the child exits with g_nSetupUnavailable and the test skips.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorlix::test {

inline constexpr int g_nSetupUnavailable = 125;

// Writes text into a file of /proc; false when it cannot.
inline bool WriteProcFile(const char* pszPath, const std::string& text) {
    const int fd = ::open(pszPath, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && bOk;
}

// Mounts a tmpfs with the given options ("size=4k", "nr_inodes=1") on folder dir, seen by this
// process alone: it becomes root of a user namespace of its own, mapped to its own user.
inline bool MountTinyFileSystem(const std::string& dir, const std::string& options) {
    const uid_t nUid = ::geteuid();
    const gid_t nGid = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", std::to_string(nUid) + " " + std::to_string(nUid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(nGid) + " " + std::to_string(nGid) + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("vorlix-test", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// What a system call meets: an errno instead of running, or a stop until the supervisor that
// holds the filter's listener lets it go on. With nFlags, only calls whose argument nFlagsArg has
// all those bits set.
struct SyscallRule {
    long nSyscall;
    std::uint32_t nAction; // SECCOMP_RET_ERRNO | errno, or SECCOMP_RET_USER_NOTIF
    int nFlagsArg = 0;
    std::uint32_t nFlags = 0;
};

inline std::uint32_t FailWith(int nErrno) { return SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(nErrno); }

// Every name a rename reaches the kernel by; every open that can ask for an unnamed file.
inline std::vector<SyscallRule> RenameRules(std::uint32_t nAction) {
    std::vector<SyscallRule> rules = {{SYS_renameat, nAction}, {SYS_renameat2, nAction}};
#ifdef SYS_rename
    rules.push_back({SYS_rename, nAction});
#endif
    return rules;
}
inline std::vector<SyscallRule> UnnamedFileRules(std::uint32_t nAction) {
    std::vector<SyscallRule> rules = {{SYS_openat, nAction, 2, O_TMPFILE}};
#ifdef SYS_open
    rules.push_back({SYS_open, nAction, 1, O_TMPFILE});
#endif
    return rules;
}

// Installs the rules for this process and what it executes. Returns the listener's descriptor
// when a rule stops calls, 0 when none does, -1 when seccomp is not available.
inline int InstallSyscallRules(const std::vector<SyscallRule>& rules) {
#if defined(__x86_64__)
    constexpr std::uint32_t nArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t nArch = AUDIT_ARCH_AARCH64;
#else
    return -1;
#endif
    const auto load = [](std::size_t nOffset) {
        return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(nOffset));
    };
    std::vector<sock_filter> program = {
        load(offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        load(offsetof(seccomp_data, nr)),
    };
    bool bNotifies = false;
    for (const SyscallRule& rule : rules) {
        const auto nSyscall = static_cast<std::uint32_t>(rule.nSyscall);
        bNotifies = bNotifies || rule.nAction == SECCOMP_RET_USER_NOTIF;
        if (rule.nFlags == 0) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nSyscall, 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, rule.nAction));
            continue;
        }
        // The flags sit in the low half of the argument; the call number is loaded again after.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nSyscall, 0, 5));
        program.push_back(load(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(rule.nFlagsArg)));
        program.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, rule.nFlags));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, rule.nFlags, 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, rule.nAction));
        program.push_back(load(offsetof(seccomp_data, nr)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    const long nResult = ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                   bNotifies ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0, &fprog);
    return nResult < 0 ? -1 : bNotifies ? static_cast<int>(nResult) : 0;
}

// Hands descriptor fd to the other end of a socket pair, and takes it there.
inline bool SendDescriptor(int nSocket, int fd) {
    char cByte = 0;
    iovec iov{&cByte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* pHeader = CMSG_FIRSTHDR(&msg);
    pHeader->cmsg_level = SOL_SOCKET;
    pHeader->cmsg_type = SCM_RIGHTS;
    pHeader->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(pHeader), &fd, sizeof(int));
    return ::sendmsg(nSocket, &msg, 0) == 1;
}
inline int ReceiveDescriptor(int nSocket) {
    char cByte = 0;
    iovec iov{&cByte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (::recvmsg(nSocket, &msg, MSG_CMSG_CLOEXEC) != 1)
        return -1;
    const cmsghdr* pHeader = CMSG_FIRSTHDR(&msg);
    if (pHeader == nullptr || pHeader->cmsg_type != SCM_RIGHTS)
        return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(pHeader), sizeof(int));
    return fd;
}

// Supervises the child pid through the listener of its filter: when it first reaches a call that
// a rule stops, sends it nSignal, which ends that call before it runs unless the child ignores
// the signal (then the call goes on after a second); every later stopped call goes on. Returns
// once the child has ended (it is left for the caller to reap); false when it never stopped.
inline bool SignalAtFirstStop(int nListener, pid_t pid, int nSignal) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::uint64_t nStoppedId = 0;
    Clock::time_point signalled{};
    bool bSignalled = false;
    const auto letGo = [nListener](std::uint64_t nId) {
        seccomp_notif_resp response{};
        response.id = nId;
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(nListener, SECCOMP_IOCTL_NOTIF_SEND, &response);
    };
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return bSignalled;
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            return false;
        }
        if (bSignalled && nStoppedId != 0 && Clock::now() > signalled + std::chrono::seconds(1)) {
            letGo(nStoppedId); // the signal is ignored: the call goes on
            nStoppedId = 0;
        }
        pollfd poll{nListener, POLLIN, 0};
        if (::poll(&poll, 1, 50) != 1 || (poll.revents & POLLIN) == 0)
            continue;
        seccomp_notif request{};
        if (::ioctl(nListener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
            continue;
        if (bSignalled) {
            letGo(request.id);
            continue;
        }
        ::kill(pid, nSignal);
        bSignalled = true;
        signalled = Clock::now();
        nStoppedId = request.id;
    }
}

} // namespace vorlix::test
