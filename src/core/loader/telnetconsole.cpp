/*
 * Keeps the telnet client inside one worker thread, so the owner never touches the connection.
 * Commands cross over through m_queue under m_mutex, state through the atomic flags, and text and
 * failures come back as signals emitted from the worker. stop raises m_stop and joins, so it
 * blocks until the worker has left its current wait.
 */
#include "core/loader/telnetconsole.h"

#include "core/link/telnetclient.h"

namespace olvy {

TelnetConsole::TelnetConsole(QObject* parent) : LoaderConsole(parent) {}

TelnetConsole::~TelnetConsole()
{
    stop();
}

void TelnetConsole::start(const QString& host, quint16 port, const QString& password)
{
    // A failed session has cleared m_running, so the same address can be tried again.
    if (m_running && host == m_host && port == m_port)
        return;
    // Also joins a worker that ended by itself: assigning to a thread that is still joinable would
    // terminate the program.
    stop();
    m_host = host;
    m_port = port;
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this, host, port, password] { run(host, port, password); });
}

void TelnetConsole::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_ready = false;
    m_running = false;
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void TelnetConsole::send(const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(bytes);
}

void TelnetConsole::run(QString host, quint16 port, QString password)
{
    TelnetClient telnet;
    // Takes the whole queue in one swap, so that the lock is not held while the network is written
    // to.
    auto takeQueued = [this] {
        std::deque<QByteArray> out;
        std::lock_guard lock(m_mutex);
        out.swap(m_queue);
        return out;
    };
    auto fail = [&](const QString& reason) {
        m_ready = false;
        m_running = false;
        // After a requested stop, a broken connection is no failure to report.
        if (!m_stop)
            Q_EMIT failed(reason);
    };
    if (!telnet.Connect(host, port, kConnectTimeoutMs)) {
        fail(QStringLiteral("telnet %1:%2").arg(host).arg(port));
        return;
    }
    // Log in. The texts of the log-in stay here: the password prompt's answer is never shown.
    QByteArray seen;
    int found = telnet.WaitFor({"login:", "#"}, kLoginTimeoutMs, &seen);
    if (found == 0) {
        telnet.Send("root\n");
        found = telnet.WaitFor({"Password", "#", "login:"}, kLoginTimeoutMs, &seen);
        if (found == 0) {
            telnet.Send(password.toLatin1() + '\n');
            // Brings the result to the earlier numbering, where 1 means the shell prompt was seen.
            found = telnet.WaitFor({"#", "incorrect", "login:"}, kLoginTimeoutMs, &seen) == 0 ? 1 : -1;
        }
    }
    if (found != 1) {
        fail(QStringLiteral("telnet %1:%2: log-in failed").arg(host).arg(port));
        return;
    }
    telnet.Send("cd /autostart\r");
    m_ready = true;
    while (!m_stop) {
        for (const QByteArray& b : takeQueued()) {
            if (!telnet.Send(b)) {
                fail(QStringLiteral("telnet %1:%2: connection lost").arg(host).arg(port));
                return;
            }
        }
        QByteArray text;
        // The 50 ms also limit how long a queued command or a stop waits on a quiet line.
        const int n = telnet.Recv(&text, 50);
        if (n < 0) {
            fail(QStringLiteral("telnet %1:%2: connection lost").arg(host).arg(port));
            return;
        }
        if (n > 0)
            Q_EMIT received(text);
    }
    // Stopped: what was sent before the stop still reaches the shell, and its answer is read so
    // that the close is an orderly one.
    bool sent = false;
    // Send stands before the "or" so that it is called for each command; the other way round, the
    // first success would skip the rest.
    for (const QByteArray& b : takeQueued())
        sent = telnet.Send(b) || sent;
    if (sent) {
        QByteArray text;
        if (telnet.Recv(&text, kFlushReadMs) > 0)
            Q_EMIT received(text);
    }
    m_ready = false;
}

} // namespace olvy
