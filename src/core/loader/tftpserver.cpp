/*
 * Serves one TFTP transfer at a time from a worker thread. A request comes in on the listening
 * socket, a resolver turns its name into a path, and the transfer then runs on its own socket,
 * moved on by packets or, in silence, by sending the last packet again. Every transfer ends in
 * finish, which deletes it, so a caller must not touch its reference afterwards. Signals are
 * emitted from the worker thread, and the resolvers are called there under m_resolverMutex.
 */
#include "core/loader/tftpserver.h"

#include "core/base/atomicfile.h"
#include "core/base/files.h"

#include <QElapsedTimer>
#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace olvy {

namespace {

// A block shorter than this, even an empty one, ends a transfer in either direction.
constexpr int kBlock = 512;
// Room for a full data packet, 4 header bytes plus 512; recvfrom cuts off what is longer.
constexpr int kMaxDatagram = 1024;
enum Opcode : quint16 { RRQ = 1, WRQ = 2, DATA = 3, ACK = 4, ERROR = 5 };

void put16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}

quint16 get16(const char* p)
{
    // The casts keep a high byte from being sign-extended: 0x01 0xF4 gives 500, but a negative
    // char would set all the upper bits.
    return quint16((quint8(p[0]) << 8) | quint8(p[1]));
}

QHostAddress hostOf(const sockaddr_in& a)
{
    return QHostAddress(ntohl(a.sin_addr.s_addr));
}

