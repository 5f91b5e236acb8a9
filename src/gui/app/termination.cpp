#include "gui/app/termination.h"

#include "core/base/endinglog.h"
#include "core/base/log.h"
#include "core/config/globals.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OLVY_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define OLVY_LEAK_CHECKED 1
#endif
#ifdef OLVY_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Write end of the pipe the event loop watches; -1 until the loop takes termination signals.
std::atomic<int> g_closeSignalFd{-1};
int g_closeSignalPipe[2] = {-1, -1};
// Write end of the watchdog's pipe: a signal's number starts its time, 0 stops it.
std::atomic<int> g_watchdogFd{-1};
// The first termination signal that reached the program since it took them through the event
// loop; 0 none.
std::atomic<int> g_signalTaken{0};
// What became of the unsaved work (a WorkOutcome), for the watchdog's line.
std::atomic<int> g_workOutcome{0};
// The file the work was kept in, for the watchdog's line: the keeper writes the buffer the
// watchdog is not told of, then tells it; -1 none.
char g_keptPath[2][4096];
std::atomic<int> g_keptPathIndex{-1};
// Whether the work holds unsaved changes, asked by the watchdog where no keeper ran.
std::atomic<int (*)()> g_unsavedProbe{nullptr};
// The file the watchdog's line is kept in besides standard error, which a closed terminal no
// longer takes: the log file in the start folder; empty: none. A thread of its own writes it, so
// that a start folder on a stalled file system cannot keep the watchdog from ending the program.
char g_watchdogLog[4096];
char g_lastLine[256 + 4096];
size_t g_lastLineLength = 0;
int g_loggerFd = -1;
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Time the program has to end after a termination signal. Above what an orderly end may take
// (a transfer stopping at a block's end, the worker threads' own five seconds), and still seconds.
constexpr int kTerminationBoundMs = 10000;

void onTerminationSignal(int sig)
{
    const int fd = g_closeSignalFd.load();
    if (fd < 0) {
        // The signal is blocked while its handler runs; it ends the program once this returns.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    int none = 0;
    g_signalTaken.compare_exchange_strong(none, sig);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    if (const int watchdog = g_watchdogFd.load(); watchdog >= 0) {
        const char number = char(sig);
        [[maybe_unused]] const ssize_t m = ::write(watchdog, &number, 1);
    }
}

long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Ends the process as the signal's own action does, so that whoever waits for it sees it ended by
// that signal: a shell's loop around the program stops at Ctrl+C, as it does for any program
// Ctrl+C ends. Only calls that a signal handler may make.
[[noreturn]] void endBySignal(int sig)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(sig, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
    ::_exit(128 + sig);
}

// The last guard: a program that has not ended within the bound of a termination signal (its main
// thread blocked in a call that does not return) ends here. It takes no lock and waits on nothing
// but its pipe: whatever the main thread holds, the line is written and the process ends.
[[noreturn]] void endUnanswered(int sig)
{
    const char* name = sig == SIGINT ? "SIGINT" : sig == SIGHUP ? "SIGHUP" : "SIGTERM";
    const char* work = "the unsaved work, if any, was not kept: lost";
    const char* keptIn = "";
    switch (WorkOutcome(g_workOutcome.load())) {
    case WorkOutcome::NothingUnsaved:
        work = "there was no unsaved work";
        break;
    case WorkOutcome::Kept:
        work = "the unsaved work was kept aside, as the log says";
        if (const int index = g_keptPathIndex.load(); index >= 0) {
            work = "the unsaved work was kept aside in ";
            keptIn = g_keptPath[index];
        }
        break;
    case WorkOutcome::Lost:
        work = "the unsaved work could not be kept anywhere: lost";
        break;
    case WorkOutcome::NotKept:
        // The keeper never ran: what the data held is told where it can be.
        if (int (*const unsaved)() = g_unsavedProbe.load()) {
            const int held = unsaved();
            if (held == 0)
                work = "the data held no unsaved changes (a value still being typed, if any, was not kept)";
            else if (held > 0)
                work = "the unsaved work was not kept: lost";
        }
        break;
    }
    char* const line = g_lastLine;
    size_t length = 0;
    for (const char* part : {"olvy: the program had not ended 10 s after ", name,
                             "; ended it without closing its windows; ", work, keptIn, "\n"}) {
        const size_t size = std::min(std::strlen(part), sizeof g_lastLine - 1 - length);
        std::memcpy(line + length, part, size);
        length += size;
    }
    g_lastLineLength = length;
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, length);
    // The log file's thread gets a second; the program ends whether or not it is done.
    const char go = 1;
    if (g_loggerFd >= 0 && ::write(g_loggerFd, &go, 1) == 1) {
        pollfd done{g_loggerFd, POLLIN, 0};
        ::poll(&done, 1, 1000);
    }
    endBySignal(sig);
}

