#include <QApplication>

#include "core/base/atomicfile.h"
#include "gui/app/startupprobe.h"
#include "gui/frame/olvyapp.h"

int main(int argc, char** argv)
{
    // Before anything can wait on a file: a termination signal during start-up ends the program.
    InstallTerminationHandlers();
    olvy::ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Olvy"));
    COlvyApp olvy;
    if (!olvy.InitInstance())
        return olvy.ExitInstance(1);
    CloseOnTerminationSignals();
    startupprobe::watchIfRequested(QCoreApplication::arguments());
    return olvy.ExitInstance(app.exec());
}
