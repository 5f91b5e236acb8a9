// Link transports over the platform's block exchanges.
#include "core/link/linkdevice.h"

#include "core/app/ufapp.h"
#include "platform/blocksocket.h"
#include "platform/sgdevice.h"

#include <cerrno>

namespace {

class BlockLinkTransport : public LinkTransport {
public:
    explicit BlockLinkTransport(std::unique_ptr<platform::BlockDevice> device) : m_device(std::move(device))
    {
    }
    int writeBlock(const uint8_t* block, size_t length) override
    {
        return m_device->writeBlock(block, length);
    }
    int readBlock(uint8_t* buffer, size_t length) override { return m_device->readBlock(buffer, length); }

private:
    std::unique_ptr<platform::BlockDevice> m_device;
};

constexpr int kTextNoRadio = 80016;
constexpr int kTextNodePermission = 99103;

} // namespace

std::unique_ptr<LinkTransport> OpenLinkTransport(const QString& device, QString* error)
{
    if (device.startsWith(QLatin1String(UNIX_DEVICE_PREFIX))) {
        auto socket = std::make_unique<platform::BlockSocket>();
        if (socket->connectTo(device.mid(int(sizeof UNIX_DEVICE_PREFIX) - 1)))
            return std::make_unique<BlockLinkTransport>(std::move(socket));
    } else if (!device.isEmpty()) {
        auto node = std::make_unique<platform::SgDevice>();
        if (node->open(device))
            return std::make_unique<BlockLinkTransport>(std::move(node));
        if (node->errorNumber() == EACCES || node->errorNumber() == EPERM) {
            if (error)
                *error = theUf.LoadLangString(kTextNodePermission).arg(device);
            return nullptr;
        }
    }
    if (error)
        *error = theUf.LoadLangString(kTextNoRadio);
    return nullptr;
}

QString RadioFromEnvironment()
{
    return qEnvironmentVariable(RADIO_ENV_VARIABLE).trimmed();
}
