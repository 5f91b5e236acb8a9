/*
 * Finds the main frame among the application's top-level windows by its link interface and answers
 * for it, so callers hold no pointer to the frame but must expect null or an empty address.
 */
#include "gui/link/netlinkhost.h"

#include "core/link/basesock.h"
#include "gui/app/langtext.h"

#include <QApplication>
#include <QWidget>

CNetLinkHost* FrameNetLinkHost()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* host = dynamic_cast<CNetLinkHost*>(top))
            return host;
    return nullptr;
}

BaseSock* FrameNetSock()
{
    CNetLinkHost* host = FrameNetLinkHost();
    return host ? &host->NetSock() : nullptr;
}

QString FrameDeviceAddress()
{
    const CNetLinkHost* host = FrameNetLinkHost();
    return host ? host->NetDeviceAddress() : QString();
}

QString NetLinkStateText(const BaseSock* sock)
{
    return KeyedLangText(sock && sock->IsAnswering() ? "netok" : "netxx");
}
