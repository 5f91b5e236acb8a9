#pragma once
// What the network dialogs, the network pages and the program loader ask of the window that holds
// the program's network link (the main frame).

#include <QString>

class BaseSock;

class CNetLinkHost {
public:
    virtual BaseSock& NetSock() = 0;
    // The device address as dotted text.
    virtual QString NetDeviceAddress() const = 0;

protected:
    ~CNetLinkHost() = default;
};

// The socket of the program's main frame; null when no main frame exists.
BaseSock* FrameNetSock();
// The frame's device address as dotted text; empty when no main frame exists.
QString FrameDeviceAddress();
// The link's state as the title, the status bar and the tuning grid name it: working only while
// the peer answers (BaseSock::IsAnswering).
QString NetLinkStateText(const BaseSock* sock);
