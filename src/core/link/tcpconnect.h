#pragma once
// The steps the link socket and the telnet client take alike on a TCP socket: waiting for it with
// poll(), finding a host's IPv4 address and connecting within a time.

#include <QByteArray>
#include <QElapsedTimer>
#include <cstdint>
#include <netinet/in.h>

// poll() until the descriptor has the events or timeoutMs after `since` started is up (a negative
// timeoutMs waits without limit); interrupted waits resume with the time that is left. 1 ready,
// 0 time-out, -1 error.
int PollWithin(int fd, short events, const QElapsedTimer& since, int timeoutMs);
int PollFor(int fd, short events, int timeoutMs);

// The IPv4 address of host (a name or a dotted quad) with port; false when it has none.
bool ResolveIpv4(const QByteArray& host, uint16_t port, sockaddr_in* address);

// Connects the non-blocking socket within timeoutMs: 0, or the error that stopped it.
int ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs);
