// Frame and packet layer of the radio link.
#include "core/link/linkframe.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Sixteen bytes at a time, four blocks in flight: the checks run at memory speed, not a byte a
// cycle (vector types of the compiler, so that the plain -O2 build gets them too). Sending also has
// builds for AVX2 (32 bytes a block) and AVX-512 (64), receiving one for AVX-512, taken where the
// CPU has them.
typedef uint8_t Block __attribute__((vector_size(16)));
typedef uint8_t WideBlock __attribute__((vector_size(32)));
typedef uint8_t LineBlock __attribute__((vector_size(64)));

uint8_t fold(uint64_t x)
{
    x ^= x >> 32;
    x ^= x >> 16;
    x ^= x >> 8;
    return uint8_t(x);
}

// Four running XORs, one per block of a stride. Its members always inline, like all that takes
// wide blocks: called, they would be built for the plain target.
template <typename V> struct Lanes {
    V a{}, b{}, c{}, d{};
    [[gnu::always_inline]] uint8_t folded() const
    {
        const V all = a ^ b ^ c ^ d;
        uint64_t x[sizeof(V) / sizeof(uint64_t)];
        std::memcpy(x, &all, sizeof x);
        uint64_t r = 0;
        for (const uint64_t w : x)
            r ^= w;
        return fold(r);
    }
};

// The whole blocks from i up to end into the lanes, and with Copy to `to` as well; returns where
// it stopped (end, when end - i is a multiple of the block). Always inline: called, the lanes
// would live in memory.
template <bool Copy, typename V>
[[gnu::always_inline]] inline size_t blocks(uint8_t* to, const uint8_t* from, size_t i, size_t end,
                                            Lanes<V>& x)
{
    constexpr size_t n = sizeof(V);
    for (; i + 4 * n <= end; i += 4 * n) {
        V w0, w1, w2, w3;
        std::memcpy(&w0, from + i, n);
        std::memcpy(&w1, from + i + n, n);
        std::memcpy(&w2, from + i + 2 * n, n);
        std::memcpy(&w3, from + i + 3 * n, n);
        if constexpr (Copy) {
            std::memcpy(to + i, &w0, n);
            std::memcpy(to + i + n, &w1, n);
            std::memcpy(to + i + 2 * n, &w2, n);
            std::memcpy(to + i + 3 * n, &w3, n);
        }
        x.a ^= w0;
        x.b ^= w1;
        x.c ^= w2;
        x.d ^= w3;
    }
    for (; i + n <= end; i += n) {
        V w;
        std::memcpy(&w, from + i, n);
        if constexpr (Copy)
            std::memcpy(to + i, &w, n);
        x.a ^= w;
    }
    return i;
}

uint8_t xorOf(const uint8_t* bytes, size_t length)
{
    Lanes<Block> x;
    size_t i = blocks<false>(nullptr, bytes, 0, length, x);
    uint8_t r = x.folded();
    for (; i < length; ++i)
        r ^= bytes[i];
    return r;
}

// The XOR of a whole packet: its length known, no tails.
template <typename V> [[gnu::always_inline]] inline uint8_t packetXor(const uint8_t* packet)
{
    Lanes<V> x;
    blocks<false>(nullptr, packet, 0, LINK_PACKET_SIZE, x);
    return x.folded();
}

// The XOR of the few bytes of a frame's last piece after its end byte: inline, where a call
// would cost more than the bytes.
[[gnu::always_inline]] inline uint8_t tailXor(const uint8_t* bytes, size_t length)
{
    if (length > 16)
        return xorOf(bytes, length);
    uint8_t r = 0;
    for (size_t i = 0; i < length; ++i)
        r ^= bytes[i];
    return r;
}

// The XOR of a packet header's twelve bytes, read as two words.
uint8_t headerXor(const uint8_t* header)
{
    uint64_t low;
    uint32_t high;
    std::memcpy(&low, header, sizeof low);
    std::memcpy(&high, header + sizeof low, sizeof high);
    return fold(low ^ high);
}

// A block read from kLowBytes + 64 - n keeps a block's first n bytes and clears the rest.
alignas(64) constexpr uint8_t kLowBytes[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Copies a frame's data into place (it starts 5 bytes into the frame's first 500-byte piece) and
// gives the XOR of the data in each piece, in one pass of whole blocks: the block that straddles
// two pieces is split between them by a mask, so no piece has a tail of single bytes but the last.
template <typename V>
[[gnu::always_inline]] inline void copyPieces(uint8_t* to, const uint8_t* from, size_t length,
                                              uint8_t* pieceXor, int pieces)
{
    constexpr size_t n = sizeof(V);
    size_t i = 0;
    V carried{}; // the straddling block's bytes that belong to the next piece
    for (int k = 0; k < pieces; ++k) {
        const size_t end = std::min(length, size_t((k + 1) * LINK_PACKET_PAYLOAD - 5));
        Lanes<V> x;
        x.a = carried;
        carried = V{};
        i = blocks<true>(to, from, i, std::max(i, end & ~(n - 1)), x);
        uint8_t tail = 0;
        if (end < length && i + n <= length) {
            V w, low;
            std::memcpy(&w, from + i, n);
            std::memcpy(to + i, &w, n);
            std::memcpy(&low, kLowBytes + 64 - (end - i), n);
            x.a ^= w & low;
            carried = w & ~low;
            i += n;
        } else {
            // The data's last bytes, or the few left when a piece ends within them.
            for (; i < end; ++i) {
                to[i] = from[i];
                tail ^= from[i];
            }
        }
        pieceXor[k] = uint8_t(x.folded() ^ tail);
    }
}

