// The descriptor shared by the block exchanges.
#include "platform/blockdevice.h"

#include <unistd.h>

namespace platform {

BlockDevice::~BlockDevice()
{
    close();
}

void BlockDevice::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
