#pragma once
// A block exchange over a Unix stream socket, for a device simulated by another process. A block
// write is 'W', the length (4 bytes little-endian) and the block, answered by one status byte
// (0 sent, 1 failed, 2 device status not 0). A block read is 'R' and the wanted length (4 bytes
// little-endian), answered by a signed 4-byte little-endian count (-1 failed, -2 device status
// not 0, else the number of bytes) and that many bytes.

#include "platform/blockdevice.h"

#include <QString>
#include <chrono>

namespace platform {

class BlockSocket : public BlockDevice {
public:
    // Longest wait for the peer's whole answer to one request, in milliseconds.
    static constexpr int kAnswerTimeoutMs = 2000;

    bool connectTo(const QString& path);

    // A broken or late peer closes the socket; so does a count beyond length (-1).
    int writeBlock(const uint8_t* block, size_t length) override;
    int readBlock(uint8_t* buffer, size_t length) override;

private:
    bool sendAll(const uint8_t* bytes, size_t length);
    using Clock = std::chrono::steady_clock;
    using Deadline = Clock::time_point;
    static Deadline answerDeadline();
    bool receiveAll(uint8_t* bytes, size_t length, Deadline deadline);
    int fail();
};

} // namespace platform
