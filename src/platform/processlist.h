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
// Whether some process, running or ended but not yet reaped, has number pid.
bool numberTaken(pid_t pid);

// A child known by a descriptor of its own rather than by its number: once it is reaped the
// system hands its number out again, at times within the clock tick its start time counts in.
class ChildHandle {
public:
    // Taken while child is this process's child and not yet reaped.
    explicit ChildHandle(pid_t child);
    ~ChildHandle();
    ChildHandle(const ChildHandle&) = delete;
    ChildHandle& operator=(const ChildHandle&) = delete;
    // Whether the child still has its number: running, or ended and not yet reaped.
    bool holdsItsNumber() const;

private:
    pid_t m_child;
    int m_fd = -1;
};

} // namespace platform
