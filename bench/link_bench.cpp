// The radio link: a 2 KB frame through packets and back, and whole reads and writes against the
// simulated radio in the same process (wall time, and bytes on the wire per image byte).
#include "core/link/linkframe.h"
#include "core/link/radiotransfer.h"
#include "simlink.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Plays the packets of one frame back to the receiver.
class LoopLink : public LinkTransport {
public:
    std::vector<uint8_t> packets;
    size_t at = 0;
    int writeBlock(const uint8_t*, size_t) override { return 0; }
    // Hands out at most `length` bytes from the current position and returns 0 once the packets
    // are used up.
    int readBlock(uint8_t* buffer, size_t length) override
    {
        const size_t n = std::min(length, packets.size() - at);
        std::memcpy(buffer, packets.data() + at, n);
        at += n;
        return int(n);
    }
};

void FrameEncodeDecode2K(benchmark::State& state)
{
    std::vector<uint8_t> data(1992);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    LoopLink link;
    for (auto _ : state) {
        link.packets = EncodeFramePackets(0x804B, data.data(), uint16_t(data.size()));
        // The last round left the position at the end of its packets. Without this reset the
        // receiver would find no bytes in the new ones.
        link.at = 0;
        uint16_t command, length;
        const uint8_t* out;
        // The order of the tests matters: `length` is uninitialised until ReceiveFrame succeeds,
        // so it is compared only after a 0 result.
        if (ReceiveFrame(link, &command, &length, &out) != 0 || length != data.size())
            state.SkipWithError("frame not received");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(FrameEncodeDecode2K);

std::vector<uint8_t> makeImage(size_t size)
{
    std::vector<uint8_t> image(size);
    // The cast keeps the low byte: index 36 gives 252, index 37 gives 259 - 256 = 3. The pattern
    // repeats every 256 bytes.
    for (size_t i = 0; i < size; ++i)
        image[i] = uint8_t(i * 7);
    return image;
}

void FullWrite(benchmark::State& state)
{
    const std::vector<uint8_t> image = makeImage(size_t(state.range(0)));
    uint64_t wire = 0;
    for (auto _ : state) {
        // A new simulated radio each round, so that its wire count covers a single transfer.
        RadioSim sim;
        SimLinkTransport link(sim);
        RadioTransfer::Hooks hooks;
        // The hook ignores the bytes it is passed and supplies the prepared image. It holds
        // `image` by reference, and its copy counts in the measured time.
        hooks.prepareImage = [&image](const std::vector<uint8_t>&, std::vector<uint8_t>& out) {
            out = image;
            return 0;
        };
        RadioTransfer transfer(link, hooks);
        if (transfer.write().status != TransferStatus::Done)
            state.SkipWithError("write failed");
        wire = sim.wireBytes();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    // Taken from the last round alone, not summed over the iterations: a value of 1.1 would mean
    // 10% more bytes on the wire than in the image.
    state.counters["wire_per_image_byte"] = double(wire) / double(image.size());
}
BENCHMARK(FullWrite)->Arg(372900)->Unit(benchmark::kMillisecond);

void FullRead(benchmark::State& state)
{
    const std::vector<uint8_t> image = makeImage(size_t(state.range(0)));
    uint64_t wire = 0;
    for (auto _ : state) {
        RadioSim::Config config;
        config.chunkSize = 1492; // the largest chunk of three packets
        RadioSim sim(config);
        sim.setImage(image);
        SimLinkTransport link(sim);
        RadioTransfer transfer(link, {});
        // Zero, so that this pause does not add to the wall time of the read.
        transfer.identifyPauseMs = 0;
        if (transfer.read().status != TransferStatus::Done)
            state.SkipWithError("read failed");
        wire = sim.wireBytes();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["wire_per_image_byte"] = double(wire) / double(image.size());
}
BENCHMARK(FullRead)->Arg(372900)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
