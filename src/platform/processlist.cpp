#include "platform/processlist.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The whole of a small /proc file, read with plain system calls: a scan reads two files of every
// process, and it is repeated while processes are waited for.
QByteArray readProcFile(const char* pid, const char* name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/%s", pid, name);
    QByteArray bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// The fields of /proc/PID/stat after the command's name, which may hold spaces and parentheses:
// the state, then the group third, the start time twentieth.
bool parseStat(const QByteArray& stat, ProcessEntry* entry)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= stat.size())
        return false;
    entry->name = stat.mid(open + 1, close - open - 1);
    const char* p = stat.constData() + close + 2;
    if (*p == 'Z' || *p == 'X')
        return false;
    char* end = nullptr;
    for (int field = 1; field <= 19; ++field) {
        p = std::strchr(p, ' ');
        if (!p)
            return false;
        ++p;
        if (field == 2)
            entry->group = pid_t(std::strtol(p, &end, 10));
    }
    entry->startTicks = std::strtoull(p, &end, 10);
    return end != p;
}

// The real user of /proc/PID/status's "Uid:" line.
bool parseUser(const QByteArray& status, uid_t* user)
{
    const qsizetype at = status.indexOf("\nUid:");
    if (at < 0)
        return false;
    const char* p = status.constData() + at + 5;
    char* end = nullptr;
    const unsigned long value = std::strtoul(p, &end, 10);
    if (end == p)
        return false;
    *user = uid_t(value);
    return true;
}

} // namespace

bool procShowsOwnNamespace()
{
    char self[32] = {};
    const ssize_t n = ::readlink("/proc/self", self, sizeof self - 1);
    return n > 0 && std::strtoll(self, nullptr, 10) == ::getpid();
}

unsigned long long pidNamespace()
{
    struct stat info {};
    return procShowsOwnNamespace() && ::stat("/proc/self/ns/pid", &info) == 0 ? info.st_ino : 0;
}

namespace {

// The process named by pid (its /proc name), as runningProcesses shows it: prefix is "VARIABLE=".
bool readEntry(const char* pid, const QByteArray& prefix, ProcessEntry* entry)
{
    char* end = nullptr;
    entry->pid = pid_t(std::strtol(pid, &end, 10));
    if (entry->pid <= 0 || *end || !parseStat(readProcFile(pid, "stat"), entry) ||
        !parseUser(readProcFile(pid, "status"), &entry->user))
        return false;
    // Another user's environment is none of this process's business, though root may read it.
    const QByteArray environment =
        prefix.size() > 1 && entry->user == ::getuid() ? readProcFile(pid, "environ") : QByteArray();
    for (qsizetype at = 0; at < environment.size();) {
        const qsizetype next = environment.indexOf('\0', at);
        const qsizetype stop = next < 0 ? environment.size() : next;
        if (stop - at >= prefix.size() &&
            std::memcmp(environment.constData() + at, prefix.constData(), size_t(prefix.size())) == 0) {
            entry->mark = environment.mid(at + prefix.size(), stop - at - prefix.size());
            break;
        }
        at = stop + 1;
    }
    return true;
}

} // namespace

std::vector<ProcessEntry> runningProcesses(const QByteArray& variable)
{
    std::vector<ProcessEntry> out;
    if (!procShowsOwnNamespace())
        return out;
    const QByteArray prefix = QByteArray(variable).append('=');
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* d = ::readdir(proc)) {
        ProcessEntry entry;
        if (readEntry(d->d_name, prefix, &entry))
            out.push_back(std::move(entry));
    }
    ::closedir(proc);
    return out;
}

std::optional<ProcessEntry> runningProcess(pid_t pid, const QByteArray& variable)
{
    ProcessEntry entry;
    if (pid <= 0 || !procShowsOwnNamespace() ||
        !readEntry(QByteArray::number(qint64(pid)).constData(), QByteArray(variable).append('='), &entry))
        return std::nullopt;
    return entry;
}

unsigned long long processStartTicks(pid_t pid)
{
    const std::optional<ProcessEntry> entry = runningProcess(pid, {});
    return entry ? entry->startTicks : 0;
}

ProcessDescriptor::ProcessDescriptor(pid_t pid)
{
    m_fd = pid > 0 ? int(::syscall(SYS_pidfd_open, long(pid), 0L)) : -1;
    m_error = m_fd < 0 ? (pid > 0 ? errno : ESRCH) : 0;
}

