/*
 * Runs one IPv4 socket, TCP or UDP, behind a recursive lock and keeps the state that tells a
 * working link from a silent or ended one. A client calls Create and then Connect, which reads the
 * greeting through Recv to choose between connected and busy; a server calls Create, Listen and
 * Accept, which fills a second object. Send throws away unread input before it writes, so an old
 * answer is not taken for the new one. Recv and DrainInput note that the peer has spoken, and
 * SendHeartbeat closes the link when that stops happening.
 */
#include "core/link/basesock.h"

#include "core/app/ufapp.h"
#include "core/link/tcpconnect.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The link's traffic notes are off unless asked for (QT_LOGGING_RULES="olvy.link.debug=true").
Q_LOGGING_CATEGORY(lcLink, "olvy.link", QtWarningMsg)

namespace {

const QByteArray kHeartbeat = QByteArrayLiteral("TEST_CHCU_TO_OAM:HEARTBEAT");

uint32_t monotonicMs()
{
    // The clock starts at the first call, so ticks only mean something as differences.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Starts at 1 so that a tick of 0 (after Close) is always long ago.
    return uint32_t(started.elapsed()) + 1;
}

} // namespace

BaseSock::BaseSock()
{
    m_dwLastRecvTick = Now();
}

BaseSock::~BaseSock()
{
    Close();
}

void BaseSock::SetTickSourceForTests(std::function<uint32_t()> ticks)
{
    std::lock_guard lock(m_lock);
    m_ticks = std::move(ticks);
}

uint32_t BaseSock::Now() const
{
    return m_ticks ? m_ticks() : monotonicMs();
}

bool BaseSock::Create(bool udp)
{
    std::lock_guard lock(m_lock);
    m_bUdp = udp;
    const int fd = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        m_socket = fd;
        // A datagram socket needs no further step; a TCP one gets its state in Connect or Listen.
        if (udp)
            m_nState = kCreated;
    }
    return m_socket.load() >= 0;
}

bool BaseSock::Connect(const QString& host, uint16_t port, int timeoutMs)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return false;
    m_strHost = host;
    m_nPort = port;
    // Both flags are cleared before the greeting is read, because that Recv may set them for the
    // new connection.
    m_bPeerClosed = false;
    m_bHeard = false;

    sockaddr_in address{};
    if (!ResolveIpv4(theUf.WideToAnsi(host), port, &address)) {
        Close();
        return false;
    }

    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (ConnectWithin(fd, address, timeoutMs) != 0) {
        // The handle goes; the state stays as it was.
        CloseHandle();
        return false;
    }
    const int receiveBuffer = 65535;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);

    char greeting[512] = {};
    // One byte is kept back for a terminating zero. A peer that says nothing for 1000 ms gives n =
    // 0 and counts as connected, not busy.
    const int n = Recv(greeting, sizeof greeting - 1, kGreetingMs);
    const bool busy = n > 0 && QByteArray::fromRawData(greeting, n).contains("Server busy");
    m_nState = busy ? kBusy : kConnected;
    return true;
}

bool BaseSock::IsConnected() const
{
    // A busy link has a descriptor too, but its state is 99, so it does not count as connected.
    return m_socket.load() >= 0 && m_nState.load() == kConnected;
}

bool BaseSock::IsAnswering() const
{
    return IsConnected() && m_bHeard.load() && !m_bPeerClosed.load();
}

bool BaseSock::Listen(uint16_t port)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return false;
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (::listen(fd, 1024) != 0)
        return false;
    m_nState = kCreated;
    return true;
}

bool BaseSock::Accept(BaseSock& peer)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return false;
    // Non-blocking like a connected client, so its sends wait boundedly too.
    const int accepted = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Taken after accept4 returns, so the wait for a client does not hold up other users of the
    // peer object.
    std::lock_guard peerLock(peer.m_lock);
    peer.m_socket = accepted;
    peer.m_nState = kConnected;
    peer.m_bPeerClosed = false;
    peer.m_bHeard = false;
    return accepted >= 0;
}

void BaseSock::CloseHandle()
{
    // Swapping in -1 first means a second call finds no descriptor and cannot close a number the
    // system has since given to another file.
    const int fd = m_socket.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void BaseSock::Close()
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    CloseHandle();
    m_nState = kClosed;
    m_dwLastRecvTick = 0;
    m_bPeerClosed = false;
    m_bHeard = false;
    qCDebug(lcLink) << "BaseSock::Close()";
}

int BaseSock::SendText(const QString& text, int)
{
    QByteArray bytes = theUf.WideToAnsi(text);
    // The limit counts converted bytes, not characters: 3000 bytes are cut to 2560.
    if (bytes.size() > kSendTextLimit)
        bytes.truncate(kSendTextLimit);
    if (bytes.isEmpty())
        return 0;
    return Send(bytes.constData(), int(bytes.size()));
}

