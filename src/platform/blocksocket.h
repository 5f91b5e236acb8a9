#pragma once
// A block exchange over a Unix stream socket, for a device simulated by another process. A block
// write is 'W', the length (4 bytes little-endian) and the block, answered by one status byte
// (0 sent, 1 failed, 2 device status not 0). A block read is 'R' and the wanted length (4 bytes
// little-endian), answered by a signed 4-byte little-endian count (-1 failed, -2 device status
// not 0, else the number of bytes) and that many bytes.

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace platform {

class BlockSocket {
public:
    // Longest wait for the peer's whole answer to one request, in milliseconds.
    static constexpr int kAnswerTimeoutMs = 2000;

    BlockSocket() = default;
    ~BlockSocket();
    BlockSocket(const BlockSocket&) = delete;
    BlockSocket& operator=(const BlockSocket&) = delete;

    bool connectTo(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int errorNumber() const { return m_errno; }

    // 0 sent, -1 failed, -2 device status not 0. A broken or late peer closes the socket.
    int writeBlock(const uint8_t* block, size_t length);
    // The count, -1 failed, -2 device status not 0. A count beyond length closes the socket (-1).
    int readBlock(uint8_t* buffer, size_t length);

private:
    bool sendAll(const uint8_t* bytes, size_t length);
    using Clock = std::chrono::steady_clock;
    using Deadline = Clock::time_point;
    static Deadline answerDeadline();
    bool receiveAll(uint8_t* bytes, size_t length, Deadline deadline);
    int fail();

    int m_fd = -1;
    int m_errno = 0;
};

} // namespace platform