// Stores a word's bytes least significant first.
template <typename Word> void putLittle(uint8_t* at, Word value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, sizeof value);
    } else {
        for (size_t i = 0; i < sizeof value; ++i)
            at[i] = uint8_t(value >> (8 * i));
    }
}

void pause(const LinkTransport& link)
{
    if (link.retryDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(link.retryDelayMs));
}

int packetCount(int frameLength)
{
    return (frameLength + LINK_PACKET_PAYLOAD - 1) / LINK_PACKET_PAYLOAD;
}

// Builds the frame at base + LINK_PACKET_HEADER, zero to the end of its last piece, and the XOR
// of each 500-byte piece into pieceXor; returns the frame's length.
template <typename V>
[[gnu::always_inline]] inline int buildFrame(uint8_t* base, uint16_t command, uint16_t length, const uint8_t* data,
                                             uint8_t* pieceXor)
{
    uint8_t* out = base + LINK_PACKET_HEADER;
    const int frameLength = length + LINK_FRAME_OVERHEAD;
    const int pieces = packetCount(frameLength);
    out[0] = LINK_FRAME_START;
    out[1] = uint8_t(command >> 8);
    out[2] = uint8_t(command);
    out[3] = uint8_t(length >> 8);
    out[4] = uint8_t(length);
    copyPieces<V>(out + 5, data, length, pieceXor, pieces);
    uint8_t dataXor = 0;
    for (int k = 0; k < pieces; ++k)
        dataXor ^= pieceXor[k];
    // The pieces' checks take the frame's own bytes from the values, not from where they were
    // just stored.
    const uint8_t fields = uint8_t(command >> 8 ^ command ^ length >> 8 ^ length);
    const uint8_t check = uint8_t(fields ^ dataXor);
    out[5 + length] = 0;
    out[6 + length] = check;
    out[7 + length] = LINK_FRAME_END;
    std::memset(out + frameLength, 0, size_t(pieces * LINK_PACKET_PAYLOAD - frameLength));
    pieceXor[0] ^= uint8_t(LINK_FRAME_START ^ fields);
    pieceXor[(6 + length) / LINK_PACKET_PAYLOAD] ^= check;
    pieceXor[(7 + length) / LINK_PACKET_PAYLOAD] ^= LINK_FRAME_END;
    return frameLength;
}

// Inline in the packet loop: the exported wrapper is a call that the position-independent build
// cannot inline.
[[gnu::always_inline]] inline bool writeBlockRetry(LinkTransport& link, const uint8_t* block, size_t length)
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

// Reads one packet into packet: a positive count is taken, -1 ends at once, 0 and -2 are tried again.
[[gnu::always_inline]] inline int readPacket(LinkTransport& link, uint8_t* packet)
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
    return writeBlockRetry(link, block, length);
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
    uint8_t* packet = link.buffers().drained.data();
    int dropped = 0;
    for (int k = 0; k < kMaxStalePackets; ++k) {
        const int got = link.readBlock(packet, LINK_PACKET_SIZE);
        if (got <= 0)
            break;
        dropped += got;
    }
    return dropped;
}

