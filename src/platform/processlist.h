#pragma once
// The system's process list, as /proc shows it: the stand-in for a process snapshot. A process
// carries a mark in its environment, which everything it starts inherits, so that what a process
// left behind can be found again after it is gone.

#include <QByteArray>
#include <functional>
#include <optional>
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
// The process of that number as it runs now (as runningProcesses shows it), if one does.
std::optional<ProcessEntry> runningProcess(pid_t pid, const QByteArray& variable);

// A descriptor of one process: it names that process for good, whatever number the system gives
// out meanwhile. Invalid where the process is gone or no descriptor can be had (error() says why:
// ENOSYS on a kernel without them).
class ProcessDescriptor {
public:
    ProcessDescriptor() = default;
    explicit ProcessDescriptor(pid_t pid);
    ~ProcessDescriptor();
    ProcessDescriptor(ProcessDescriptor&& other) noexcept;
    ProcessDescriptor& operator=(ProcessDescriptor&& other) noexcept;
    bool valid() const { return m_fd >= 0; }
    int error() const { return m_error; }
    // Whether its number is still its own: it runs, or has ended and not been reaped.
    bool held() const;
    // Sent to that process only; false when it is gone.
    bool signal(int sig) const;

private:
    int m_fd = -1;
    int m_error = 0;
};

// Sends sig to the process of that number only if, read after a descriptor of it was taken, it is
// what still asks: a number given to another process meanwhile is never signalled. Where no
// descriptor can be had it is signalled by its number, right after the check. True when sent.
bool signalIfStill(pid_t pid, int sig, const QByteArray& variable,
                   const std::function<bool(const ProcessEntry&)>& still);
// Whether the process holds open the file of that device and inode.
bool holdsOpen(pid_t pid, dev_t device, ino_t inode);

// A child of this process that leads a process group of its own until it is let go. The system
// gives a number out again only once no process has it as its own, its group's or its session's:
// while the keeper stands, every process of its group is one this process put there or one of
// their offspring that stayed. Should this process die first, the keeper ends its group: it asks
// every member to end, makes them graceMs later, and ends with them. It signals only what this
// user may signal without privilege, so another user's process in the group is left.
class GroupKeeper {
public:
    // keepOpen: a descriptor of this process the keeper holds open while it stands, so that it can
    // be told by what it holds (-1: none). Nothing else of this process's is held.
    explicit GroupKeeper(int graceMs, int keepOpen = -1);
    // Ends and reaps the keeper: from then on the number may be given to another process.
    ~GroupKeeper();
    GroupKeeper(const GroupKeeper&) = delete;
    GroupKeeper& operator=(const GroupKeeper&) = delete;
    // Whether the keeper stands; why not, when it does not.
    bool holds() const { return m_pid > 0; }
    int error() const { return m_error; }
    // The keeper, whose number is its group's.
    pid_t pid() const { return m_pid; }
    // As the destructor, earlier.
    void end();

private:
    pid_t m_pid = 0;
    int m_error = 0;
};

} // namespace platform
