#include "platform/processlist.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

bool numberTaken(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

ChildHandle::ChildHandle(pid_t child)
    : m_child(child)
    , m_fd(child > 0 ? int(::syscall(SYS_pidfd_open, child, 0)) : -1)
{
}

ChildHandle::~ChildHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ChildHandle::holdsItsNumber() const
{
    if (m_fd >= 0)
        return ::syscall(SYS_pidfd_send_signal, m_fd, 0, nullptr, 0) == 0;
    // Without descriptors for processes (an old kernel, a filter on system calls): asked among this
    // process's children, so that only a later child of its own given the number is taken for it.
    if (m_child <= 0)
        return false;
    siginfo_t info {};
    return ::waitid(P_PID, id_t(m_child), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

} // namespace platform