void watchTermination(int fd)
{
    static_assert(kTerminationBoundMs == 10000, "the watchdog's lines name the bound");
    // Standard error may be a pipe whose reader is gone: its line then fails, and the program
    // still ends as the watchdog says, not by SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // Named, so that it is seen (ps -L): the program takes termination signals through its event
    // loop from when it runs.
    pthread_setname_np(pthread_self(), "olvy-watchdog");
    char byte = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        if (byte == 0)
            continue;
        // Later signals keep the first one's time.
        const int sig = byte;
        const long long deadline = monotonicMs() + kTerminationBoundMs;
        for (bool armed = true; armed;) {
            const long long left = deadline - monotonicMs();
            if (left <= 0)
                endUnanswered(sig);
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, int(left)) > 0 && ::read(fd, &byte, 1) == 1 && byte == 0)
                armed = false;
        }
    }
}

// Writes the watchdog's last line to the log file when told, and says when it is done.
void logLastLine(int fd)
{
    char byte = 0;
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    const int log = ::open(g_watchdogLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (log >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(log, g_lastLine, g_lastLineLength);
        ::close(log);
    }
    [[maybe_unused]] const ssize_t m = ::write(fd, &byte, 1);
}

void startWatchdog()
{
    int pipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe) != 0) {
        qCWarning(lcOlvy)
            << "no watchdog: a termination signal the program does not carry out leaves it running";
        return;
    }
    if (g_watchdogLog[0] != '\0') {
        int logger[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, logger) == 0) {
            std::thread(logLastLine, logger[0]).detach();
            g_loggerFd = logger[1];
        }
    }
    std::thread(watchTermination, pipe[0]).detach();
    g_watchdogFd.store(pipe[1]);
}

// The start folder's log file, which a closed terminal leaves readable; none without a start
// folder.
QString startFolderLog()
{
    return g_strStartDir.isEmpty() ? QString() : g_strStartDir + QStringLiteral("/olvy.log");
}

bool g_closingForTermination = false;
bool g_terminationRequested = false;
int g_heldTerminationCloses = 0;

struct WorkKeeper {
    const QObject* owner = nullptr;
    std::function<void(bool displayGone)> keep;
};

WorkKeeper& workKeeper()
{
    static WorkKeeper keeper;
    return keeper;
}

void keepWork(bool displayGone)
{
    // A copy: the keeper may clear itself as it runs.
    if (const std::function<void(bool)> keep = workKeeper().keep)
        keep(displayGone);
}

std::function<void()>& stateKeeper()
{
    // Never destroyed: it runs from exit().
    static auto* keeper = new std::function<void()>;
    return *keeper;
}

QString quoted(const QString& title);

// Whether a dialog that cannot give its edit from memory holds one: a page's own dialog does (it
// edits the page's records); the program's other windows (the About box, a transfer, a tool) and a
// file dialog hold no work.
bool holdsAPagesEdit(const QDialog* dialog)
{
    if (qobject_cast<const QFileDialog*>(dialog))
        return false;
    for (const QWidget* outer = dialog->parentWidget(); outer; outer = outer->parentWidget())
        if (outer->inherits("CPageView"))
            return true;
    return false;
}

// What the open dialogs hold, innermost first, as the signal's close would take it, but from
// memory: the windows can no longer be closed. A dialog that cannot give its edit so is named.
void takeDialogEditsInMemory()
{
    std::vector<std::pair<int, QDialog*>> dialogs;
    QWidget* const front = QApplication::activeModalWidget();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // A question holds no edit.
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal ||
            qobject_cast<QMessageBox*>(dialog))
            continue;
        int depth = dialog == front ? 1000 : 0;
        for (QWidget* outer = dialog->parentWidget(); outer; outer = outer->parentWidget())
            depth += qobject_cast<QDialog*>(outer) ? 1 : 0;
        dialogs.emplace_back(depth, dialog);
    }
    std::stable_sort(dialogs.begin(), dialogs.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, dialog] : dialogs) {
        auto* taker = dynamic_cast<CEditTakenInMemory*>(dialog);
        if (taker && taker->TakeEditInMemory())
            continue;
        if (!taker && !holdsAPagesEdit(dialog))
            continue;
        qCWarning(lcOlvy).noquote() << "the display connection broke: what the window"
                                    << quoted(dialog->windowTitle())
                                    << (taker ? "held was refused; not kept"
                                              : "held could not be taken; not kept");
    }
}

