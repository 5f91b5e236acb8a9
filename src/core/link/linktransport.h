#pragma once
// LinkTransport: one radio link that moves raw blocks. Each transport owns the packet and frame
// buffers of its framed exchanges, so several radios can talk at once, one transport each.

#include <array>
#include <cstddef>
#include <cstdint>

// Block results: 0 sent (write) or the number of bytes transferred (read); these on failure.
constexpr int LINK_IO_FAILED = -1;
constexpr int LINK_BAD_STATUS = -2; // the device answered with a status other than 0

constexpr int LINK_PACKET_SIZE = 512;
constexpr int LINK_PACKET_PAYLOAD = 500;
constexpr int LINK_PACKET_HEADER = 12;
constexpr int LINK_FRAME_BUFFER = 2100;
constexpr int LINK_FRAME_OVERHEAD = 8;
// The most packets an answer may have: four fill the frame buffer (2000 bytes).
constexpr int LINK_MAX_RX_PACKETS = 4;
constexpr int LINK_MAX_TX_DATA = LINK_FRAME_BUFFER - LINK_FRAME_OVERHEAD;

// Frames are built and received in place: each 500-byte piece of a frame has a packet header's
// room before it, so a packet is its header written over the end of the piece before (kept aside
// meanwhile on receipt; a sent piece is gone already), and it goes to or comes from the transport
// without another copy. The buffers start on cache lines, so that the copies' 64-byte stores each
// write one line where they can: the frame being sent starts a lead into its buffer, which puts its
// data (after the packet header and 5 frame bytes) on a line; a received frame's first packet, all
// of most answers, lands on one.
struct alignas(64) LinkBuffers {
    static constexpr int kTxPieces = (LINK_FRAME_BUFFER + LINK_PACKET_PAYLOAD - 1) / LINK_PACKET_PAYLOAD;
    static constexpr int kTxLead = (64 - (LINK_PACKET_HEADER + 5) % 64) % 64;
    std::array<uint8_t, kTxLead + LINK_PACKET_HEADER + kTxPieces * LINK_PACKET_PAYLOAD> tx{};
    alignas(64) std::array<uint8_t, LINK_PACKET_HEADER + LINK_MAX_RX_PACKETS * LINK_PACKET_PAYLOAD> rx{};
    std::array<uint8_t, LINK_PACKET_SIZE> drained{};
    // Where the packets of a frame being sent are built.
    uint8_t* txPackets() { return tx.data() + kTxLead; }
    // The frame last received.
    const uint8_t* rxFrame() const { return rx.data() + LINK_PACKET_HEADER; }
};

class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    // One block to the radio: 0, LINK_IO_FAILED or LINK_BAD_STATUS.
    virtual int writeBlock(const uint8_t* block, size_t length) = 0;
    // One block from the radio into buffer (at most length bytes): the count, LINK_IO_FAILED or
    // LINK_BAD_STATUS.
    virtual int readBlock(uint8_t* buffer, size_t length) = 0;

    // Tries per block and the pause after a failed try.
    int retries = 300;
    int retryDelayMs = 5;

    LinkBuffers& buffers() { return m_buffers; }

private:
    LinkBuffers m_buffers;
};
