/*
 * Holds a text session over a non-blocking TCP socket, with libtelnet between the socket and the
 * caller. After a successful Connect, Recv feeds socket bytes to the library, whose onEvent
 * callback gathers the decoded text in m_text; Send hands text to the library, which passes the
 * bytes to write back through the same callback to sendRaw. A failure inside the callback sets
 * m_failed, and Send or Recv then closes the connection. WaitFor repeats Recv until an expected
 * text turns up.
 */
#include "core/link/telnetclient.h"

#include "core/link/tcpconnect.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain text terminal: the peer may echo and drop go-ahead; anything absent here is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

int leftOf(const QElapsedTimer& timer, int timeoutMs)
{
    return std::max<int>(0, timeoutMs - int(timer.elapsed()));
}

} // namespace

TelnetClient::TelnetClient() = default;

TelnetClient::~TelnetClient()
{
    Close();
}

// Does no harm on a client that is already closed, so Connect and the destructor call it
// unconditionally. Clearing m_failed and m_text keeps an old session from affecting the next.
void TelnetClient::Close()
{
    if (m_telnet != nullptr) {
        telnet_free(m_telnet);
        m_telnet = nullptr;
    }
    if (m_fd >= 0) {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_fd = -1;
    }
    m_text.clear();
    m_failed = false;
}

bool TelnetClient::Connect(const QString& host, uint16_t port, int timeoutMs)
{
    Close();
    sockaddr_in address{};
    if (!ResolveIpv4(host.toLatin1(), port, &address))
        return false;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A time-out below 0 gives up at once here, where the link socket would wait without limit.
    if (ConnectWithin(fd, address, std::max(timeoutMs, 0)) != 0) {
        ::close(fd);
        return false;
    }
    // Stored before telnet_init so that Close() also releases the socket when the library state
    // can't be created.
    m_fd = fd;
    m_telnet = telnet_init(kOptions, &TelnetClient::onEvent, 0, this);
    if (m_telnet == nullptr) {
        Close();
        return false;
    }
    return true;
}

void TelnetClient::onEvent(telnet_t*, telnet_event_t* event, void* self)
{
    auto* client = static_cast<TelnetClient*>(self);
    switch (event->type) {
    case TELNET_EV_DATA:
        client->m_text.append(event->data.buffer, qsizetype(event->data.size));
        break;
    case TELNET_EV_SEND:
        // Only noted here: Close() would free the telnet state while libtelnet is still using it.
        if (!client->sendRaw(event->data.buffer, event->data.size))
            client->m_failed = true;
        break;
    case TELNET_EV_ERROR:
        client->m_failed = true;
        break;
    default:
        break;
    }
}

bool TelnetClient::sendRaw(const char* data, size_t size)
{
    if (m_fd < 0)
        return false;
    // One timer covers the whole call: if earlier waits took 2500 ms, the next full buffer gets at
    // most 500.
    QElapsedTimer timer;
    timer.start();
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL turns a write to a vanished peer into an error return instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(m_fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += size_t(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        // A full send buffer is waited out, boundedly.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && PollWithin(m_fd, POLLOUT, timer, 3000) == 1)
            continue;
        return false;
    }
    return true;
}

bool TelnetClient::Send(const QByteArray& text)
{
    if (m_telnet == nullptr || m_failed)
        return false;
    // The library runs onEvent before this returns, so m_failed already tells whether the bytes
    // went out.
    telnet_send(m_telnet, text.constData(), size_t(text.size()));
    if (m_failed) {
        Close();
        return false;
    }
    return true;
}

int TelnetClient::Recv(QByteArray* text, int timeoutMs)
{
    if (m_telnet == nullptr)
        return -1;
    QElapsedTimer timer;
    timer.start();
    // Negotiation alone brings no text: keep reading until text comes or the time is up.
    while (m_text.isEmpty()) {
        const int ready = PollWithin(m_fd, POLLIN, timer, std::max(timeoutMs, 0));
        if (ready < 0) {
            Close();
            return -1;
        }
        if (ready == 0)
            return 0;
        char buffer[4096];
        ssize_t n;
        do
            n = ::recv(m_fd, buffer, sizeof buffer, 0);
        while (n < 0 && errno == EINTR);
        // Readiness was a false alarm; the next wait gets only the time that is left.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // 0 means the peer has closed its side, which ends the session like an error.
        if (n <= 0) {
            Close();
            return -1;
        }
        telnet_recv(m_telnet, buffer, size_t(n));
        if (m_failed) {
            Close();
            return -1;
        }
    }
    const int added = int(m_text.size());
    if (text != nullptr)
        text->append(m_text);
    m_text.clear();
    return added;
}

int TelnetClient::WaitFor(const QList<QByteArray>& needles, int timeoutMs, QByteArray* seen)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray all;
    int found = -1;
    for (;;) {
        // Searches everything gathered so far, so a needle split over two pieces is still found.
        // When several are present, the lowest index wins, not the earliest in the text.
        for (int i = 0; i < needles.size() && found < 0; ++i)
            if (all.contains(needles[i]))
                found = i;
        if (found >= 0)
            break;
        const int left = leftOf(timer, timeoutMs);
        if (left == 0 || Recv(&all, left) < 0)
            break;
    }
    // Filled on failure too, so the caller can see what came before the time-out or disconnection.
    if (seen != nullptr)
        *seen = all;
    return found;
}