int BaseSock::Send(const char* data, int length)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return -1;
    // Looks for the heartbeat text anywhere in the data without copying it, so the trailing
    // ";\r\n" does not matter.
    const bool heartbeat = length > 0 && QByteArray::fromRawData(data, length).contains(kHeartbeat);
    // A heartbeat is skipped while the peer was heard lately: after a receive at tick 10000, one
    // at 12000 returns 0 and one at 13000 goes out. Unsigned subtraction keeps the difference
    // right when the tick wraps.
    if (heartbeat && Now() - m_dwLastRecvTick < uint32_t(kHeartbeatQuietMs))
        return 0;
    if (length < 1)
        return 0;
    // What is sent may carry a password: only its size is ever logged.
    if (!heartbeat)
        qCDebug(lcLink) << "BaseSock: sending" << length << "bytes";

    // Late bytes of an earlier exchange would otherwise be read as the answer to this request.
    DrainInput();
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the program.
        const ssize_t n = ::send(fd, data + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            // The kernel may take only part: if 600 of 1000 bytes went, the next pass sends the
            // other 400.
            sent += int(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        // A full send buffer is waited out (bounded), not taken for a broken link.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && PollFor(fd, POLLOUT, kSendStallMs) == 1)
            continue;
        Close();
        return -1;
    }
    if (heartbeat) {
        // The answer's text is dropped; it is read so that Recv updates the last-receive tick and
        // resets the silent count.
        char answer[32] = {};
        Recv(answer, sizeof answer, kHeartbeatAnswerMs);
    }
    return sent;
}

int BaseSock::WaitReadable(int fd, int timeoutMs) const
{
    return PollFor(fd, POLLIN, timeoutMs);
}

int BaseSock::Recv(char* buffer, int size, int timeoutMs)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0 || buffer == nullptr)
        return -1;
    const int ready = WaitReadable(fd, timeoutMs);
    // A time-out or failed wait is passed on as it is, and the link stays open.
    if (ready <= 0)
        return ready;
    ssize_t n;
    do
        n = ::recv(fd, buffer, size_t(std::max(0, size)), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        // Readiness can prove empty on a non-blocking socket; that counts as a time-out, not a
        // broken link.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_nState = kClosed;
        Close();
        return -1;
    }
    if (n == 0) {
        // A zero-byte read also returns 0 on an open stream, so only a real request for data
        // proves the end.
        if (size > 0)
            m_bPeerClosed = true;
        return 0;
    }
    qCDebug(lcLink) << "BaseSock: received" << n << "bytes";
    m_nSilentBeats = 0;
    m_dwLastRecvTick = Now();
    m_bHeard = true;
    return int(n);
}

int BaseSock::SendTo(const char* data, int length, const sockaddr* to, unsigned toLength)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return -1;
    // Clamped because a negative length would turn into a huge size_t.
    return int(::sendto(fd, data, size_t(std::max(0, length)), MSG_NOSIGNAL, to, toLength));
}

int BaseSock::RecvFrom(char* buffer, int size, sockaddr* from, unsigned* fromLength)
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd < 0)
        return -1;
    socklen_t length = fromLength ? *fromLength : 0;
    const int n =
        int(::recvfrom(fd, buffer, size_t(std::max(0, size)), 0, from, fromLength ? &length : nullptr));
    if (fromLength)
        *fromLength = length;
    return n;
}

bool BaseSock::GetPeerAddress(QString* address, uint16_t* port)
{
    std::lock_guard lock(m_lock);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = m_socket.load();
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        peer.sin_family != AF_INET)
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(&peer.sin_addr.s_addr);
    if (address)
        *address = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
    if (port)
        *port = ntohs(peer.sin_port);
    return true;
}

int BaseSock::DrainInput()
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    int total = 0;
    char scratch[1024];
    // A wait of 0 takes only what has already arrived, so draining does not wait for more.
    while (fd >= 0 && WaitReadable(fd, 0) == 1) {
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n == 0)
            m_bPeerClosed = true; // readable with nothing to read: the end of the stream
        if (n <= 0)
            break;
        total += int(n);
        // Dropped bytes still prove the peer alive, so they reset the silent count.
        m_nSilentBeats = 0;
        m_bHeard = true;
    }
    return total;
}

bool BaseSock::NoticePeerClose()
{
    std::lock_guard lock(m_lock);
    const int fd = m_socket.load();
    if (fd >= 0 && m_nState.load() == kConnected && !m_bPeerClosed.load() && WaitReadable(fd, 0) == 1) {
        char byte;
        ssize_t n;
        // MSG_PEEK leaves the byte in the queue for the next Recv.
        do
            n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        // Zero bytes mean an orderly end and a hard error such as a reset counts the same; EAGAIN
        // only means nothing is there yet.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            m_bPeerClosed = true;
    }
    return m_bPeerClosed.load();
}

bool BaseSock::SendHeartbeat()
{
    std::lock_guard lock(m_lock);
    if (m_nState.load() == kClosed)
        return false;
    // A return of 0, for a beat skipped in the quiet time, is no failure; only a negative value
    // closes the link.
    if (SendText(QStringLiteral("TEST_CHCU_TO_OAM:HEARTBEAT;\r\n")) < 0) {
        m_nSilentBeats = 0;
        Close();
        return false;
    }
    // Counted after the send, in which any received bytes set the count to 0, so an answered beat
    // leaves it at 1. From 0, the eleventh call in a row without input reaches 11 > 10 and closes
    // the link.
    if (++m_nSilentBeats > kSilentHeartbeatLimit) {
        m_nSilentBeats = 0;
        Close();
        return false;
    }
    return true;
}

QString BaseSock::GetHost() const
{
    std::lock_guard lock(m_lock);
    return m_strHost;
}

uint16_t BaseSock::GetPort() const
{
    std::lock_guard lock(m_lock);
    return m_nPort;
}
