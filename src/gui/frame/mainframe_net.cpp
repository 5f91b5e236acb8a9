// The frame's network link for the pages of the network handheld.
#include "gui/frame/mainframe_net.h"

#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"

#include <QApplication>

BaseSock* FrameNetSock()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(top))
            return &frame->Sock();
    return nullptr;
}

QString FrameDeviceAddress()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(top))
            if (frame->NetAddress())
                return CIPAddressCtrl::AddressText(frame->NetAddress()->GetAddress());
    return {};
}
