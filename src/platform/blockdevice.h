#pragma once
// What the block exchanges share: one open descriptor, the errno of the last failed call, and the
// two block calls a radio link makes.

#include <cstddef>
#include <cstdint>

namespace platform {

class BlockDevice {
public:
    BlockDevice() = default;
    virtual ~BlockDevice();
    BlockDevice(const BlockDevice&) = delete;
    BlockDevice& operator=(const BlockDevice&) = delete;

    void close();
    bool isOpen() const { return m_fd >= 0; }
    int errorNumber() const { return m_errno; }

    // 0 sent, -1 failed, -2 device status not 0.
    virtual int writeBlock(const uint8_t* block, size_t length) = 0;
    // The number of bytes transferred, -1 failed, -2 device status not 0.
    virtual int readBlock(uint8_t* buffer, size_t length) = 0;

protected:
    int m_fd = -1;
    int m_errno = 0;
};

} // namespace platform
