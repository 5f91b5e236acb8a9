// The frame's network link for the network dialogs and pages of the network handheld.
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"

BaseSock& CMainFrame::NetSock()
{
    return m_sock;
}

QString CMainFrame::NetDeviceAddress() const
{
    return m_wndNetAddress ? CIPAddressCtrl::AddressText(m_wndNetAddress->GetAddress()) : QString();
}
