// The next valid radio ID from the start of the widest invalid gap of each numbering system, and
// the same step taken one candidate at a time for comparison.
#include "core/link/radioid.h"

#include <benchmark/benchmark.h>

namespace {

struct Gap {
    uint8_t numbering;
    bool pdtNumbering;
    uint32_t from; // the first invalid ID of the gap
};
// After the last B of an A group (systems 2), after B 30 (system 11), after B 89 (others).
const Gap kGaps[] = {
    {2, false, 200605090}, {2, true, 2006050900u}, {11, false, 57030020}, {0, false, 32889550}};

} // namespace

static void BM_NextValidRadioId(benchmark::State& state)
{
    const Gap& gap = kGaps[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(NextValidRadioId(gap.from, gap.numbering, gap.pdtNumbering));
}
BENCHMARK(BM_NextValidRadioId)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

static void BM_NextValidRadioIdOneByOne(benchmark::State& state)
{
    const Gap& gap = kGaps[state.range(0)];
    const RadioIdRange range = RadioIdRangeOf(gap.numbering, gap.pdtNumbering);
    for (auto _ : state) {
        uint64_t n = gap.from;
        while (!IsValidRadioId(uint32_t(n), gap.numbering, gap.pdtNumbering))
            n = n + 1 > range.last ? range.first : n + 1;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_NextValidRadioIdOneByOne)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
