/*
 * Passes the serial port's data and errors on as console signals, adding the port's path to the
 * error text.
 */
#include "core/loader/serialconsole.h"

namespace olvy {

SerialConsole::SerialConsole(QObject* parent) : LoaderConsole(parent)
{
    connect(&m_port, &platform::SerialPort::dataReceived, this, &LoaderConsole::received);
    connect(&m_port, &platform::SerialPort::errorReported, this, [this](const QString& error) {
        Q_EMIT failed(QStringLiteral("serial %1: %2").arg(m_port.path(), error));
    });
}

bool SerialConsole::open(const QString& path)
{
    if (m_port.isOpen() && m_port.path() == path)
        return true;
    // Reached for a closed port or for another path.
    return m_port.open(path, 115200);
}

} // namespace olvy
