#include "gui/link/netlinkhost.h"

#include "core/link/basesock.h"
#include "gui/app/langtext.h"

#include <QApplication>
#include <QWidget>

namespace {

CNetLinkHost* frameHost()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<CNetLinkHost*>(top))
            return host;
    return nullptr;
}

} // namespace

BaseSock* FrameNetSock()
{
    CNetLinkHost* host = frameHost();
    return host ? &host->NetSock() : nullptr;
}

QString FrameDeviceAddress()
{
    const CNetLinkHost* host = frameHost();
    return host ? host->NetDeviceAddress() : QString();
}

QString NetLinkStateText(const BaseSock* sock)
{
    return KeyedLangText(sock && sock->IsAnswering() ? "netok" : "netxx");
}
