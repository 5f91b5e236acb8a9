#pragma once
// The system's process list, as /proc shows it: the stand-in for a process snapshot. A process
// carries a mark in its environment, which everything it starts inherits, so that what a process
// left behind can be found again after it is gone.

#include <QByteArray>
#include <sys/types.h>
#include <vector>

namespace platform {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t group = 0;
    uid_t user = 0;                    // the real user
    unsigned long long startTicks = 0; // clock ticks after boot: with pid, names one process for good
    QByteArray name;                   // the command's name, as the system keeps it
    QByteArray mark; // the value of the variable asked for; empty when absent or not this user's
};

// Whether /proc shows this process's own PID namespace: where it does not (a namespace entered
// without mounting its /proc), its numbers name other processes than this process's do.
bool procShowsOwnNamespace();
// The PID namespace this process runs in (the inode of its name); 0 when it cannot be told.
unsigned long long pidNamespace();
// The processes running now (zombies left out), with the value of variable in the environment of
// those of this process's real user. Empty where /proc does not show this process's namespace.
std::vector<ProcessEntry> runningProcesses(const QByteArray& variable);
// When the process started, in clock ticks after boot; 0 when it does not run.
unsigned long long processStartTicks(pid_t pid);

// A child of this process kept in a process group until it is let go. The system gives a number
// out again only once no process has it as its own, its group's or its session's: while the keeper
// stands in the group, every process of that group number is one of the group's, also after its
// leader is gone and reaped.
class GroupKeeper {
public:
    // Joins group, a group of this process's session that some process still holds.
    explicit GroupKeeper(pid_t group);
    // Ends and reaps the keeper: from then on the number may be given to another process.
    ~GroupKeeper();
    GroupKeeper(const GroupKeeper&) = delete;
    GroupKeeper& operator=(const GroupKeeper&) = delete;
    // Whether the keeper stands in the group; why not, when it does not.
    bool holds() const { return m_pid > 0; }
    int error() const { return m_error; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    int m_error = 0;
};

} // namespace platform
