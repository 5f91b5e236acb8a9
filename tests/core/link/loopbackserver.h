#pragma once
// A one-connection TCP server on 127.0.0.1 for link tests: it accepts once and runs the given
// script with the connected descriptor on its own thread. Every wait is bounded.

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A TCP socket bound to 127.0.0.1 on a port the system picks; address holds that port.
inline int BoundLoopbackSocket(sockaddr_in& address, int type = SOCK_STREAM)
{
    const int fd = ::socket(AF_INET, type, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return fd;
}

class LoopbackServer {
public:
    using Script = std::function<void(LoopbackServer& server, int fd)>;

    explicit LoopbackServer(Script script, int receiveBuffer = 0)
    {
        sockaddr_in address;
        m_listen = BoundLoopbackSocket(address, SOCK_STREAM | SOCK_CLOEXEC);
        m_port = ntohs(address.sin_port);
        if (receiveBuffer > 0)
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        ::listen(m_listen, 4);
        m_thread = std::thread([this, script = std::move(script)] {
            if (waitFor(m_listen, POLLIN, 10000) != 1)
                return;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            script(*this, fd);
            ::close(fd);
        });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    uint16_t port() const { return m_port; }
    bool stopping() const { return m_stop; }

    static int waitFor(int fd, short events, int timeoutMs)
    {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, timeoutMs);
    }
    static void sendText(int fd, const std::string& text)
    {
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // Whatever arrives within the time, until the peer closes or the text holds `until`.
    static std::string readFor(int fd, int timeoutMs, const std::string& until = {})
    {
        std::string all;
        char buffer[4096];
        while (waitFor(fd, POLLIN, timeoutMs) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            all.append(buffer, size_t(n));
            if (!until.empty() && all.find(until) != std::string::npos)
                break;
        }
        return all;
    }

private:
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
