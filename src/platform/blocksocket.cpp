// Client side of the block exchange over a Unix stream socket.
#include "platform/blocksocket.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {

bool BlockSocket::connectTo(const QString& path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        m_errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        m_errno = errno;
        close();
        return false;
    }
    m_errno = 0;
    return true;
}

BlockSocket::Deadline BlockSocket::answerDeadline()
{
    return Clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
}

int BlockSocket::fail()
{
    // After a broken or late answer the stream is out of step: it is not used again.
    close();
    return -1;
}

namespace {

// Moves all bytes by repeated steps, each returning what it moved (0 or below: broken, unless the
// call was interrupted).
template <typename Byte, typename Step> bool moveAll(Byte* bytes, size_t length, Step step)
{
    while (length > 0) {
        const ssize_t moved = step(bytes, length);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        bytes += moved;
        length -= size_t(moved);
    }
    return true;
}

} // namespace

bool BlockSocket::sendAll(const uint8_t* bytes, size_t length)
{
    return moveAll(bytes, length,
                   [this](const uint8_t* at, size_t n) { return ::send(m_fd, at, n, MSG_NOSIGNAL); });
}

bool BlockSocket::receiveAll(uint8_t* bytes, size_t length, Deadline deadline)
{
    return moveAll(bytes, length, [this, deadline](uint8_t* at, size_t n) -> ssize_t {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return 0;
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<long long>(left, kAnswerTimeoutMs)));
            if (ready < 0 && errno != EINTR)
                return -1;
            if (ready > 0) // else interrupted, or quiet: the deadline decides
                return ::recv(m_fd, at, n, 0);
        }
    });
}

int BlockSocket::writeBlock(const uint8_t* block, size_t length)
{
    if (m_fd < 0 || length > INT32_MAX || (length && !block))
        return -1;
    std::vector<uint8_t> message(5 + length);
    message[0] = 'W';
    for (int i = 0; i < 4; ++i)
        message[1 + size_t(i)] = uint8_t(length >> (8 * i));
    if (length)
        std::memcpy(message.data() + 5, block, length);
    uint8_t status = 0;
    if (!sendAll(message.data(), message.size()) || !receiveAll(&status, 1, answerDeadline()))
        return fail();
    return status == 0 ? 0 : status == 2 ? -2 : -1;
}

int BlockSocket::readBlock(uint8_t* buffer, size_t length)
{
    if (m_fd < 0 || length > INT32_MAX || (length && !buffer))
        return -1;
    uint8_t request[5] = {'R'};
    for (int i = 0; i < 4; ++i)
        request[1 + i] = uint8_t(length >> (8 * i));
    uint8_t head[4];
    if (!sendAll(request, sizeof request))
        return fail();
    // One wait for the whole answer: a peer that trickles its bytes cannot stretch it.
    const Deadline deadline = answerDeadline();
    if (!receiveAll(head, sizeof head, deadline))
        return fail();
    const int32_t count = int32_t(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                                  uint32_t(head[3]) << 24);
    if (count == -1 || count == -2)
        return count;
    if (count < 0 || size_t(count) > length)
        return fail(); // the peer breaks the protocol: more than was asked for
    if (count > 0 && !receiveAll(buffer, size_t(count), deadline))
        return fail();
    return count;
}

} // namespace platform
