/*
 * Waits, resolves and connects for non-blocking TCP sockets. ConnectWithin starts the connection
 * and leaves the waiting to PollFor, which starts a timer and hands over to PollWithin, the loop
 * around poll(). The functions keep no state between calls, and closing the descriptor stays with
 * the caller.
 */
#include "core/link/tcpconnect.h"

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

int PollWithin(int fd, short events, const QElapsedTimer& since, int timeoutMs)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // Time counts from `since`, so signals don't extend the wait: with 3000 ms and an
        // interruption after 1200, the next poll gets 1800.
        const int left = timeoutMs < 0 ? -1 : std::max<int>(0, timeoutMs - int(since.elapsed()));
        const int r = ::poll(&p, 1, left);
        if (r >= 0)
            return r > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
    }
}

int PollFor(int fd, short events, int timeoutMs)
{
    QElapsedTimer since;
    since.start();
    return PollWithin(fd, events, since, timeoutMs);
}

bool ResolveIpv4(const QByteArray& host, uint16_t port, sockaddr_in* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.isEmpty() || ::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    *address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address->sin_port = htons(port);
    return true;
}

int ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return 0;
    int error = errno;
    if (error == EINPROGRESS || error == EINTR) {
        error = PollFor(fd, POLLOUT, timeoutMs) == 1 ? 0 : ETIMEDOUT;
        // A refused connection also makes the socket ready, so SO_ERROR decides: 0 when connected,
        // else the error, such as ECONNREFUSED.
        socklen_t size = sizeof error;
        if (error == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
    }
    return error;
}
