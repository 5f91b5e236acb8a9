#pragma once
// A SCSI-generic node (/dev/sgN) driven with SG_IO: one vendor command moves one block. Nothing here
// knows what the blocks mean.

#include "platform/blockdevice.h"

#include <QString>

namespace platform {

class SgDevice : public BlockDevice {
public:
    // Time-out of one command, in milliseconds (the unit SG_IO uses).
    static constexpr unsigned kCommandTimeoutMs = 2000;
    static constexpr uint8_t kOpWriteBlock = 0x9A;
    static constexpr uint8_t kOpReadBlock = 0x98;

    // Opens the node read-write (an O_RDWR sg open may send vendor commands without root).
    // False with errorNumber() set: EACCES or EPERM, the user may not open the node; ENOTTY, it is
    // no SCSI-generic node (a regular file, a pipe, a folder, another device).
    bool open(const QString& node);

    int writeBlock(const uint8_t* block, size_t length) override;
    int readBlock(uint8_t* buffer, size_t length) override;

private:
    int command(uint8_t op, uint8_t* buffer, size_t length, bool toDevice);
};

} // namespace platform
