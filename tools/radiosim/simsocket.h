#pragma once
// The loopback sockets the simulated peers serve on.

#include <cstdint>
#include <string>

// A listening TCP socket on 127.0.0.1 at port wanted (0: any free one), whose port goes to *port;
// -1 when none could be had.
int ListenOnLoopback(uint16_t wanted, uint16_t* port);
// True when fd has something to read (a connection to accept) within timeoutMs.
bool Readable(int fd, int timeoutMs);
// Sends all of bytes; a peer that has gone takes what it took.
void SendAll(int fd, const std::string& bytes);