ProcessDescriptor::~ProcessDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ProcessDescriptor::ProcessDescriptor(ProcessDescriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

ProcessDescriptor& ProcessDescriptor::operator=(ProcessDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

bool ProcessDescriptor::held() const
{
    return signal(0);
}

bool ProcessDescriptor::signal(int sig) const
{
    return m_fd >= 0 && ::syscall(SYS_pidfd_send_signal, long(m_fd), long(sig), nullptr, 0L) == 0;
}

bool signalIfStill(pid_t pid, int sig, const QByteArray& variable,
                   const std::function<bool(const ProcessEntry&)>& still)
{
    // What is read after the descriptor was taken is of the process it names, if that process still
    // runs when the signal goes out through it; if it has ended, the signal reaches nobody.
    const ProcessDescriptor process(pid);
    if (!process.valid() && process.error() != ENOSYS)
        return false;
    const std::optional<ProcessEntry> now = runningProcess(pid, variable);
    if (!now || !still(*now))
        return false;
    return process.valid() ? process.signal(sig) : ::kill(pid, sig) == 0;
}

bool holdsOpen(pid_t pid, dev_t device, ino_t inode)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/fd", static_cast<long long>(pid));
    DIR* fds = ::opendir(path);
    if (!fds)
        return false;
    bool held = false;
    while (const dirent* d = ::readdir(fds)) {
        struct stat info {};
        if (d->d_name[0] != '.' && ::fstatat(::dirfd(fds), d->d_name, &info, 0) == 0 &&
            info.st_dev == device && info.st_ino == inode) {
            held = true;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

namespace {

// The keeper runs system calls alone: a wrapper that takes a lock another thread of this process
// held at the fork waits for good.
constexpr size_t kSigsetBytes = _NSIG / 8; // the kernel's signal set

void closeRange(unsigned first, unsigned last)
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, long(first), long(last), 0L) == 0)
        return;
#endif
    struct rlimit files {};
    ::getrlimit(RLIMIT_NOFILE, &files);
    for (rlim_t fd = first; fd <= last && fd < files.rlim_cur && fd < 65536; ++fd)
        ::close(int(fd));
}

// Whether the keeper may signal only what its user may signal without privilege: it gives up the
// capability to signal others' processes, which root holds.
bool dropKillCapability()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0)
        return false;
    constexpr unsigned kill = 1u << CAP_KILL;
    if (!((caps[0].effective | caps[0].permitted) & kill))
        return true;
    caps[0].effective &= ~kill;
    caps[0].permitted &= ~kill;
    caps[0].inheritable &= ~kill;
    return ::syscall(SYS_capset, &header, caps) == 0;
}

[[noreturn]] void keep(pid_t parent, int ready, int held, int graceMs)
{
    // Holds nothing of this process's open (a lock, a socket, a pipe someone waits to see closed)
    // but what it was asked to hold.
    const int low = std::min(ready, held), high = std::max(ready, held);
    unsigned from = 0;
    for (const int fd : {low, high})
        if (fd >= 0) {
            if (unsigned(fd) > from)
                closeRange(from, unsigned(fd) - 1);
            from = unsigned(fd) + 1;
        }
    closeRange(from, ~0u);
    ::syscall(SYS_setpgid, 0L, 0L);
    // Signals only wake it: a request to end sent to its group, or by anyone, is not its end.
    unsigned char all[kSigsetBytes];
    std::memset(all, 0xFF, sizeof all);
    ::syscall(SYS_rt_sigprocmask, long(SIG_SETMASK), all, nullptr, long(sizeof all));
    ::syscall(SYS_prctl, long(PR_SET_NAME), "olvy-keeper", 0L, 0L, 0L);
    const bool mayEnd = dropKillCapability();
    ::syscall(SYS_prctl, long(PR_SET_PDEATHSIG), long(SIGTERM), 0L, 0L, 0L);
    ::syscall(SYS_close, long(ready));
    // A death signal asked for after the parent has gone never comes: the parent is looked at after
    // asking, and after every signal.
    while (pid_t(::syscall(SYS_getppid)) == parent)
        ::syscall(SYS_rt_sigtimedwait, all, nullptr, nullptr, long(sizeof all));
    if (mayEnd) {
        ::syscall(SYS_kill, 0L, long(SIGTERM));
        struct timespec left {
            graceMs / 1000, (graceMs % 1000) * 1000000L
        };
        while (::syscall(SYS_nanosleep, &left, &left) != 0 && errno == EINTR) {
        }
        ::syscall(SYS_kill, 0L, long(SIGKILL));
    }
    for (;;)
        ::syscall(SYS_exit_group, 0L);
}

} // namespace

GroupKeeper::GroupKeeper(int graceMs, int keepOpen)
{
    const pid_t parent = ::getpid();
    // Closed by the keeper once it leads its group and its end is asked for; this process waits for
    // that.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        m_error = errno;
        return;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        m_error = errno;
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    if (child == 0)
        keep(parent, ready[1], keepOpen, graceMs);
    ::close(ready[1]);
    // Put in a group of its own by this process too, so that it leads one whichever runs first.
    ::setpgid(child, child);
    char none;
    while (::read(ready[0], &none, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    const pid_t group = ::getpgid(child);
    m_error = group < 0 ? errno : ESRCH;
    // A keeper that ended before it stood is reaped here, and its number is not used again.
    const pid_t ended = ::waitpid(child, nullptr, WNOHANG);
    if (ended != 0)
        return;
    m_pid = child;
    if (group == child)
        m_error = 0;
    else
        end();
}

GroupKeeper::~GroupKeeper()
{
    end();
}

void GroupKeeper::end()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = 0;
}

} // namespace platform