bool samePeer(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

int udpSocket(const QHostAddress& address, quint16 port, QString* error)
{
    // Non-blocking, because the packet loop reads until nothing is waiting and a blocking read
    // would hold the thread there.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // The text is taken before close, which may change errno.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

// The result is not checked: a data packet or acknowledgement that did not go out counts as lost
// and is repeated after the time-out.
void sendTo(int fd, const QByteArray& packet, const sockaddr_in& to)
{
    ::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
}

} // namespace

QByteArray makeTftpAck(quint16 block)
{
    QByteArray b;
    put16(b, ACK);
    put16(b, block);
    return b;
}

QByteArray makeTftpData(quint16 block, const char* data, int size)
{
    QByteArray b;
    b.reserve(size + 4);
    put16(b, DATA);
    put16(b, block);
    b.append(data, size);
    return b;
}

QByteArray makeTftpError(quint16 code, const QByteArray& text)
{
    QByteArray b;
    put16(b, ERROR);
    put16(b, code);
    b.append(text);
    b.append('\0');
    return b;
}

bool isSafeTftpName(const QString& name)
{
    // The two dot names need their own test, since their characters pass the loop below. A path
    // separator does not pass it, so an accepted name is a single path component.
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '.' || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool parseTftpRequest(const char* data, qsizetype size, TftpRequest* out)
{
    if (size < 4 || data[0] != 0 || (data[1] != RRQ && data[1] != WRQ))
        return false;
    out->upload = data[1] == WRQ;
    // The count stops at the packet's end when no zero byte follows. It is kept in bytes, as the
    // decoded name can have fewer characters.
    out->nameBytes = qsizetype(strnlen(data + 2, size_t(size - 2)));
    out->name = QString::fromUtf8(data + 2, out->nameBytes);
    return true;
}

struct TftpServer::Transfer {
    int socket = -1;
    sockaddr_in peer{};
    bool upload = false;
    QString name;
    QString path;
    QFile file;
    // An upload is held in memory until its last block, so one that breaks off leaves the target
    // file as it was.
    QByteArray received;
    // Kept whole for repeats: the data block of a read or the acknowledgement of an upload.
    QByteArray lastPacket;
    quint16 block = 0; // block in flight (read) or last one stored (upload)
    qint64 blocks = 0; // blocks acknowledged (read) or stored (upload)
    qint64 totalBlocks = 0;
    qint64 bytes = 0;
    qint64 size = 0;
    bool lastSent = false;
    int silentWaits = 0;
    int staleAcks = 0;
    QElapsedTimer sinceSend;
};

TftpServer::TftpServer(QObject* parent) : QObject(parent) {}

TftpServer::~TftpServer()
{
    stop();
}

void TftpServer::setReadResolver(ReadResolver resolver)
{
    std::lock_guard lock(m_resolverMutex);
    m_read = std::move(resolver);
}

void TftpServer::setWriteResolver(WriteResolver resolver)
{
    std::lock_guard lock(m_resolverMutex);
    m_write = std::move(resolver);
}

bool TftpServer::start(const Options& options, QString* error)
{
    stop();
    // Written only while no worker runs, which is why the worker reads the options without a lock.
    m_options = options;
    QString why;
    m_socket = udpSocket(options.address, options.port, &why);
    if (m_socket < 0) {
        if (error)
            *error = QStringLiteral("UDP port %1: %2").arg(options.port).arg(why);
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &len);
    // Asked back from the socket, since with port 0 the system picks the number.
    m_port = ntohs(bound.sin_port);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void TftpServer::stop()
{
    if (!m_thread.joinable())
        return;
    // The flag is set before the wake-up, so the thread finds it when poll returns. The sockets
    // are closed only after the join, when nobody polls them any more.
    m_stop = true;
    const uint64_t one = 1;
    if (::write(m_wakeFd, &one, sizeof one) < 0) {
        // The thread also sees the flag at its next wait.
    }
    m_thread.join();
    ::close(m_socket);
    ::close(m_wakeFd);
    m_socket = -1;
    m_wakeFd = -1;
    m_port = 0;
}

void TftpServer::run()
{
    while (!m_stop) {
        // poll ignores an entry with descriptor -1, so the third one counts only during a
        // transfer.
        pollfd fds[3] = {{m_wakeFd, POLLIN, 0}, {m_socket, POLLIN, 0}, {-1, POLLIN, 0}};
        int timeout = -1;
        if (m_transfer) {
            fds[2].fd = m_transfer->socket;
            // Never below 0, because poll takes a negative time as "wait for ever": 1200 ms gone
            // of 1000 gives 0, not -200.
            timeout = std::max<qint64>(0, m_options.timeoutMs - m_transfer->sinceSend.elapsed());
        }
        const int ready = ::poll(fds, 3, timeout);
        if (m_stop)
            break;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The transfer's packets first: a request that came with the last acknowledgement of
        // the transfer before it finds the server free.
        if (m_transfer && (fds[2].revents & POLLIN)) {
            // Bounded so that a steady stream of packets cannot keep the loop from requests or a
            // stop. m_transfer is tested on each pass because the packet before may have ended the
            // transfer.
            for (int i = 0; i < 64 && m_transfer && handleTransferPacket(*m_transfer); ++i) {
            }
        } else if (m_transfer && m_transfer->sinceSend.elapsed() >= m_options.timeoutMs) {
            handleTimeout(*m_transfer);
        }
        if (fds[1].revents & POLLIN)
            handleRequest();
    }
    // Leaving the loop still reports an open transfer as failed, so each start is matched by a
    // finish.
    if (m_transfer)
        finish(*m_transfer, false, QStringLiteral("transfer stopped: server closed"));
}

void TftpServer::handleRequest()
{
    char buf[kMaxDatagram];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(m_socket, buf, kMaxDatagram, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return;
    TftpRequest request;
    if (!parseTftpRequest(buf, n, &request)) {
        sendTo(m_socket, makeTftpError(4, "llegal TFTP operation"), from);
        return;
    }
    // One transfer at a time: the client repeats its request until the server is free.
    if (m_transfer)
        return;
    const QString name = request.name;
    const bool upload = request.upload;
    const QHostAddress peer = hostOf(from);
    const QByteArray tooLong = "File name too long";
    if (request.nameTooLong()) {
        sendTo(m_socket, makeTftpError(0, tooLong), from);
        Q_EMIT logLine(
            QStringLiteral("refused a name of %1 bytes from %2").arg(request.nameBytes).arg(peer.toString()));
        return;
    }
    QString path;
    {
        std::lock_guard lock(m_resolverMutex);
        // Called with the mutex held, so a resolver cannot be replaced while it runs. An unset one
        // gives an empty path, which counts as a refusal.
        path =
            upload ? (m_write ? m_write(name, peer) : QString()) : (m_read ? m_read(name, peer) : QString());
    }
    if (path.isEmpty()) {
        // Only an upload is told of the refusal. A read gets no answer, so a client that repeats
        // its request can still succeed once the resolver knows the name.
        if (upload) {
            sendTo(m_socket, makeTftpError(2, "Access violation"), from);
            Q_EMIT logLine(QStringLiteral("refused upload of %1 from %2").arg(name, peer.toString()));
        }
        return;
    }
    // A save that cannot name its temporary file would fail only after the whole upload.
    if (upload && !temporaryNameFits(path)) {
        sendTo(m_socket, makeTftpError(0, tooLong), from);
        Q_EMIT logLine(QStringLiteral("refused upload of %1 from %2: its name is too long to save")
                           .arg(name, peer.toString()));
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->peer = from;
    t->upload = upload;
    t->name = name;
    t->path = path;
    if (!upload) {
        t->file.setFileName(path);
        // A pipe or a device of the name would hold the server's thread.
        if (!openRegularFile(t->file)) {
            sendTo(m_socket, makeTftpError(1, "file not found"), from);
            return;
        }
        t->size = t->file.size();
        // The extra block is the short one that marks the end: 1000 bytes make 2 blocks, and 1024
        // make 3, the last of them empty.
        t->totalBlocks = t->size / kBlock + 1;
    }
    QString why;
    // Port 0 lets the system choose; the client recognises the transfer by this new port and sends
    // its further packets there.
    t->socket = udpSocket(m_options.address, 0, &why);
    if (t->socket < 0) {
        sendTo(m_socket, makeTftpError(0, why.toLocal8Bit()), from);
        Q_EMIT logLine(QStringLiteral("no transfer socket: %1").arg(why));
        return;
    }
    // From here on finish owns the deletion; the early returns above leave it to the unique_ptr.
    m_transfer = t.release();
    m_busy = true;
    Q_EMIT transferStarted(name, path, m_transfer->size, upload);
    if (upload) {
        // Block 0 accepts the request, and the client answers with block 1.
        m_transfer->lastPacket = makeTftpAck(0);
        sendTo(m_transfer->socket, m_transfer->lastPacket, from);
        m_transfer->sinceSend.start();
    } else {
        m_transfer->block = 0;
        sendNextBlock(*m_transfer);
    }
}

// Reads and sends the block after the current one; false on a read error.
bool TftpServer::sendNextBlock(Transfer& t)
{
    char data[kBlock];
    const qint64 n = t.file.read(data, kBlock);
    if (n < 0) {
        finish(t, false, QStringLiteral("read error in %1").arg(t.path));
        return false;
    }
    t.bytes += n;
    // Numbers wrap from 65535 to 0, as the common clients expect.
    t.block = quint16(t.block + 1);
    // A file of exact multiples of 512 ends with a read of 0 bytes, which is sent as an empty
    // block.
    t.lastSent = n < kBlock;
    t.lastPacket = makeTftpData(t.block, data, int(n));
    t.silentWaits = 0;
    t.staleAcks = 0;
    sendTo(t.socket, t.lastPacket, t.peer);
    t.sinceSend.start();
    return true;
}

// Handles one datagram of the transfer's socket; false when none was waiting.
bool TftpServer::handleTransferPacket(Transfer& t)
{
    char buf[kMaxDatagram];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(t.socket, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return false;
    // A stranger gets an error, but the transfer itself goes on undisturbed.
    if (!samePeer(from, t.peer)) {
        sendTo(t.socket, makeTftpError(5, "Unknown transfer ID"), from);
        return true;
    }
    if (n < 4)
        return true;
    const quint16 op = get16(buf);
    const quint16 number = get16(buf + 2);
    if (op == ERROR) {
        finish(t, false,
               QStringLiteral("%1 stopped by the client: %2")
                   .arg(t.path, QString::fromLatin1(buf + 4, int(strnlen(buf + 4, n - 4)))));
        return true;
    }
    if (t.upload) {
        if (op != DATA)
            return true;
        // The cast makes the number wrap: after 65535 the next is 0, where plain int arithmetic
        // would wait for 65536.
        const quint16 expected = quint16(t.block + 1);
        if (number == expected) {
            const int size = int(n - 4);
            // Tested before the append, so the memory held stays within maxUpload.
            if (t.received.size() + size > m_options.maxUpload) {
                sendTo(t.socket, makeTftpError(3, "Disk full or allocation exceeded"), t.peer);
                finish(t, false, QStringLiteral("upload to %1 too large").arg(t.path));
                return true;
            }
            t.received.append(buf + 4, size);
            t.block = number;
            ++t.blocks;
            t.bytes += size;
            t.lastPacket = makeTftpAck(number);
            // Only a new block restarts the clock and the count of silent waits; a repeated one
            // does not prolong the transfer.
            t.sinceSend.start();
            t.silentWaits = 0;
            if (size < kBlock) {
                // The last block is acknowledged only once the file is saved: the client's
                // success then means the file is there. The save replaces whatever took the
                // name meanwhile, a link among them, and never writes through one.
                QString why;
                if (!replaceFileAtomically(t.path, t.received, &why)) {
                    sendTo(t.socket, makeTftpError(3, why.toLocal8Bit().left(200)), t.peer);
                    finish(t, false, QStringLiteral("cannot save %1: %2").arg(t.path, why));
                    return true;
                }
                // The owner hears of the stored file before the client hears of its success.
                const int socket = std::exchange(t.socket, -1);
                // finish deletes the transfer, so the packet and the peer are copied first. The
                // socket was swapped for -1 to keep finish from closing it before the
                // acknowledgement is out.
                const QByteArray ack = t.lastPacket;
                const sockaddr_in peer = t.peer;
                finish(t, true, QStringLiteral("received %1 from %2").arg(t.path, hostOf(peer).toString()));
                sendTo(socket, ack, peer);
                ::close(socket);
                return true;
            }
            sendTo(t.socket, t.lastPacket, t.peer);
        } else if (number == t.block) {
            // The ack went missing: acknowledge again, store once.
            sendTo(t.socket, t.lastPacket, t.peer);
        }
        return true;
    }
    if (op != ACK)
        return true;
    if (number == t.block) {
        ++t.blocks;
        if (t.lastSent) {
            Q_EMIT progress(t.blocks, t.totalBlocks);
            finish(t, true,
                   QStringLiteral("send %1 flen=%2 to %3")
                       .arg(t.path)
                       .arg(t.bytes)
                       .arg(hostOf(t.peer).toString()));
            return true;
        }
        // Reports every 64th block, that is every 32 KiB; the last block is reported above.
        if ((t.blocks & 63) == 0)
            Q_EMIT progress(t.blocks, t.totalBlocks);
        // May end the transfer on a read error, so nothing after it uses t.
        sendNextBlock(t);
    } else if (quint16(number + 1) == t.block) {
        // A repeated acknowledgement of the block before: wait for the right one.
        if (++t.staleAcks > m_options.staleAcks)
            finish(t, false, QStringLiteral("%1: too many repeated acknowledgements").arg(t.path));
    } else {
        // With block 5 in flight, 5 moves on and 4 is a repeat, while any other number ends the
        // transfer. A repeat sends nothing, since answering each one would double the traffic from
        // then on.
        finish(t, false, QStringLiteral("%1: acknowledgement %2 out of order").arg(t.path).arg(number));
    }
    return true;
}

void TftpServer::handleTimeout(Transfer& t)
{
    // With 3 retries the packet is repeated after the first three silent waits, and the fourth
    // ends the transfer. A new block starts the count again.
    if (t.silentWaits >= m_options.retries) {
        finish(t, false, QStringLiteral("%1: time out").arg(t.path));
        return;
    }
    ++t.silentWaits;
    sendTo(t.socket, t.lastPacket, t.peer);
    t.sinceSend.start();
}

void TftpServer::finish(Transfer& t, bool ok, const QString& log)
{
    if (t.socket >= 0)
        ::close(t.socket);
    t.file.close();
    // Copied because t is the object deleted below, while the signals still need these values.
    const QString name = t.name;
    const QString path = t.path;
    const qint64 bytes = t.bytes;
    const bool upload = t.upload;
    const QHostAddress peer = hostOf(t.peer);
    delete m_transfer;
    m_transfer = nullptr;
    // Cleared before the signals, so that a slot called directly finds the server free.
    m_busy = false;
    Q_EMIT logLine(log);
    Q_EMIT transferFinished(name, path, ok, bytes, upload, peer);
}

} // namespace olvy