// The platform ends the program with exit() when its display connection breaks, past every
// window's close: the work is kept here, once, without touching a window, and then the state.
void keepWorkAtExit()
{
    WorkKeeper& keeper = workKeeper();
    const std::function<void(bool)> keep = std::move(keeper.keep);
    keeper = {};
    const std::function<void()> keepState = std::move(stateKeeper());
    stateKeeper() = {};
    if (!keep && !keepState)
        return;
    // The program is ending: nobody is asked, and what a box would say goes to the log.
    g_terminationRequested = true;
    if (keep) {
        takeDialogEditsInMemory();
        keep(true);
    }
    if (keepState)
        keepState();
}

void registerKeepersAtExit()
{
    static const bool atExit = std::atexit(keepWorkAtExit) == 0;
    if (!atExit)
        qCWarning(lcOlvy) << "unsaved work is not kept when the display connection breaks";
}

QString quoted(const QString& title)
{
    return QLatin1Char('"') + title + QLatin1Char('"');
}

// Watches the windows while the program ends: a modal dialog that opens would wait for a person
// (a file dialog, a command's own dialog after the question before it was answered No), so it
// closes as it opens; and a closing pass notes the windows it sent a close, so that one still
// shown after it refused (a window already closing when the pass came got none).
class TerminationWatch : public QObject {
public:
    using QObject::QObject;
    QSet<QObject*> closed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && g_closingForTermination)
            closed.insert(watched);
        if (event->type() != QEvent::Show || !g_terminationRequested)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal)
            return false;
        // Its own loop is not running yet: the close has to wait for it.
        QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog)] {
            if (!dialog || !dialog->isVisible())
                return;
            qCWarning(lcOlvy).noquote() << "the program is ending: closed the window"
                                        << quoted(dialog->windowTitle()) << "as it opened";
            dialog->reject();
        });
        return false;
    }
};

// Logs a dialog that refused to close and closes it without the edit it refused.
void dropRefusedDialog(QDialog* dialog)
{
    qCWarning(lcOlvy).noquote() << "closing for a termination signal: the window"
                                << quoted(dialog->windowTitle())
                                << "refused to close; closed without the edit it did not take";
    dialog->reject();
}

// What the open dialogs hold is work too: each takes its edit as it closes, innermost first (one
// that refuses is closed without it, one that holds the close for a transfer stops the pass).
// True when any closed.
bool closeModalDialogs(const TerminationWatch& watch, QSet<QDialog*>& dropped)
{
    bool closed = false;
    while (g_heldTerminationCloses == 0) {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dropped.contains(dialog))
            break;
        dropped.insert(dialog);
        dialog->close();
        closed = true;
        if (!dialog || !dialog->isVisible())
            continue;
        if (g_heldTerminationCloses > 0 || !watch.closed.contains(dialog))
            break;
        dropRefusedDialog(dialog);
    }
    return closed;
}

bool anyWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::Desktop &&
            !widget->testAttribute(Qt::WA_DontShowOnScreen))
            return true;
    return false;
}

void closeForTermination()
{
    static QPointer<TerminationWatch> watch;
    static bool inPass = false;
    static int passesAgain = 0;
    // A pass under way (waiting for a worker while it serves events) goes on, and looks again at
    // its end.
    if (inPass)
        return;
    if (!watch) {
        watch = new TerminationWatch(qApp);
        qApp->installEventFilter(watch);
    }
    inPass = true;
    const bool first = !g_terminationRequested;
    if (first)
        passesAgain = 0;
    g_terminationRequested = true;
    // The work is kept before any window is asked to close: a window that holds the close, or a
    // program that never comes back from it, cannot lose it then.
    if (first)
        keepWork(false);
    g_closingForTermination = true;
    watch->closed.clear();
    QSet<QDialog*> dropped;
    // Kept again with what the dialogs took: the file kept before gives way to it, so one signal
    // leaves one file, and the first stays should a close never come back.
    if (first && closeModalDialogs(*watch, dropped))
        keepWork(false);
    dropped.clear();
    QApplication::closeAllWindows();
    // A dialog that refused to close (an edit that does not validate) is closed without that edit,
    // and closing goes on; a dialog that holds the close for a running transfer closes after it.
    while (g_heldTerminationCloses == 0) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !watch->closed.contains(dialog) || dropped.contains(dialog))
            break;
        dropped.insert(dialog);
        dropRefusedDialog(dialog);
        QApplication::closeAllWindows();
    }
    g_closingForTermination = false;
    inPass = false;
    // A window that was closing when the pass came, and refused once that had ended, or a pass a
    // transfer's end asked for meanwhile: another pass, for a few seconds (the watchdog then ends it).
    if (g_heldTerminationCloses == 0 && anyWindowShown() && passesAgain < 50) {
        ++passesAgain;
        QTimer::singleShot(100, qApp, [] {
            if (g_terminationRequested)
                closeForTermination();
        });
    }
}

} // namespace

