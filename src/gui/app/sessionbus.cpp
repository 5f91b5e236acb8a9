#include "gui/app/sessionbus.h"

#include <QByteArray>
#include <QtGlobal>
#include <sys/stat.h>

void GoWithoutAStartedSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The user's bus, where D-Bus looks before it starts one.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::stat(QByteArray(runtime + "/bus").constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode))
        return;
    // A path that cannot exist: every connection fails at once, and nothing is started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
}
