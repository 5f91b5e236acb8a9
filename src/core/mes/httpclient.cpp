#include "core/mes/httpclient.h"

#include "core/mes/httpreplyreader.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

const char* const kMesUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.3) Gecko/20100401 Firefox/3.6.3";

namespace {

// The request's target as it goes on the wire: printable ASCII from "/" on, nothing that could end
// the request line or start another.
bool validTarget(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return false;
    if (!std::all_of(path.begin(), path.end(), [](char c) { return c > 0x20 && c < 0x7F; }))
        return false;
    return QUrl::fromEncoded(path, QUrl::StrictMode).isValid();
}

// A wait on the connection ended: what it came to.
enum class Waited { Ready, TimedOut, Failed, Cancelled };

// Waits come in slices this long, so that a cancel is seen at once.
constexpr int kSliceMs = 50;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool due(const HttpCancel* cancel)
{
    return cancel && cancel->Due();
}

// The socket address of addr and port; false for an address of another kind.
bool socketAddress(const QHostAddress& addr, quint16 port, sockaddr_storage* out, socklen_t* length)
{
    *out = {};
    if (addr.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(out);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(addr.toIPv4Address());
        *length = sizeof(sockaddr_in);
        return true;
    }
    if (addr.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = addr.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        const QString scope = addr.scopeId();
        bool numeric = false;
        const uint index = scope.toUInt(&numeric);
        in6->sin6_scope_id = numeric           ? index
                             : scope.isEmpty() ? 0
                                               : ::if_nametoindex(scope.toLatin1().constData());
        *length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// The addresses of a host name. The resolver runs on a thread of its own, so that one that does
// not answer holds up neither the time-out nor a give-up: the lookup is left to end on its thread
// and nothing waits for it, a closing program included.
QList<QHostAddress> lookUp(const QString& host, const QDeadlineTimer& idle, const HttpCancel* cancel,
                           Waited* waited, QString* why)
{
    // What the thread fills holds no Qt type: it may end while the program is closing.
    struct Lookup {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        int result = 0;
        std::vector<sockaddr_storage> addresses;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, name = QUrl::toAce(host).toStdString()] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            const int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
            const std::lock_guard<std::mutex> hold(lookup->lock);
            lookup->result = result;
            for (const addrinfo* a = found; a; a = a->ai_next) {
                sockaddr_storage address{};
                std::memcpy(&address, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof address));
                lookup->addresses.push_back(address);
            }
            if (found)
                ::freeaddrinfo(found);
            lookup->done = true;
            lookup->ended.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        *waited = Waited::Failed;
        *why = QString::fromLocal8Bit(e.what());
        return {};
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    while (!lookup->done) {
        if (due(cancel)) {
            *waited = Waited::Cancelled;
            return {};
        }
        if (idle.hasExpired()) {
            *waited = Waited::TimedOut;
            return {};
        }
        lookup->ended.wait_for(hold,
                               std::chrono::milliseconds(std::min<qint64>(kSliceMs, idle.remainingTime())));
    }
    *waited = Waited::Ready;
    if (lookup->result != 0)
        *why = QString::fromLocal8Bit(::gai_strerror(lookup->result));
    QList<QHostAddress> addresses;
    for (const sockaddr_storage& a : lookup->addresses) {
        const QHostAddress address(reinterpret_cast<const sockaddr*>(&a));
        if (!address.isNull() && !addresses.contains(address))
            addresses << address;
    }
    return addresses;
}

// A connection to the first address of the host that takes one, made without blocking so that the
// wait for it comes in slices: the descriptor, or -1 with what the wait came to and why. A name
// lookup that does not end in time says so in lookedUp.
int connectTo(const QString& host, quint16 port, const QDeadlineTimer& idle, const HttpCancel* cancel,
              Waited* waited, bool* lookedUp, QString* why)
{
    QList<QHostAddress> addresses;
    *lookedUp = true;
    if (QHostAddress literal; literal.setAddress(host)) {
        addresses << literal;
    } else {
        addresses = lookUp(host, idle, cancel, waited, why);
        if (*waited != Waited::Ready) {
            *lookedUp = false;
            return -1;
        }
    }
    *waited = Waited::Failed;
    for (const QHostAddress& addr : addresses) {
        sockaddr_storage address;
        socklen_t length = 0;
        if (!socketAddress(addr, port, &address, &length))
            continue;
        const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            *why = qt_error_string(errno);
            continue;
        }
        int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
        while (error == EINPROGRESS) {
            if (due(cancel)) {
                ::close(fd);
                *waited = Waited::Cancelled;
                return -1;
            }
            if (idle.hasExpired()) {
                ::close(fd);
                *waited = Waited::TimedOut;
                return -1;
            }
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, int(std::min<qint64>(kSliceMs, idle.remainingTime()))) > 0) {
                socklen_t size = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
        if (error == 0) {
            *waited = Waited::Ready;
            return fd;
        }
        ::close(fd);
        *why = qt_error_string(error);
    }
    return -1;
}

// One request on one connection, and the answer read from it. Nothing is sent again: a request
// whose answer went wrong may have been carried out already (a pass-station move recorded twice),
// so it fails and the caller says so. This is why no stack that resends on its own is used here.
HttpResult exchange(bool post, const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint,
                    const HttpCancel* cancel)
{
    HttpResult result;
    const auto fail = [&](HttpFailure failure, const QString& why) {
        result.failure = failure;
        result.error = why;
        return result;
    };
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(endpoint.host, QUrl::StrictMode);
    url.setPort(endpoint.port);
    if (endpoint.host.isEmpty() || !url.isValid() || url.host().isEmpty() || !validTarget(path))
        return fail(HttpFailure::BadRequest, QStringLiteral("invalid server address or path"));

    QByteArray request = (post ? "POST " : "GET ") + path + " HTTP/1.1\r\n";
    request += "Host: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    request += "User-Agent: " + QByteArray(kMesUserAgent) + "\r\n";
    if (post) {
        request += "Content-Type: application/json\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n";
    if (post)
        request += body;

    // No progress for the time-out fails; so does the whole exchange taking three times as long.
    const QDeadlineTimer whole(qint64(endpoint.timeoutMs) * 3);
    const auto idle = [&] {
        return QDeadlineTimer(std::min<qint64>(endpoint.timeoutMs, whole.remainingTime()));
    };
    const auto noAnswer = [&] {
        return fail(
            HttpFailure::NoAnswer,
            QStringLiteral("no answer from %1:%2 within the time-out").arg(endpoint.host).arg(endpoint.port));
    };
    const auto cancelled = [&] { return fail(HttpFailure::Cancelled, QStringLiteral("given up")); };
    if (due(cancel))
        return cancelled();

    Waited connected = Waited::Failed;
    bool lookedUp = true;
    QString why;
    const int fd = connectTo(url.host(), endpoint.port, idle(), cancel, &connected, &lookedUp, &why);
    if (connected == Waited::Cancelled)
        return cancelled();
    if (connected == Waited::TimedOut && !lookedUp)
        return fail(HttpFailure::NameTimedOut,
                    QStringLiteral("the name %1 was not resolved within the time-out").arg(endpoint.host));
    if (connected == Waited::TimedOut)
        return noAnswer();
    QTcpSocket socket;
    if (fd < 0 || !socket.setSocketDescriptor(fd)) {
        if (fd >= 0) {
            why = socket.errorString();
            ::close(fd);
        }
        return fail(HttpFailure::NoConnection, why);
    }
    // One socket wait (of the milliseconds given) after another until it is met, the time-out passes
    // or the exchange is given up.
    const auto waitOn = [&](const std::function<bool(int)>& wait) {
        const QDeadlineTimer until = idle();
        for (;;) {
            if (due(cancel))
                return Waited::Cancelled;
            if (wait(int(std::min<qint64>(kSliceMs, until.remainingTime()))))
                return Waited::Ready;
            if (socket.error() != QAbstractSocket::SocketTimeoutError)
                return Waited::Failed;
            if (until.hasExpired())
                return Waited::TimedOut;
        }
    };

    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        const Waited written = waitOn([&](int ms) { return socket.waitForBytesWritten(ms); });
        if (written == Waited::Cancelled)
            return cancelled();
        if (written == Waited::TimedOut)
            return noAnswer();
        // The connection went before the request did.
        if (written == Waited::Failed && socket.bytesToWrite() > 0)
            return fail(HttpFailure::NoConnection, socket.errorString());
    }

    result.sent = true;

    HttpReplyReader reader(endpoint.maxReplyBytes);
    for (;;) {
        reader.Feed(socket.readAll());
        if (reader.Finished())
            break;
        if (socket.state() != QAbstractSocket::ConnectedState) {
            reader.Closed();
            break;
        }
        const Waited read = waitOn([&](int ms) { return socket.waitForReadyRead(ms); });
        if (read == Waited::Cancelled)
            return cancelled();
        if (read == Waited::TimedOut)
            return noAnswer();
        if (read == Waited::Failed) {
            reader.Feed(socket.readAll());
            reader.Closed();
            break;
        }
    }
    socket.abort();

    result.status = reader.Status();
    if (reader.Failure() != HttpFailure::None)
        return fail(reader.Failure(), reader.Error());
    if (result.status < 200 || result.status >= 300)
        return fail(HttpFailure::Status, QStringLiteral("the server answered HTTP %1").arg(result.status));
    result.body = reader.TakeBody();
    result.ok = true;
    return result;
}

} // namespace

void HttpCancel::Within(int ms)
{
    const qint64 at = steadyMs() + std::max(ms, 0);
    qint64 set = m_dueMs.load();
    while (at < set && !m_dueMs.compare_exchange_weak(set, at)) {
    }
}

bool HttpCancel::Due() const
{
    return steadyMs() >= m_dueMs.load();
}

HttpResult HttpGet(const QByteArray& pathAndQuery, const HttpEndpoint& endpoint, const HttpCancel* cancel)
{
    return exchange(false, pathAndQuery, {}, endpoint, cancel);
}

HttpResult HttpPost(const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint,
                    const HttpCancel* cancel)
{
    return exchange(true, path, body, endpoint, cancel);
}
