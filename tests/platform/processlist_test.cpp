// The process list as /proc shows it: each process's group, start time, name, user and mark; a
// keeper of a process group.
#include "platform/processlist.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kVariable[] = "OLVY_PROCESSLIST_TEST_MARK";

// A sleep of its own, with a mark in its environment when one is given; in a group of its own or
// in this process's.
std::unique_ptr<QProcess> sleeper(const QByteArray& mark, bool ownGroup, const QStringList& before = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!mark.isEmpty())
        environment.insert(QLatin1String(kVariable), QString::fromLatin1(mark));
    process->setProcessEnvironment(environment);
    if (ownGroup)
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
    QStringList command = before;
    command << QStringLiteral("sleep") << QStringLiteral("30");
    process->start(command.takeFirst(), command);
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
}

// Whether the process's environment, as root or its user reads it, holds the mark: its exec done.
bool environHolds(pid_t pid, const QByteArray& mark)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    return environ.open(QIODevice::ReadOnly) &&
           environ.readAll().split('\0').contains(QByteArray(kVariable) + '=' + mark);
}

std::optional<platform::ProcessEntry> find(pid_t pid)
{
    for (const platform::ProcessEntry& p : platform::runningProcesses(kVariable))
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

} // namespace

// A process in a group of its own (in this process's session, whose number is another) and one in
// this process's group, each with its start time, name, user and mark.
TEST(ProcessList, EachProcessWithItsGroupStartTimeUserAndMark)
{
    ASSERT_TRUE(platform::procShowsOwnNamespace());
    EXPECT_NE(platform::pidNamespace(), 0u);
    const auto own = sleeper("station:1:2:3:4", true);
    const auto shared = sleeper({}, false);
    const pid_t ownPid = pid_t(own->processId()), sharedPid = pid_t(shared->processId());
    ASSERT_NE(::getsid(ownPid), ownPid) << "the group's number differs from the session's";

    // The exec may not have happened at the first look.
    std::optional<platform::ProcessEntry> a, b;
    for (int tries = 0; tries < 3000; ++tries) {
        a = find(ownPid);
        b = find(sharedPid);
        if (a && b && a->name == "sleep" && b->name == "sleep" && environHolds(ownPid, "station:1:2:3:4"))
            break;
        ::usleep(10000);
    }
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->group, ownPid);
    EXPECT_EQ(b->group, ::getpgrp());
    EXPECT_EQ(a->name, "sleep");
    EXPECT_EQ(a->user, ::getuid());
    EXPECT_EQ(a->mark, "station:1:2:3:4");
    EXPECT_TRUE(b->mark.isEmpty());
    EXPECT_NE(a->startTicks, 0u);
    EXPECT_EQ(a->startTicks, platform::processStartTicks(ownPid));
    EXPECT_EQ(b->startTicks, platform::processStartTicks(sharedPid));
    const auto self = find(::getpid());
    ASSERT_TRUE(self);
    EXPECT_LE(self->startTicks, a->startTicks);
    own->kill();
    own->waitForFinished(10000);
    EXPECT_FALSE(find(ownPid)) << "a process that ended is not listed";
    EXPECT_EQ(platform::processStartTicks(ownPid), 0u);
    shared->kill();
    shared->waitForFinished(10000);
}

// Another user's environment is not read, though root may read it.
TEST(ProcessList, AnotherUsersMarkIsNotRead)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run a process as another user";
    const auto other = sleeper("station:1:2:3:4", true,
                               {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups")});
    const pid_t pid = pid_t(other->processId());
    std::optional<platform::ProcessEntry> entry;
    for (int tries = 0;
         tries < 3000 && !(entry && entry->name == "sleep" && environHolds(pid, "station:1:2:3:4"));
         ++tries) {
        entry = find(pid);
        ::usleep(10000);
    }
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->user, 65534u);
    EXPECT_TRUE(entry->mark.isEmpty());
    other->kill();
    other->waitForFinished(10000);
}

// A keeper leads a group of its own, which a process can join, and holds open only the descriptor
// it was asked to (a lock this process lets go is free at once); it is reaped when let go. A
// descriptor of a process signals that process only, never another that takes its number.
TEST(ProcessList, AGroupKeeperLeadsItsGroupAndHoldsOnlyWhatItWasGiven)
{
    QTemporaryDir dir;
    const QByteArray lock = QFile::encodeName(dir.filePath(QStringLiteral("lock")));
    const QByteArray given = QFile::encodeName(dir.filePath(QStringLiteral("given")));
    const int held = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int kept = ::open(given.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_GE(kept, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct stat keptFile {};
    struct stat heldFile {};
    ASSERT_EQ(::fstat(kept, &keptFile), 0);
    ASSERT_EQ(::fstat(held, &heldFile), 0);
    pid_t keeperPid = 0;
    {
        platform::GroupKeeper keeper(1000, kept);
        ASSERT_TRUE(keeper.holds()) << std::strerror(keeper.error());
        keeperPid = keeper.pid();
        EXPECT_EQ(::getpgid(keeperPid), keeperPid);
        EXPECT_TRUE(platform::holdsOpen(keeperPid, keptFile.st_dev, keptFile.st_ino));
        EXPECT_FALSE(platform::holdsOpen(keeperPid, heldFile.st_dev, heldFile.st_ino));
        ::close(held);
        const int other = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the keeper holds this process's lock";
        ::close(other);
        const std::optional<platform::ProcessEntry> entry = platform::runningProcess(keeperPid, kVariable);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, "olvy-keeper");

        QProcess member;
        member.setChildProcessModifier([group = keeperPid] { ::setpgid(0, group); });
        member.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(member.waitForStarted(10000));
        EXPECT_EQ(::getpgid(pid_t(member.processId())), keeperPid);
        // Its descriptor names it after it ended too: a number given out again is not signalled.
        const platform::ProcessDescriptor descriptor{pid_t(member.processId())};
        ASSERT_TRUE(descriptor.held()) << std::strerror(descriptor.error());
        member.kill();
        member.waitForFinished(10000);
        EXPECT_FALSE(descriptor.held());
        EXPECT_FALSE(descriptor.signal(SIGTERM));
    }
    EXPECT_EQ(::waitpid(keeperPid, nullptr, WNOHANG), -1) << "the keeper was not reaped";
    ::close(kept);
}
