#pragma once
// The NFS client's rule for flock() (tests/nfsflock.cpp, a library preloaded into a process): an
// exclusive lock only through a descriptor open for writing, EBADF otherwise. A test runs cases of
// this test program again in a child process under it, beside their run on the local disk.

#include "testpaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

// This process runs under the rule: an exclusive lock on a file open for reading is refused so.
inline bool UnderNfsLockRule()
{
    const int file = ::memfd_create("nfs-lock-rule", MFD_CLOEXEC);
    if (file < 0)
        return false;
    const int reading =
        ::open(QStringLiteral("/proc/self/fd/%1").arg(file).toLatin1().constData(), O_RDONLY | O_CLOEXEC);
    const bool refused = reading >= 0 && ::flock(reading, LOCK_EX | LOCK_NB) != 0 && errno == EBADF;
    if (reading >= 0)
        ::close(reading);
    ::close(file);
    return refused;
}

// The environment of a process under the rule: the library first among those preloaded.
inline QProcessEnvironment WithNfsLockRule(QProcessEnvironment environment)
{
    const QString library = TestBuildDir() + QStringLiteral("/libolvy_nfs_flock.so");
    const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       preloaded.isEmpty() ? library : library + QLatin1Char(' ') + preloaded);
    // A sanitizer runtime that is a library of its own wants to come first; the library only
    // stands before it in the flock() calls.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? asan : asan + QLatin1Char(':')) +
                                                           QStringLiteral("verify_asan_link_order=0"));
    return environment;
}

struct NfsRuleRun {
    int exitCode = -1; // -1: crashed, or ran past kChildStateMs
    QString output;
};

// Runs the cases of this test program that filter names (a GoogleTest filter) again under the rule,
// and waits (bounded) for them to end.
inline NfsRuleRun RunUnderNfsLockRule(const QString& filter)
{
    NfsRuleRun run;
    const QString library = TestBuildDir() + QStringLiteral("/libolvy_nfs_flock.so");
    if (!QFileInfo::exists(library)) {
        run.output = library + QStringLiteral(" is not built");
        return run;
    }
    QProcess child;
    child.setProcessEnvironment(WithNfsLockRule(QProcessEnvironment::systemEnvironment()));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForFinished(kChildStateMs)) {
        child.kill();
        child.waitForFinished(1000);
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

// The cases filter names passed under the rule; where one was skipped (a case that needs root), the
// test is skipped with their output, as they are on the local disk.
#define EXPECT_PASSED_UNDER_NFS_LOCK_RULE(filter)                                                            \
    do {                                                                                                     \
        const NfsRuleRun run = RunUnderNfsLockRule(filter);                                                  \
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();                                              \
        EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ]"))) << run.output.toStdString();         \
        if (run.exitCode == 0 && run.output.contains(QLatin1String("[  SKIPPED ]")))                         \
            GTEST_SKIP() << run.output.toStdString();                                                        \
    } while (false)
