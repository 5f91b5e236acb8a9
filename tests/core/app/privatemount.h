#pragma once
// File systems of a test's own (a small tmpfs, a loop-mounted image), for root: the test runs
// again as a child process in a private mount namespace, told by an environment variable which
// folder to mount on; what it mounts there goes when the child ends. Where the namespace cannot
// be had (not root, no unshare), the test is skipped with the reason.

#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

inline constexpr char kMountChildVariable[] = "OLVY_MOUNT_CHILD";

// In the child: the folder to mount on. Empty in the parent.
inline QString MountChildFolder()
{
    return qEnvironmentVariable(kMountChildVariable);
}

struct MountChildEnd {
    QString skipped; // why the child did not run, or skipped itself
    int exitCode = -1;
    QString output;
};

inline const QStringList kPrivateMountNamespace{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                                QStringLiteral("private")};

// Why no private mount namespace can be had here; empty when it can.
inline QString NoPrivateMountNamespace()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (::geteuid() != 0 || unshare.isEmpty())
        return QStringLiteral("needs root and unshare to mount file systems of its own");
    QProcess probe;
    probe.start(unshare, kPrivateMountNamespace + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(kChildStateMs) || probe.exitCode() != 0)
        return QStringLiteral("no private mount namespace: ") +
               QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    return QString();
}

// In the parent: runs the current test in a private mount namespace with folder to mount on, and
// waits (bounded) for it to end.
inline MountChildEnd RunInPrivateMountNamespace(const QString& folder)
{
    MountChildEnd end;
    end.skipped = NoPrivateMountNamespace();
    if (!end.skipped.isEmpty())
        return end;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kMountChildVariable), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
                kPrivateMountNamespace + QStringList{QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                                                     QStringLiteral("--gtest_filter=%1.%2")
                                                         .arg(QLatin1String(test->test_suite_name()),
                                                              QLatin1String(test->name()))});
    if (!child.waitForFinished(kChildStateMs)) {
        child.kill();
        child.waitForFinished(1000);
    }
    end.output = QString::fromLocal8Bit(child.readAll());
    end.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    if (end.exitCode == 0 && end.output.contains(QLatin1String("[  SKIPPED ]")))
        end.skipped = end.output;
    return end;
}

// In the parent: the child's end as the test's outcome.
#define EXPECT_MOUNT_CHILD_PASSED(end)                                                                       \
    do {                                                                                                     \
        if (!(end).skipped.isEmpty())                                                                        \
            GTEST_SKIP() << (end).skipped.toStdString();                                                     \
        EXPECT_EQ((end).exitCode, 0) << (end).output.toStdString();                                          \
    } while (false)

// In the parent: an image of size bytes that mkfs (with its options) makes in a folder of the test's
// own, beside a folder "mnt", and the current test run again in a private mount namespace on that
// folder, where LoopMount mounts it. Skipped where the namespace or mkfs cannot be had.
inline MountChildEnd RunOnLoopImage(const QString& mkfs, const QStringList& options, qint64 size)
{
    MountChildEnd end;
    end.skipped = NoPrivateMountNamespace();
    if (!end.skipped.isEmpty())
        return end;
    QString program = QStandardPaths::findExecutable(mkfs);
    if (program.isEmpty())
        program =
            QStandardPaths::findExecutable(mkfs, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty()) {
        end.skipped = mkfs + QStringLiteral(" (e2fsprogs) is not installed");
        return end;
    }
    QTemporaryDir dir;
    QFile image(dir.filePath(QStringLiteral("fs.img")));
    QProcess format;
    format.setProcessChannelMode(QProcess::MergedChannels);
    if (!image.open(QIODevice::WriteOnly) || !image.resize(size) ||
        !QDir(dir.path()).mkdir(QStringLiteral("mnt"))) {
        end.output = QStringLiteral("cannot make the image: ") + image.errorString();
        return end;
    }
    image.close();
    format.start(program, options + QStringList{image.fileName()});
    if (!format.waitForFinished(kChildStateMs) || format.exitCode() != 0) {
        end.output = mkfs + QStringLiteral(": ") + QString::fromLocal8Bit(format.readAll());
        return end;
    }
    return RunInPrivateMountNamespace(dir.path());
}

// In the child: the image RunOnLoopImage made, mounted on its "mnt" while this lives (unmounted
// before the child ends, so that the loop device is free at once); path is empty, and why says why,
// where it cannot be mounted.
struct LoopMount {
    explicit LoopMount(const QString& folder)
    {
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        const QString mnt = folder + QStringLiteral("/mnt");
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-o"), QStringLiteral("loop"), folder + QStringLiteral("/fs.img"), mnt});
        if (mount.waitForFinished(kChildStateMs) && mount.exitCode() == 0)
            path = mnt;
        else
            why = mount.readAll().toStdString();
    }
    ~LoopMount()
    {
        if (!path.isEmpty())
            ::umount2(QFile::encodeName(path).constData(), 0);
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;
    QString path;
    std::string why;
};
