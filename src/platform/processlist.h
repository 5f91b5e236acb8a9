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
    unsigned long long startTicks = 0; // clock ticks after boot: with pid, names one process for good
    QByteArray mark; // the value of the variable asked for; empty when absent or not readable
};

// The processes running now (zombies left out), with the value of variable in their environment
// where this user may read it.
std::vector<ProcessEntry> runningProcesses(const QByteArray& variable);
// When the process started, in clock ticks after boot; 0 when it does not run.
unsigned long long processStartTicks(pid_t pid);

} // namespace platform
