// The radio link's framing against its floor: a 2 KB payload sent as a frame through a transport
// that keeps what it is given, and received back from it, against a copy of the same bytes with
// an XOR check each way (out to the wire buffer, back to a receive buffer).
#include "core/link/linkframe.h"
#include "paired.h"

#include <cstdlib>
#include <cstring>

namespace {

// The wire: writes append to it, reads play it back.
class WireLink : public LinkTransport {
public:
    // On a line of its own, as the floor's buffers and a device's DMA buffers are: its place
    // would otherwise follow from the size of the transport's members.
    alignas(64) uint8_t wire[8 * LINK_PACKET_SIZE];
    size_t end = 0, at = 0;
    // By reference, writes hand over the block and leave it where it is, as the SCSI pass-through
    // does (the device takes the bytes from the caller's buffer); reads copy from the wire as the
    // kernel copies a device's answer out. With copying writes the wire is filled anew each time.
    bool copyWrites = true;
    uint8_t handedOver = 0;
    int writeBlock(const uint8_t* block, size_t length) override
    {
        if (copyWrites)
            std::memcpy(wire + end, block, length);
        else
            handedOver ^= block[11];
        end += length;
        return 0;
    }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        const size_t n = std::min(length, end - at);
        std::memcpy(buffer, wire + at, n);
        at += n;
        return int(n);
    }
};

// Sixteen bytes at a time, four blocks in flight: as fast a check as plain C++ gives.
typedef uint8_t Block __attribute__((vector_size(16)));

__attribute__((noinline)) uint8_t xorOf(const uint8_t* p, size_t n)
{
    Block a{}, b{}, c{}, d{};
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        Block w0, w1, w2, w3;
        std::memcpy(&w0, p + i, sizeof w0);
        std::memcpy(&w1, p + i + 16, sizeof w1);
        std::memcpy(&w2, p + i + 32, sizeof w2);
        std::memcpy(&w3, p + i + 48, sizeof w3);
        a ^= w0;
        b ^= w1;
        c ^= w2;
        d ^= w3;
    }
    a ^= b ^ c ^ d;
    uint8_t r = 0;
    for (int k = 0; k < 16; ++k)
        r ^= a[k];
    for (; i < n; ++i)
        r ^= p[i];
    return r;
}

} // namespace

// frame_bench [--profile|--profile-floor [calls]]: with either, that path alone, ten million times
// or the calls given (for perf stat, or fewer under valgrind), with the goal's transport.
int main(int argc, char** argv)
{
    constexpr uint16_t kLength = 1992; // the most one answer carries: four packets
    static uint8_t data[kLength];
    for (size_t i = 0; i < kLength; ++i)
        data[i] = uint8_t(i * 7 + 1);

    static WireLink link;
    link.retryDelayMs = 0;
    auto frame = [] {
        link.end = link.at = 0;
        if (SendFrame(link, 0x804B, kLength, data) != 0)
            std::abort();
        uint16_t command = 0, length = 0;
        const uint8_t* out = nullptr;
        if (ReceiveFrame(link, &command, &length, &out) != 0 || length != kLength ||
            out[kLength - 1] != data[kLength - 1])
            std::abort();
    };

    static uint8_t wire[kLength + 1], back[kLength + 1];
    auto floor = [] {
        std::memcpy(wire, data, kLength);
        wire[kLength] = xorOf(data, kLength);
        asm volatile("" ::: "memory");
        std::memcpy(back, wire, kLength + 1);
        if (xorOf(back, kLength + 1) != 0)
            std::abort();
        asm volatile("" ::: "memory");
    };

    // The goal's comparison: sent by reference, received by copy, as over the radio's USB link.
    frame(); // the wire holds the frame's packets from here on
    link.copyWrites = false;
    if (argc > 1 && std::strncmp(argv[1], "--profile", 9) == 0) {
        const bool program = std::strcmp(argv[1], "--profile") == 0;
        const long calls = argc > 2 ? std::atol(argv[2]) : 10'000'000;
        for (long i = 0; i < calls; ++i)
            program ? frame() : floor();
        return 0;
    }
    paired::compare("frame", "SendFrame + ReceiveFrame, 1992 B", frame, "copy + XOR check each way", floor,
                    101, 0.002, {{"wall", 1.2}, {"cpu", 1.2}});
    // For comparison, a transport that copies each way (one copy more than the floor has).
    link.copyWrites = true;
    paired::compare("frame-copying-transport", "SendFrame + ReceiveFrame, 1992 B", frame,
                    "copy + XOR check each way", floor, 101, 0.002, {});
    return 0;
}