bool ClosingForTermination()
{
    return g_closingForTermination;
}

bool TerminationRequested()
{
    return g_terminationRequested;
}

bool TerminationSignalled()
{
    return g_terminationRequested || g_signalTaken.load() != 0;
}

int ProgramEndStatus(int status)
{
    const int sig = g_signalTaken.load();
    if (sig == 0)
        return status;
    std::fflush(nullptr);
#ifdef OLVY_LEAK_CHECKED
    // The check at exit does not run for a process that a signal ends.
    __lsan_do_leak_check();
#endif
    endBySignal(sig);
}

void SetWorkKeeper(const QObject* owner, std::function<void(bool displayGone)> keep, int (*unsaved)())
{
    WorkKeeper& keeper = workKeeper();
    registerKeepersAtExit();
    keeper.owner = owner;
    keeper.keep = std::move(keep);
    g_unsavedProbe.store(unsaved);
}

void ClearWorkKeeper(const QObject* owner)
{
    if (workKeeper().owner == owner) {
        workKeeper() = {};
        g_unsavedProbe.store(nullptr);
    }
}

void SetStateKeeper(std::function<void()> keep)
{
    if (keep)
        registerKeepersAtExit();
    stateKeeper() = std::move(keep);
}

void NoteWorkOutcome(WorkOutcome outcome, const QString& keptPath)
{
    if (outcome == WorkOutcome::Kept && !keptPath.isEmpty()) {
        const QByteArray path = QFile::encodeName(keptPath);
        const int index = g_keptPathIndex.load() == 0 ? 1 : 0;
        const size_t size = std::min(size_t(path.size()), sizeof g_keptPath[index] - 1);
        std::memcpy(g_keptPath[index], path.constData(), size);
        g_keptPath[index][size] = '\0';
        g_keptPathIndex.store(index);
    }
    if (outcome == WorkOutcome::NothingUnsaved) {
        int none = int(WorkOutcome::NotKept);
        g_workOutcome.compare_exchange_strong(none, int(outcome));
        return;
    }
    g_workOutcome.store(int(outcome));
}

void ForgetTerminationForTests()
{
    g_terminationRequested = false;
    g_workOutcome.store(int(WorkOutcome::NotKept));
    g_keptPathIndex.store(-1);
    g_signalTaken.store(0);
    if (const int watchdog = g_watchdogFd.load(); watchdog >= 0) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = ::write(watchdog, &stop, 1);
    }
}

bool HoldCloseForTermination(bool& closeAfterTransfer)
{
    if (!g_closingForTermination || closeAfterTransfer)
        return false;
    closeAfterTransfer = true;
    ++g_heldTerminationCloses;
    return true;
}

bool CloseAfterHeldTransfer(QDialog& dialog, bool& closeAfterTransfer)
{
    if (!closeAfterTransfer)
        return false;
    closeAfterTransfer = false;
    dialog.reject();
    if (g_heldTerminationCloses > 0 && --g_heldTerminationCloses == 0)
        QTimer::singleShot(0, qApp, closeForTermination);
    return true;
}

void InstallTerminationHandlers()
{
    static_assert(std::atomic<int>::is_always_lock_free);
    // Also in a process forked from one whose loop took them: a signal ends it at once again.
    g_closeSignalFd.store(-1);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kTerminationSignals)
        sigaction(sig, &action, nullptr);
    // A non-interactive shell's `&` starts a program with SIGINT and SIGQUIT ignored; SIGQUIT takes
    // its usual effect again too.
    std::signal(SIGQUIT, SIG_DFL);
}

void CloseOnTerminationSignals()
{
    if (g_closeSignalFd.load() >= 0 || !qApp)
        return;
    // The lines that say what became of the work at the end go to the start folder's log file too.
    olvy::setEndingLogFile(startFolderLog);
    // Taken again after the handlers were installed anew: the same pipe, loop and watchdog.
    if (g_closeSignalPipe[1] >= 0) {
        g_closeSignalFd.store(g_closeSignalPipe[1]);
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_closeSignalPipe) != 0) {
        qCWarning(lcOlvy) << "termination signals will end the program without writing its state back";
        return;
    }
    auto* notifier = new QSocketNotifier(g_closeSignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_closeSignalPipe[0], &byte, 1);
        closeForTermination();
    });
    // The watchdog's last line goes to the start folder's log file too.
    if (const QString logFile = startFolderLog(); !logFile.isEmpty()) {
        const QByteArray log = QFile::encodeName(logFile);
        if (size_t(log.size()) < sizeof g_watchdogLog)
            std::memcpy(g_watchdogLog, log.constData(), size_t(log.size()) + 1);
    }
    startWatchdog();
    g_closeSignalFd.store(g_closeSignalPipe[1]);
}
