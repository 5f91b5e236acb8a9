#pragma once
// A TFTP server (octet transfers, 512-byte blocks, lock-step acknowledgements) serving one
// transfer at a time from a worker thread that polls its sockets and a wake-up event, so that
// stopping never waits on a blocked receive. Which file a requested name stands for, and whether
// an upload is welcome, is asked of the owner: a requested name is never used as a path.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace olvy {

// Packet builders: each returns the whole datagram.
QByteArray makeTftpAck(quint16 block);
QByteArray makeTftpData(quint16 block, const char* data, int size);
QByteArray makeTftpError(quint16 code, const QByteArray& text);

// A file name a board may ask for or be told: letters, digits, '.', '_' and '-' only, not "." or
// "..". Such a name cannot leave a folder, nor break out of a quoted shell or U-Boot argument.
bool isSafeTftpName(const QString& name);

// A request as the server reads it: opcode 1 (read) or 2 (write) in the first two bytes, then the
// file name up to its NUL, read as UTF-8 as the system names files; the mode that follows is not
// read (every transfer moves the bytes unchanged). A name longer than 255 bytes is kept whole and
// refused: cut, it would name another file.
struct TftpRequest {
    static constexpr int kMaxName = 255;
    bool upload = false;
    QString name;
    qsizetype nameBytes = 0;
    bool nameTooLong() const { return nameBytes > kMaxName; }
};
// False when the datagram is no request; the server answers it with error 4.
bool parseTftpRequest(const char* data, qsizetype size, TftpRequest* out);

class TftpServer : public QObject {
    Q_OBJECT
public:
    // The full path to send for a read request, or empty: the request is not answered.
    using ReadResolver = std::function<QString(const QString& name, const QHostAddress& from)>;
    // The full path to store an upload in, or empty: the request gets an access violation.
    using WriteResolver = std::function<QString(const QString& name, const QHostAddress& from)>;

    struct Options {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 69;
        int timeoutMs = 5000; // wait for the peer's next packet
        int retries = 3;      // resends after a silent wait before the transfer is given up
        int staleAcks = 10;   // repeated old acknowledgements tolerated per block
        qint64 maxUpload = 16 << 20;
    };

    explicit TftpServer(QObject* parent = nullptr);
    ~TftpServer() override;

    // Called on the worker thread. Setting one waits for a call in progress to return, so an
    // owner that clears them before it goes is never called afterwards.
    void setReadResolver(ReadResolver resolver);
    void setWriteResolver(WriteResolver resolver);

    // Binds the server socket; false with the reason when the port cannot be bound (port 69
    // needs root or CAP_NET_BIND_SERVICE).
    bool start(const Options& options, QString* error = nullptr);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }
    quint16 port() const { return m_port; }
    bool busy() const { return m_busy.load(); }

Q_SIGNALS:
    void transferStarted(const QString& name, const QString& path, qint64 size, bool upload);
    // Blocks acknowledged so far of a read transfer, every so often and at its end.
    void progress(qint64 blocks, qint64 totalBlocks);
    // ok only once the peer acknowledged the last block (read) or the file was saved (upload).
    void transferFinished(const QString& name, const QString& path, bool ok, qint64 bytes, bool upload,
                          const QHostAddress& peer);
    void logLine(const QString& line);

private:
    struct Transfer;
    void run();
    void handleRequest();
    bool handleTransferPacket(Transfer& t);
    void handleTimeout(Transfer& t);
    bool sendNextBlock(Transfer& t);
    void finish(Transfer& t, bool ok, const QString& log);

    std::mutex m_resolverMutex; // guards the resolvers and their calls
    ReadResolver m_read;
    WriteResolver m_write;
    Options m_options;
    int m_socket = -1;
    int m_wakeFd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    Transfer* m_transfer = nullptr;
};

} // namespace olvy
