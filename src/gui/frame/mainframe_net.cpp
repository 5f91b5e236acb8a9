// The frame's network link for the network dialogs and pages of the network handheld.
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"

#include "core/link/basesock.h"

#include <QThread>

BaseSock& CMainFrame::NetSock()
{
    return m_sock;
}

QString CMainFrame::NetDeviceAddress() const
{
    return m_wndNetAddress ? CIPAddressCtrl::AddressText(m_wndNetAddress->GetAddress()) : QString();
}

bool CMainFrame::NetLinkWanted() const
{
    const int target = m_nLinkTarget;
    return (target == kRepeaterTarget || target == kHandheldTarget) && m_bConnectChecked && m_bNetMode;
}

bool CMainFrame::AwaitNetLink(int ms, const std::atomic<bool>* cancel)
{
    if (!NetLinkWanted())
        return false;
    if (m_sock.IsConnected() && !m_sock.NoticePeerClose())
        return true;
    // The link thread alone connects: it is asked as a press of Connect asks it.
    const unsigned press = ++m_nConnectPresses;
    WakeWorkerThreads();
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !(cancel && *cancel)) {
        if (int(m_nConnectPressesDone.load() - press) >= 0)
            return m_sock.IsConnected();
        QThread::msleep(20);
    }
    return false;
}
