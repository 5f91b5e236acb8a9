#pragma once
// A SCSI-generic node (/dev/sgN) driven with SG_IO: one vendor command moves one block. Nothing here
// knows what the blocks mean.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace platform {

class SgDevice {
public:
    // Time-out of one command, in milliseconds (the unit SG_IO uses).
    static constexpr unsigned kCommandTimeoutMs = 2000;
    static constexpr uint8_t kOpWriteBlock = 0x9A;
    static constexpr uint8_t kOpReadBlock = 0x98;

    SgDevice() = default;
    ~SgDevice();
    SgDevice(const SgDevice&) = delete;
    SgDevice& operator=(const SgDevice&) = delete;

    // Opens the node read-write (an O_RDWR sg open may send vendor commands without root).
    // False with errorNumber() set (EACCES or EPERM: the user may not open the node).
    bool open(const QString& node);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int errorNumber() const { return m_errno; }

    // 0 sent, -1 the call failed, -2 the device status is not 0.
    int writeBlock(const uint8_t* block, size_t length);
    // The number of bytes transferred, -1 the call failed, -2 the device status is not 0.
    int readBlock(uint8_t* buffer, size_t length);

private:
    int command(uint8_t op, uint8_t* buffer, size_t length, bool toDevice);

    int m_fd = -1;
    int m_errno = 0;
};

} // namespace platform
