#include "gui/app/termination.h"

#include "core/base/log.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Write end of the pipe the event loop watches; -1 until the loop takes termination signals.
std::atomic<int> g_closeSignalFd{-1};
int g_closeSignalPipe[2] = {-1, -1};
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int sig)
{
    const int fd = g_closeSignalFd.load();
    if (fd < 0) {
        // The signal is blocked while its handler runs; it ends the program once this returns.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

bool g_closingForTermination = false;
bool g_terminationRequested = false;
int g_heldTerminationCloses = 0;

void closeForTermination()
{
    g_terminationRequested = true;
    g_closingForTermination = true;
    QApplication::closeAllWindows();
    g_closingForTermination = false;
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

void ForgetTerminationForTests()
{
    g_terminationRequested = false;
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
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kTerminationSignals)
        sigaction(sig, &action, nullptr);
}

void CloseOnTerminationSignals()
{
    if (g_closeSignalFd.load() >= 0 || !qApp)
        return;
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
    g_closeSignalFd.store(g_closeSignalPipe[1]);
}
