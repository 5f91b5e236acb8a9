#pragma once
// What the network dialogs, the network pages and the program loader ask of the window that holds
// the program's network link (the main frame).

#include <QString>
#include <atomic>

class BaseSock;

class CNetLinkHost {
public:
    virtual BaseSock& NetSock() = 0;
    // The device address as dotted text.
    virtual QString NetDeviceAddress() const = 0;
    // The user asks for the link: the network mode is on and Connect pressed.
    virtual bool NetLinkWanted() const = 0;
    // Off the UI thread: a link that is down, or whose peer has ended it, is made anew at the
    // device address as a press of Connect makes it, and waited for up to ms (a set cancel ends
    // the wait). True when the link is up.
    virtual bool AwaitNetLink(int ms, const std::atomic<bool>* cancel) = 0;

protected:
    ~CNetLinkHost() = default;
};

// The main frame's link (UI thread); null when no main frame exists.
CNetLinkHost* FrameNetLinkHost();
// The socket of the program's main frame; null when no main frame exists.
BaseSock* FrameNetSock();
// The frame's device address as dotted text; empty when no main frame exists.
QString FrameDeviceAddress();
// The link's state as the title, the status bar and the tuning grid name it: working only while
// the peer answers (BaseSock::IsAnswering).
QString NetLinkStateText(const BaseSock* sock);
