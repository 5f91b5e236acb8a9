#pragma once
// The framed command protocol: a LINK_FRAME (0x13, command, length, data, check, 0x31; multi-byte
// fields big-endian) cut into 512-byte LINK_PACKETs, and the block retry rules beneath it.

#include "core/link/linktransport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t LINK_FRAME_START = 0x13;
constexpr uint8_t LINK_FRAME_END = 0x31;

// XOR of the bytes as an unsigned 16-bit value; -1 for a null pointer or no bytes.
int XorChecksum(const uint8_t* bytes, size_t length);

// Retry wrappers: writes retry on LINK_BAD_STATUS and stop on LINK_IO_FAILED; reads retry on a
// short count and stop on any negative result.
bool WriteLinkBlockRetry(LinkTransport& link, const uint8_t* block, size_t length);
bool ReadLinkBlockRetry(LinkTransport& link, uint8_t* buffer, size_t length);

// Reads and drops what the radio has waiting (answers to requests given up on), one try per
// block and at most a few frames' worth: the number of bytes dropped.
int DrainLink(LinkTransport& link);

// Sends one frame: 0 sent, -1 failure (a data length beyond LINK_MAX_TX_DATA included).
int SendFrame(LinkTransport& link, uint16_t command, uint16_t length, const uint8_t* data);
// Receives one frame: 0, -1 failure or a malformed answer, -2 a null out argument. *data points
// into the link's frame buffer (null for no data) until its next exchange.
int ReceiveFrame(LinkTransport& link, uint16_t* command, uint16_t* length, const uint8_t** data);

// The packets of a frame as SendFrame puts them on the wire (tests, benchmarks, the simulator).
std::vector<uint8_t> EncodeFramePackets(uint16_t command, const uint8_t* data, uint16_t length);
