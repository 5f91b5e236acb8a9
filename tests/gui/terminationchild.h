#pragma once
// A termination signal from outside while a window's question is open. The test runs again as a
// child process (the same test, told so by an environment variable), which lays out its windows as
// the program does and runs the program's event loop; the parent sends SIGTERM (or the signal it
// is given) once the child says its question is open, or its state is set up, and sees whether,
// and how soon, the child's loop and process end.

#include "testpaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

inline constexpr char kTerminationChildVariable[] = "OLVY_TERMINATION_CHILD";
// An orderly end after the signal comes before the program's own bound of 10 s, past which its
// watchdog ends it (by the signal itself): far above the second or two it takes on an idle
// machine, so it holds on two busy cores too.
inline constexpr int kOrderlyEndMs = 10000;

// True in the child.
inline bool InTerminationChild()
{
    return qEnvironmentVariableIsSet(kTerminationChildVariable);
}

// In the child: says "asked" (the parent's cue for the signal) once ready holds.
inline void AnnounceWhen(std::function<bool()> ready)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready)] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        std::fputs("asked\n", stdout);
        std::fflush(stdout);
    });
    poll->start();
}

// In the child: says "asked" once a question box is the window in front.
inline void AnnounceOpenQuestion()
{
    AnnounceWhen([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
}

// In the child: the program's event loop, until it ends; then says "ended".
inline void RunProgramLoop()
{
    QApplication::exec();
    std::fputs("ended\n", stdout);
    std::fflush(stdout);
}

struct TerminationChildEnd {
    bool asked = false; // the child said its question was open
    bool ended = false; // its event loop ended after the signal
    qint64 endedAfterMs = -1;
    qint64 watchedAfterMs = -1; // when the text watched for came, after the signal
    bool exited = false;        // the process ended by itself, with exitCode
    int exitCode = -1;
    int signal = 0;         // the signal that ended the process, where one did
    bool groupLeft = false; // a process of its group still ran after it ended (then ended)
    QString output;
};

// A process of the group runs (one that has ended and waits to be reaped does not count).
inline bool GroupRuns(pid_t group)
{
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in parentheses: state, parent, group.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group)
            return true;
    }
    return false;
}

// How the parent starts the child and what it sends.
struct TerminationChildStart {
    int signal = SIGTERM;
    QStringList environment; // NAME=VALUE, added to the child's
    // Signals sent again, one every againEveryMs, while the child runs (none: empty).
    std::vector<int> again;
    int againEveryMs = 0;
    // The program that starts the child, with its first arguments (none: the child itself).
    QStringList launcher;
    // Variables the child does not get.
    QStringList unset;
    // The child and what it starts are a process group of their own, which gets the signal, as a
    // terminal's foreground group gets Ctrl+C or a hang-up.
    bool wholeGroup = false;
    // In a group of its own all the same, the launcher alone gets the signal, as from `kill PID`.
    bool launcherAlone = false;
    // The cue for the signal is this text in the output, in place of the child's "asked".
    QByteArray cueText;
    // Done in place of the signal, when set.
    std::function<void()> cue;
    // The signal sent all the same, just before the cue (a logout ends the session's display and
    // signals its programs together).
    bool signalWithCue = false;
    // A text of the child's output whose time after the signal is noted.
    QByteArray watchFor;
};

// In the parent: runs the current test as a child, sends it the signal once it asks, and waits
// for its end (a child that does not end is killed).
inline TerminationChildEnd RunTerminationChild(int askTimeoutMs = kChildStateMs,
                                               int endTimeoutMs = kChildStateMs,
                                               const TerminationChildStart& start = {})
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kTerminationChildVariable), QStringLiteral("1"));
    for (const QString& variable : start.environment)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    for (const QString& variable : start.unset)
        environment.remove(variable);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (start.wholeGroup || start.launcherAlone)
        child.setChildProcessModifier([] {
            ::setpgid(0, 0);
            // As a terminal starts it, whatever the test's own starter left ignored: a shell can
            // take no signal that was ignored when it started.
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            for (int number : {SIGINT, SIGHUP, SIGTERM})
                ::sigaction(number, &standard, nullptr);
        });
    QStringList arguments = start.launcher;
    arguments << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    child.start(arguments.takeFirst(), arguments);
    const pid_t pid = pid_t(child.processId());
    const auto send = [&](int number) {
        ::kill(start.wholeGroup && !start.launcherAlone ? -pid : pid, number);
    };
    TerminationChildEnd end;
    QByteArray output;
    QElapsedTimer sinceSignal;
    const auto said = [&](const char* line) {
        output += child.readAll();
        if (sinceSignal.isValid() && end.watchedAfterMs < 0 && !start.watchFor.isEmpty() &&
            output.contains(start.watchFor))
            end.watchedAfterMs = sinceSignal.elapsed();
        const QByteArray said = QByteArray(line) + '\n';
        return output.startsWith(said) || output.contains(QByteArray("\n" + said));
    };
    size_t sentAgain = 0;
    const auto waitFor = [&](const char* line, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!said(line) && timer.elapsed() < ms && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(50);
            if (sinceSignal.isValid() && sentAgain < start.again.size() &&
                sinceSignal.elapsed() >= qint64(sentAgain + 1) * start.againEveryMs &&
                child.state() != QProcess::NotRunning)
                send(start.again[sentAgain++]);
        }
        return said(line);
    };
    if (start.cueText.isEmpty()) {
        end.asked = waitFor("asked", askTimeoutMs);
    } else {
        QElapsedTimer timer;
        timer.start();
        while (!(output += child.readAll()).contains(start.cueText) && timer.elapsed() < askTimeoutMs &&
               child.state() != QProcess::NotRunning)
            child.waitForReadyRead(5);
        end.asked = output.contains(start.cueText);
    }
    if (end.asked) {
        sinceSignal.start();
        if (!start.cue || start.signalWithCue)
            send(start.signal);
        if (start.cue)
            start.cue();
        end.ended = waitFor("ended", endTimeoutMs);
        end.endedAfterMs = sinceSignal.elapsed();
    }
    if (child.state() != QProcess::NotRunning && !child.waitForFinished(end.ended ? endTimeoutMs : 0)) {
        if (start.wholeGroup || start.launcherAlone)
            ::kill(-pid, SIGKILL);
        child.kill();
        child.waitForFinished(5000);
    } else {
        end.exited = child.exitStatus() == QProcess::NormalExit;
        end.exitCode = child.exitCode();
        // Where a signal ended it, QProcess gives that signal's number as its code.
        end.signal = end.exited ? 0 : child.exitCode();
        if ((start.wholeGroup || start.launcherAlone) && GroupRuns(pid)) {
            end.groupLeft = true;
            ::kill(-pid, SIGKILL);
        }
    }
    output += child.readAll();
    end.output = QString::fromLocal8Bit(output);
    return end;
}

// In the parent: runs the current test as a child and checks that the signal ended it within
// seconds, by itself and cleanly.
inline void ExpectTheSignalEndsTheChild()
{
    const TerminationChildEnd end = RunTerminationChild();
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_TRUE(end.ended) << "the program still runs " << end.endedAfterMs << " ms after SIGTERM\n"
                           << output;
    EXPECT_LT(end.endedAfterMs, kOrderlyEndMs) << output;
    EXPECT_TRUE(end.exited && end.exitCode == 0) << output;
}
