#pragma once
// One serial line driven by a reader thread of its own: raw 8N1 at a chosen speed, opened
// without becoming the controlling terminal and held exclusively. Received bytes reach the
// owner as copies by a queued signal; texts to send queue up and go out whole, in order.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

class SerialPort : public QObject {
    Q_OBJECT
public:
    // Largest block delivered by one dataReceived signal.
    static constexpr int kReadBlock = 1024;
    static constexpr int kFlushMs = 1000;
    // A hang-up lasting this long ends the line with errorReported.
    static constexpr int kHangUpMs = 1000;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Opens and sets up the line; any failure closes it again and names the failing call in
    // errorText().
    bool open(const QString& path, int baud = 115200);
    // Writes what was sent before (waiting up to kFlushMs for the line), then closes.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString errorText() const { return m_error; }

    // Queues the text behind any not yet written; nothing when closed.
    void send(const QByteArray& text);

    // Serial devices present now (/dev/ttyS*, ttyUSB*, ttyACM*), ttyS only when a driver
    // claims the port.
    static QStringList availablePorts();

Q_SIGNALS:
    void dataReceived(const QByteArray& data);
    void errorReported(const QString& text);

private:
    void run();
    void wake();
    bool writeQueued();
    void flushQueued();

    int m_fd = -1;
    int m_wakeFd = -1;
    QString m_path;
    QString m_error;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<QByteArray> m_queue;
    bool m_stop = false;
};

} // namespace platform
