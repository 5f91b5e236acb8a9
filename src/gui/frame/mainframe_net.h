#pragma once
// The network link of the main frame as the network pages and dialogs reach it.

#include <QString>

class BaseSock;

// The socket of the program's main frame; null when no main frame exists.
BaseSock* FrameNetSock();
// The frame's device address as dotted text; empty when no main frame exists.
QString FrameDeviceAddress();
