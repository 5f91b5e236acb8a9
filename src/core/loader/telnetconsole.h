#pragma once
// The board's Linux shell over telnet, as a loader console: a worker thread connects, logs in
// (user root, the password from the settings, never logged), changes to /autostart and then
// types the queued commands and passes what the shell prints on as copies.

#include "core/loader/loaderrunner.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace olvy {

class TelnetConsole : public LoaderConsole {
    Q_OBJECT
public:
    explicit TelnetConsole(QObject* parent = nullptr);
    ~TelnetConsole() override;

    // Starts a session unless one runs to the same address and port.
    void start(const QString& host, quint16 port, const QString& password);
    bool isReady() const override { return m_ready.load(); }
    void send(const QByteArray& bytes) override;
    // Sends what is queued, then ends the session.
    void stop() override;

    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kLoginTimeoutMs = 3000;
    static constexpr int kFlushReadMs = 200;

private:
    void run(QString host, quint16 port, QString password);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_running{false};
    std::mutex m_mutex;
    std::deque<QByteArray> m_queue;
    QString m_host;
    quint16 m_port = 0;
};

} // namespace olvy
