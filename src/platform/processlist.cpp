#include "platform/processlist.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::vector<ProcessEntry> runningProcesses(const QByteArray& variable)
{
    std::vector<ProcessEntry> out;
    if (!procShowsOwnNamespace())
        return out;
    QByteArray prefix = variable;
    prefix += '=';
    const uid_t self = ::getuid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* d = ::readdir(proc)) {
        char* end = nullptr;
        ProcessEntry entry;
        entry.pid = pid_t(std::strtol(d->d_name, &end, 10));
        if (entry.pid <= 0 || *end || !parseStat(readProcFile(d->d_name, "stat"), &entry))
            continue;
        if (!parseUser(readProcFile(d->d_name, "status"), &entry.user))
            continue;
        // Another user's environment is none of this process's business, though root may read it.
        const QByteArray environment = entry.user == self ? readProcFile(d->d_name, "environ") : QByteArray();
        for (qsizetype at = 0; at < environment.size();) {
            const qsizetype next = environment.indexOf('\0', at);
            const qsizetype stop = next < 0 ? environment.size() : next;
            if (stop - at >= prefix.size() &&
                std::memcmp(environment.constData() + at, prefix.constData(), size_t(prefix.size())) == 0) {
                entry.mark = environment.mid(at + prefix.size(), stop - at - prefix.size());
                break;
            }
            at = stop + 1;
        }
        out.push_back(std::move(entry));
    }
    ::closedir(proc);
    return out;
}

unsigned long long processStartTicks(pid_t pid)
{
    ProcessEntry entry;
    return pid > 0 && procShowsOwnNamespace() &&
                   parseStat(readProcFile(QByteArray::number(qint64(pid)).constData(), "stat"), &entry)
               ? entry.startTicks
               : 0;
}

GroupKeeper::GroupKeeper(pid_t group)
{
    const pid_t parent = ::getpid();
    // Its end of the pipe is closed with all else the keeper holds of this process: this process
    // reads the end of the pipe once the keeper has closed them.
    int closed[2];
    if (::pipe2(closed, O_CLOEXEC) != 0) {
        m_error = errno;
        return;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        m_error = errno;
        ::close(closed[0]);
        ::close(closed[1]);
        return;
    }
    if (child == 0) {
        // Holds nothing of the station's open (a lock, a socket, a pipe someone waits to see closed)
        // and does not outlive the thread that keeps it.
#ifdef SYS_close_range
        const bool all = ::syscall(SYS_close_range, 0u, ~0u, 0u) == 0;
#else
        const bool all = false;
#endif
        if (!all) {
            struct rlimit files {};
            ::getrlimit(RLIMIT_NOFILE, &files);
            for (rlim_t fd = 0; fd < files.rlim_cur && fd < 65536; ++fd)
                ::close(int(fd));
        }
        // System calls alone: a wrapper that takes a lock another thread held at the fork waits for good.
        ::syscall(SYS_prctl, PR_SET_NAME, "olvy-keeper", 0, 0, 0);
        ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (::getppid() != parent)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(closed[1]);
    // Put in the group by this process, so that it stands there before anything goes on.
    const bool joined = ::setpgid(child, group) == 0;
    const int error = errno;
    char none;
    while (::read(closed[0], &none, 1) < 0 && errno == EINTR) {
    }
    ::close(closed[0]);
    if (!joined) {
        m_error = error;
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    m_pid = child;
}

GroupKeeper::~GroupKeeper()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform
