#include "platform/processlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return false;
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

} // namespace

std::vector<ProcessEntry> runningProcesses(const QByteArray& variable)
{
    std::vector<ProcessEntry> out;
    QByteArray prefix = variable;
    prefix += '=';
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* d = ::readdir(proc)) {
        char* end = nullptr;
        ProcessEntry entry;
        entry.pid = pid_t(std::strtol(d->d_name, &end, 10));
        if (entry.pid <= 0 || *end || !parseStat(readProcFile(d->d_name, "stat"), &entry))
            continue;
        const QByteArray environment = readProcFile(d->d_name, "environ");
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
    return pid > 0 && parseStat(readProcFile(QByteArray::number(qint64(pid)).constData(), "stat"), &entry)
               ? entry.startTicks
               : 0;
}

} // namespace platform
