// Link transports over the platform's block exchanges.
#include "core/link/linkdevice.h"

#include "core/app/ufapp.h"
#include "platform/blocksocket.h"
#include "platform/sgdevice.h"

#include <cerrno>

namespace {

class SgLinkTransport : public LinkTransport {
public:
    platform::SgDevice device;
    int writeBlock(const uint8_t* block, size_t length) override { return device.writeBlock(block, length); }
    int readBlock(uint8_t* buffer, size_t length) override { return device.readBlock(buffer, length); }
};

class SocketLinkTransport : public LinkTransport {
public:
    platform::BlockSocket socket;
    int writeBlock(const uint8_t* block, size_t length) override { return socket.writeBlock(block, length); }
    int readBlock(uint8_t* buffer, size_t length) override { return socket.readBlock(buffer, length); }
};

constexpr int kTextNoRadio = 80016;
constexpr int kTextNodePermission = 99103;

} // namespace

std::unique_ptr<LinkTransport> OpenLinkTransport(const QString& device, QString* error)
{
    if (device.startsWith(QLatin1String(UNIX_DEVICE_PREFIX))) {
        auto link = std::make_unique<SocketLinkTransport>();
        if (link->socket.connectTo(device.mid(int(sizeof UNIX_DEVICE_PREFIX) - 1)))
            return link;
    } else if (!device.isEmpty()) {
        auto link = std::make_unique<SgLinkTransport>();
        if (link->device.open(device))
            return link;
        if (link->device.errorNumber() == EACCES || link->device.errorNumber() == EPERM) {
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
