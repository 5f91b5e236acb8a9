#pragma once
// Child processes of a test that act as members of one team group, and the pipes they signal by.

#include <QDeadlineTimer>
#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace teamchild {

// Members of one team group, none of them root.
constexpr uid_t kUserA = 4201;
constexpr uid_t kUserB = 4202;
constexpr uid_t kUserC = 4203;
constexpr gid_t kTeam = 4200;
// A group of its own, and a user in it alone.
constexpr gid_t kOtherGroup = 4300;
constexpr uid_t kUserD = 4204;
// As long as a child's part may take on 2 busy cores.
constexpr int kChildMs = 30000;

// Starts body in a child process, as user uid unless uid is 0: a member of groups (the team group
// unless given), whose own group is primary (the first of them unless given). Its process id.
inline pid_t startChild(uid_t uid, const std::function<int()>& body, std::vector<gid_t> groups = {kTeam},
                        gid_t primary = gid_t(-1))
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t own = primary == gid_t(-1) ? groups.front() : primary;
        if (uid != 0 && (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(own, own, own) != 0 ||
                         ::setresuid(uid, uid, uid) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    return pid;
}

// The wait status of a child, -1 when it did not end in time (it is then killed).
inline int awaitChild(pid_t pid)
{
    const QDeadlineTimer deadline(kChildMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(5000);
    }
    return status;
}

// Runs body in a child process as startChild does; its wait status, as awaitChild gives it.
inline int inChild(uid_t uid, const std::function<int()>& body, std::vector<gid_t> groups = {kTeam},
                   gid_t primary = gid_t(-1))
{
    return awaitChild(startChild(uid, body, std::move(groups), primary));
}

// Waits for a byte from fd; false when none came in time.
inline bool awaitByte(int fd)
{
    pollfd one{fd, POLLIN, 0};
    char c = 0;
    return ::poll(&one, 1, kChildMs) == 1 && ::read(fd, &c, 1) == 1;
}

// Whether a byte can be read from fd now.
inline bool byteReady(int fd)
{
    pollfd one{fd, POLLIN, 0};
    return ::poll(&one, 1, 0) == 1;
}

// Two pipes a parent and its child signal each other by.
struct Signals {
    int fromChild[2] = {-1, -1}, toChild[2] = {-1, -1};
    Signals()
    {
        if (::pipe(fromChild) != 0 || ::pipe(toChild) != 0)
            ADD_FAILURE() << "no pipe";
    }
    ~Signals()
    {
        for (const int fd : {fromChild[0], fromChild[1], toChild[0], toChild[1]})
            ::close(fd);
    }
    // In the child.
    void tell(char c) const
    {
        if (::write(fromChild[1], &c, 1) != 1)
            ::_exit(93);
    }
    void await() const
    {
        if (!awaitByte(toChild[0]))
            ::_exit(94);
    }
    // In the parent.
    bool heard() const { return awaitByte(fromChild[0]); }
    void go() const { EXPECT_EQ(::write(toChild[1], "g", 1), 1); }
};
} // namespace teamchild
