// Link transports over the platform's block exchanges.
#include "core/link/linkdevice.h"

#include "core/app/ufapp.h"
#include "platform/blocksocket.h"
#include "platform/sgdevice.h"

#include <cerrno>

namespace {

// Opens a radio's link from its device path and reports why that failed. OpenLinkTransport leaves
// the work to OpenLinkTransportText, which picks a socket or a device node by the path's prefix
// and wraps the opened device in a BlockLinkTransport, its owner from then on. Failures travel as
// text numbers, and OpenLinkTransport alone turns them into strings.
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

} // namespace

std::unique_ptr<LinkTransport> OpenLinkTransportText(const QString& device, int* errorText)
{
    if (device.startsWith(QLatin1String(UNIX_DEVICE_PREFIX))) {
        auto socket = std::make_unique<platform::BlockSocket>();
        // sizeof counts the terminating null, hence the - 1: "unix:/tmp/r" loses five characters
        // and connects to "/tmp/r".
        if (socket->connectTo(device.mid(int(sizeof UNIX_DEVICE_PREFIX) - 1)))
            return std::make_unique<BlockLinkTransport>(std::move(socket));
    } else if (!device.isEmpty()) {
        auto node = std::make_unique<platform::SgDevice>();
        if (node->open(device))
            return std::make_unique<BlockLinkTransport>(std::move(node));
        // These errors have messages of their own; any other, such as ENOENT, falls through to the
        // no-radio text.
        if (node->errorNumber() == EACCES || node->errorNumber() == EPERM || node->errorNumber() == ENOTTY) {
            if (errorText)
                *errorText = node->errorNumber() == ENOTTY ? LINK_TEXT_NOT_A_NODE : LINK_TEXT_NODE_PERMISSION;
            return nullptr;
        }
    }
    // Also reached by an empty path and by a socket that did not connect.
    if (errorText)
        *errorText = LINK_TEXT_NO_RADIO;
    return nullptr;
}

std::unique_ptr<LinkTransport> OpenLinkTransport(const QString& device, QString* error)
{
    int text = 0;
    std::unique_ptr<LinkTransport> link = OpenLinkTransportText(device, &text);
    if (!link && error)
        *error =
            LinkTextTakesNode(text) ? theUf.LoadLangString(text).arg(device) : theUf.LoadLangString(text);
    return link;
}

QString RadioFromEnvironment()
{
    return qEnvironmentVariable(RADIO_ENV_VARIABLE).trimmed();
}
