#pragma once
// The network link of the main frame as the network pages and dialogs reach it.

class BaseSock;

// The socket of the program's main frame; null when no main frame exists.
BaseSock* FrameNetSock();
