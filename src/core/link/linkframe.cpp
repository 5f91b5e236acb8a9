// Frame and packet layer of the radio link.
#include "core/link/linkframe.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

uint8_t xorOf(const uint8_t* bytes, size_t length)
{
    uint8_t x = 0;
    for (size_t i = 0; i < length; ++i)
        x ^= bytes[i];
    return x;
}

void pause(const LinkTransport& link)
{
    if (link.retryDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(link.retryDelayMs));
}

// Builds the frame into out (at least length + 8 bytes) and returns its length.
int buildFrame(uint8_t* out, uint16_t command, uint16_t length, const uint8_t* data)
{
    out[0] = LINK_FRAME_START;
    out[1] = uint8_t(command >> 8);
    out[2] = uint8_t(command);
    out[3] = uint8_t(length >> 8);
    out[4] = uint8_t(length);
    if (length)
        std::memcpy(out + 5, data, length);
    out[5 + length] = 0;
    out[6 + length] = xorOf(out + 1, size_t(length) + 4);
    out[7 + length] = LINK_FRAME_END;
    return length + LINK_FRAME_OVERHEAD;
}

int packetCount(int frameLength)
{
    return (frameLength + LINK_PACKET_PAYLOAD - 1) / LINK_PACKET_PAYLOAD;
}

void buildPacket(uint8_t* packet, int following, const uint8_t* frameBytes, int count)
{
    std::memset(packet, 0, LINK_PACKET_SIZE);
    packet[0] = 0x5B;
    packet[1] = 0x10;
    packet[2] = uint8_t(following);
    packet[3] = 0x30;
    std::memcpy(packet + LINK_PACKET_HEADER, frameBytes, size_t(count));
    packet[11] = xorOf(packet, LINK_PACKET_SIZE);
}

// First try reads: a positive count is taken, -1 ends at once, 0 and -2 are tried again.
int readPacket(LinkTransport& link, uint8_t* packet)
{
    for (int attempt = 0; attempt < link.retries; ++attempt) {
        const int got = link.readBlock(packet, LINK_PACKET_SIZE);
        if (got > 0)
            return std::min(got, LINK_PACKET_SIZE);
        if (got == LINK_IO_FAILED)
            return -1;
        pause(link);
    }
    return -1;
}

} // namespace

int XorChecksum(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return -1;
    return xorOf(bytes, length);
}

bool WriteLinkBlockRetry(LinkTransport& link, const uint8_t* block, size_t length)
{
    for (int attempt = 0; attempt < link.retries; ++attempt) {
        const int result = link.writeBlock(block, length);
        if (result == 0)
            return true;
        if (result == LINK_IO_FAILED)
            return false;
        pause(link);
    }
    return false;
}

bool ReadLinkBlockRetry(LinkTransport& link, uint8_t* buffer, size_t length)
{
    for (int attempt = 0; attempt < link.retries; ++attempt) {
        const int result = link.readBlock(buffer, length);
        if (result < 0)
            return false;
        if (size_t(result) == length)
            return true;
        pause(link);
    }
    return false;
}

int DrainLink(LinkTransport& link)
{
    // A radio holds only the answers to the few requests a host gave up on; the bound keeps a
    // peer that talks without end from holding the host here.
    constexpr int kMaxStalePackets = 16 * LINK_MAX_RX_PACKETS;
    uint8_t* packet = link.buffers().rxPacket.data();
    int dropped = 0;
    for (int k = 0; k < kMaxStalePackets; ++k) {
        const int got = link.readBlock(packet, LINK_PACKET_SIZE);
        if (got <= 0)
            break;
        dropped += got;
    }
    return dropped;
}

int SendFrame(LinkTransport& link, uint16_t command, uint16_t length, const uint8_t* data)
{
    if ((length != 0 && data == nullptr) || length > LINK_MAX_TX_DATA)
        return -1;
    LinkBuffers& buf = link.buffers();
    const int frameLength = buildFrame(buf.frame.data(), command, length, data);
    const int packets = packetCount(frameLength);
    for (int k = 0; k < packets; ++k) {
        const int offset = k * LINK_PACKET_PAYLOAD;
        buildPacket(buf.txPacket.data(), packets - 1 - k, buf.frame.data() + offset,
                    std::min(LINK_PACKET_PAYLOAD, frameLength - offset));
        if (!WriteLinkBlockRetry(link, buf.txPacket.data(), LINK_PACKET_SIZE))
            return -1;
    }
    return 0;
}

int ReceiveFrame(LinkTransport& link, uint16_t* command, uint16_t* length, const uint8_t** data)
{
    if (command == nullptr || length == nullptr || data == nullptr)
        return -2;
    LinkBuffers& buf = link.buffers();
    uint8_t* packet = buf.rxPacket.data();
    int got = readPacket(link, packet);
    // A packet shorter than its header carries no frame byte to test.
    if (got <= LINK_PACKET_HEADER || xorOf(packet, size_t(got)) != 0 || packet[12] != LINK_FRAME_START)
        return -1;
    const int packets = packet[2] + 1;
    if (packets > LINK_MAX_RX_PACKETS)
        return -1; // more than the frame buffer holds
    int received = got - LINK_PACKET_HEADER;
    std::memcpy(buf.frame.data(), packet + LINK_PACKET_HEADER, size_t(received));
    for (int k = 1; k < packets; ++k) {
        // Packets after the first are whole: each carries its 500 bytes at offset 500 k.
        got = readPacket(link, packet);
        if (got != LINK_PACKET_SIZE || xorOf(packet, LINK_PACKET_SIZE) != 0 || packet[2] != packets - 1 - k)
            return -1;
        if (received != k * LINK_PACKET_PAYLOAD)
            return -1; // the first packet was short: the frame would have a hole
        std::memcpy(buf.frame.data() + received, packet + LINK_PACKET_HEADER, LINK_PACKET_PAYLOAD);
        received += LINK_PACKET_PAYLOAD;
    }
    if (received < 5)
        return -1;
    const uint8_t* frame = buf.frame.data();
    const uint16_t cmd = uint16_t(frame[1] << 8 | frame[2]);
    const uint16_t len = uint16_t(frame[3] << 8 | frame[4]);
    *command = cmd;
    *length = len;
    // The check covers command, length, data and the check itself; it must lie within what arrived.
    if (int(len) + 7 > received || xorOf(frame + 1, size_t(len) + 6) != 0)
        return -1;
    *data = len ? frame + 5 : nullptr;
    return 0;
}

std::vector<uint8_t> EncodeFramePackets(uint16_t command, const uint8_t* data, uint16_t length)
{
    std::vector<uint8_t> frame(size_t(length) + LINK_FRAME_OVERHEAD);
    const int frameLength = buildFrame(frame.data(), command, length, data);
    const int packets = packetCount(frameLength);
    std::vector<uint8_t> out(size_t(packets) * LINK_PACKET_SIZE);
    for (int k = 0; k < packets; ++k) {
        const int offset = k * LINK_PACKET_PAYLOAD;
        buildPacket(out.data() + size_t(k) * LINK_PACKET_SIZE, packets - 1 - k, frame.data() + offset,
                    std::min(LINK_PACKET_PAYLOAD, frameLength - offset));
    }
    return out;
}
