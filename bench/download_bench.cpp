// Bulk downloads to the simulated radio in the same process: throughput of a whole download
// (prepare, blocks, status reads; no pauses between the status reads), and the cost of one
// 512-byte block against a link that only counts, which is the overhead the stream adds per block.
#include "core/link/filedownload.h"
#include "core/link/voiceproject.h"
#include "simlink.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<uint8_t> makeData(size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 7 + (i >> 9));
    return data;
}

// A link that takes every block and always has the two confirming status blocks ready.
class CountingLink : public LinkTransport {
public:
    uint64_t blocks = 0;
    int statusTurn = 0;
    int writeBlock(const uint8_t*, size_t) override
    {
        ++blocks;
        return 0;
    }
    int readBlock(uint8_t* buffer, size_t) override
    {
        static const uint8_t kStatus[2][3] = {{0xC2, 0x80, 0}, {0xC5, 0x00, 0}};
        std::memcpy(buffer, kStatus[statusTurn], 3);
        statusTurn ^= 1;
        return 3;
    }
};

void BulkDownloadToSim(benchmark::State& state)
{
    FileDownloadRequest request;
    request.mode = FILE_LOAD_LANGUAGE;
    request.data = makeData(size_t(state.range(0)));
    for (auto _ : state) {
        RadioSim sim;
        SimLinkTransport link(sim);
        BulkStreamOptions options;
        FileDownloadRequest r = request;
        r.mode = FILE_LOAD_FIRMWARE; // no pause before the second status read
        r.firmware.imageFlag = 1;
        r.firmware.version = 101;
        r.firmware.familyCode = 6; // the simulated radio's default family
        r.check.checkMarkerExists = true;
        if (!RunFileDownload(link, r, options).success)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["blocks"] = double(BulkBlockCount(size_t(state.range(0))) + 1);
}
BENCHMARK(BulkDownloadToSim)->Arg(512000)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void StreamOverheadPerBlock(benchmark::State& state)
{
    const std::vector<uint8_t> data = makeData(size_t(state.range(0)));
    CountingLink link;
    BulkStreamOptions options;
    options.secondStatusWaitMs = 0;
    for (auto _ : state) {
        if (StreamBulkData(link, data.data(), data.size(), options).outcome != BulkOutcome::Confirmed)
            state.SkipWithError("stream failed");
    }
    const double blocks = double(data.size() / BULK_BLOCK_SIZE);
    state.counters["ns_per_block"] = benchmark::Counter(
        blocks * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(StreamOverheadPerBlock)->Arg(512000);

} // namespace

BENCHMARK_MAIN();
