// Test-mode statistics and the tuning exchange: 10,000 BER samples recorded with their log, and a
// tuning read and write against the simulated radio in this process.
#include "core/station/berstats.h"
#include "core/station/radiotuning.h"

#include "simlink.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_BerTenThousandSamples(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        BerStats stats;
        stats.Begin(dir.path(), QStringLiteral("BERbench"));
        for (uint32_t i = 0; i < 10000; ++i)
            stats.Record(i % 97 == 0 ? 9000 : i % 3000);
        stats.End();
        benchmark::DoNotOptimize(stats.Average());
    }
}
BENCHMARK(BM_BerTenThousandSamples)->Unit(benchmark::kMillisecond);

static void BM_TuningReadWrite(benchmark::State& state)
{
    RadioSim sim;
    SimLinkTransport link(sim);
    link.retryDelayMs = 0;
    RadioTuningTable table;
    for (auto _ : state) {
        if (ReadRadioTuning(link, &table).message || WriteRadioTuning(link, table).message)
            state.SkipWithError("exchange failed");
    }
}
BENCHMARK(BM_TuningReadWrite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
