#include <QApplication>
#include <cstdio>

#include "core/base/atomicfile.h"
#include "gui/app/sessionbus.h"
#include "gui/app/startupprobe.h"
#include "gui/app/ufui.h"
#include "gui/frame/olvyapp.h"

namespace {

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvy"));
    // The start-up probe runs unattended: a message it meets goes to standard error, where a box
    // would wait for a person who is not there.
    if (startupprobe::requested(QCoreApplication::arguments()))
        theUi.SetMessageSink([](const QString& text) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            std::fflush(stderr);
        });
    COlvyApp olvy;
    if (!olvy.InitInstance())
        return olvy.ExitInstance(1);
    CloseOnTerminationSignals();
    startupprobe::watchIfRequested(QCoreApplication::arguments());
    return olvy.ExitInstance(app.exec());
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything can wait on a file: a termination signal during start-up ends the program.
    InstallTerminationHandlers();
    olvy::ignoreFileSizeLimitSignal();
    GoWithoutAStartedSessionBus();
    // Once the program and its display connection are closed.
    return ProgramEndStatus(run(argc, argv));
}