namespace {

// A frame's sending and receiving, each built for one vector width: the target chosen once per
// frame, and the checks and copies inline within it.
template <typename V>
[[gnu::always_inline]] inline int sendFrame(LinkTransport& link, uint16_t command, uint16_t length,
                                            const uint8_t* data)
{
    uint8_t* base = link.buffers().txPackets();
    uint8_t pieceXor[LinkBuffers::kTxPieces];
    const int packets = packetCount(buildFrame<V>(base, command, length, data, pieceXor));
    for (int k = 0; k < packets; ++k) {
        // The header goes over the end of the piece before, which is sent already.
        uint8_t* packet = base + k * LINK_PACKET_PAYLOAD;
        // Written as one word from registers: a header built on the stack and copied over would
        // wait for its own byte stores.
        const uint8_t left = uint8_t(packets - 1 - k);
        const uint64_t head = 0x5Bu | 0x10u << 8 | uint64_t(left) << 16 | 0x30u << 24;
        const uint32_t tail = uint32_t(uint8_t(0x5B ^ 0x10 ^ 0x30 ^ left ^ pieceXor[k])) << 24;
        putLittle(packet, head);
        putLittle(packet + 8, tail);
        if (!writeBlockRetry(link, packet, LINK_PACKET_SIZE))
            return -1;
    }
    return 0;
}

template <typename V>
[[gnu::always_inline]] inline int receiveFrame(LinkTransport& link, uint16_t* command, uint16_t* length,
                                               const uint8_t** data)
{
    uint8_t* base = link.buffers().rx.data();
    int got = readPacket(link, base);
    // A packet shorter than its header carries no frame byte to test.
    if (got <= LINK_PACKET_HEADER ||
        (got == LINK_PACKET_SIZE ? packetXor<V>(base) : xorOf(base, size_t(got))) != 0 ||
        base[12] != LINK_FRAME_START)
        return -1;
    const int packets = base[2] + 1;
    if (packets > LINK_MAX_RX_PACKETS)
        return -1; // more than the frame buffer holds
    // The XOR of the frame's bytes comes from the headers: each packet's bytes XOR to zero.
    uint8_t frameXor = headerXor(base);
    int received = got - LINK_PACKET_HEADER;
    for (int k = 1; k < packets; ++k) {
        // Packets after the first are whole: each carries its 500 bytes at offset 500 k, its
        // header over the end of the piece before, which is kept aside meanwhile.
        uint8_t* packet = base + k * LINK_PACKET_PAYLOAD;
        uint8_t kept[LINK_PACKET_HEADER];
        std::memcpy(kept, packet, sizeof kept);
        got = readPacket(link, packet);
        const bool whole = got == LINK_PACKET_SIZE && packetXor<V>(packet) == 0;
        const int left = packet[2];
        frameXor ^= headerXor(packet);
        std::memcpy(packet, kept, sizeof kept);
        if (!whole || left != packets - 1 - k)
            return -1;
        if (received != k * LINK_PACKET_PAYLOAD)
            return -1; // the first packet was short: the frame would have a hole
        received += LINK_PACKET_PAYLOAD;
    }
    if (received < 5)
        return -1;
    const uint8_t* frame = base + LINK_PACKET_HEADER;
    const uint16_t cmd = uint16_t(frame[1] << 8 | frame[2]);
    const uint16_t len = uint16_t(frame[3] << 8 | frame[4]);
    *command = cmd;
    *length = len;
    // The check covers command, length, data and the check itself; it must lie within what arrived.
    if (int(len) + 7 > received)
        return -1;
    // What arrived after the end byte (the last packet's padding) is taken out of the XOR of it
    // all, or the frame is checked itself when that is shorter.
    const int checked = int(len) + 6, after = received - (int(len) + 7);
    const uint8_t check = after < checked
                              ? uint8_t(frameXor ^ frame[0] ^ tailXor(frame + len + 7, size_t(after)))
                              : xorOf(frame + 1, size_t(checked));
    if (check != 0)
        return -1;
    *data = len ? frame + 5 : nullptr;
    return 0;
}

#if defined(__x86_64__)
// Lines where the CPU has AVX-512: a frame's data goes out in half the stores, each on a line of
// its own, and the checks of a received packet take a quarter of the reads and match the 64-byte
// stores of a wide copy into it, so they take the bytes from those stores at once instead of waiting
// until the stores are done (a packet lies off the lines, 500 bytes after the one before it).
__attribute__((target("avx512f,avx512bw"))) int sendFrameLine(LinkTransport& link, uint16_t command,
                                                              uint16_t length, const uint8_t* data)
{
    return sendFrame<LineBlock>(link, command, length, data);
}
__attribute__((target("avx512f,avx512bw"))) int receiveFrameLine(LinkTransport& link, uint16_t* command,
                                                                 uint16_t* length, const uint8_t** data)
{
    return receiveFrame<LineBlock>(link, command, length, data);
}
__attribute__((target("avx2"))) int sendFrameWide(LinkTransport& link, uint16_t command, uint16_t length,
                                                  const uint8_t* data)
{
    return sendFrame<WideBlock>(link, command, length, data);
}

const bool kLines = (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw"));
const bool kWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

} // namespace

int SendFrame(LinkTransport& link, uint16_t command, uint16_t length, const uint8_t* data)
{
    if ((length != 0 && data == nullptr) || length > LINK_MAX_TX_DATA)
        return -1;
#if defined(__x86_64__)
    if (kLines)
        return sendFrameLine(link, command, length, data);
    if (kWide)
        return sendFrameWide(link, command, length, data);
#endif
    return sendFrame<Block>(link, command, length, data);
}

int ReceiveFrame(LinkTransport& link, uint16_t* command, uint16_t* length, const uint8_t** data)
{
    if (command == nullptr || length == nullptr || data == nullptr)
        return -2;
#if defined(__x86_64__)
    if (kLines)
        return receiveFrameLine(link, command, length, data);
#endif
    return receiveFrame<Block>(link, command, length, data);
}

namespace {

// Keeps what is written.
class PacketCollector : public LinkTransport {
public:
    std::vector<uint8_t> packets;
    int writeBlock(const uint8_t* block, size_t length) override
    {
        packets.insert(packets.end(), block, block + length);
        return 0;
    }
    int readBlock(uint8_t*, size_t) override { return LINK_IO_FAILED; }
};

} // namespace

std::vector<uint8_t> EncodeFramePackets(uint16_t command, const uint8_t* data, uint16_t length)
{
    PacketCollector collector;
    SendFrame(collector, command, length, data);
    return std::move(collector.packets);
}
