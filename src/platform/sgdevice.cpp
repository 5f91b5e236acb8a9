// SG_IO pass-through on a SCSI-generic node.
#include "platform/sgdevice.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// The driver status that only says sense data came back.
constexpr unsigned kDriverSense = 0x08;
} // namespace

bool SgDevice::open(const QString& node)
{
    close();
    const QByteArray path = QFile::encodeName(node);
    // A regular file, a pipe or a folder is no device: it is refused before it is opened (a pipe's
    // open could wait), whatever its permissions say.
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && !S_ISCHR(info.st_mode) && !S_ISBLK(info.st_mode)) {
        m_errno = ENOTTY;
        return false;
    }
    m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    m_errno = m_fd < 0 ? errno : 0;
    if (m_fd < 0)
        return false;
    // A device that takes no SG_IO (a terminal, /dev/null) is no SCSI-generic node either.
    int version = 0;
    if (::ioctl(m_fd, SG_GET_VERSION_NUM, &version) != 0) {
        close();
        m_errno = ENOTTY;
        return false;
    }
    return true;
}

int SgDevice::command(uint8_t op, uint8_t* buffer, size_t length, bool toDevice)
{
    if (m_fd < 0 || length > UINT_MAX)
        return -1;
    uint8_t cdb[12] = {op};
    uint8_t sense[32] = {};
    sg_io_hdr_t io;
    std::memset(&io, 0, sizeof io);
    io.interface_id = 'S';
    io.cmd_len = sizeof cdb;
    io.cmdp = cdb;
    io.mx_sb_len = sizeof sense; // the sense data is not examined
    io.sbp = sense;
    io.dxfer_direction = toDevice ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
    io.dxfer_len = unsigned(length);
    io.dxferp = buffer;
    io.timeout = kCommandTimeoutMs;
    if (::ioctl(m_fd, SG_IO, &io) < 0) {
        m_errno = errno;
        return -1;
    }
    if (io.host_status != 0 || (io.driver_status & ~kDriverSense) != 0)
        return -1;
    if (io.status != 0)
        return -2;
    return toDevice ? 0 : int(length) - std::max(io.resid, 0);
}

int SgDevice::writeBlock(const uint8_t* block, size_t length)
{
    return command(kOpWriteBlock, const_cast<uint8_t*>(block), length, true);
}

int SgDevice::readBlock(uint8_t* buffer, size_t length)
{
    return command(kOpReadBlock, buffer, length, false);
}

} // namespace platform
