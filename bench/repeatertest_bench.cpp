// Entering tuning in the repeater test dialog: the eleven queries against the in-process
// simulated repeater, and the parsing of their answers. The time should be the simulator's
// answer times only.
#include "core/link/basesock.h"
#include "core/repeatertest/repeatertestcmds.h"
#include "core/repeatertest/repeatertestlink.h"
#include "repeatersim.h"

#include <benchmark/benchmark.h>

static void BM_EnterTuningQueries(benchmark::State& state)
{
    RepeaterSim sim({});
    BaseSock sock;
    sock.Create(false);
    if (!sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000)) {
        state.SkipWithError("no simulator");
        return;
    }
    sock.DrainInput();
    RepeaterTestLink link(sock);
    RepeaterTestTables tables;
    int answered = 0;
    // A connection to a lambda without a context object runs inside the emitting call, so the
    // parsing is part of whatever time ReadTuning spends emitting answers.
    QObject::connect(&link, &RepeaterTestLink::Answered, [&](int, const QByteArray& text) {
        RepeaterTest::ParseAnswer(text.toStdString(), tables);
        ++answered;
    });
    for (auto _ : state)
        link.ReadTuning();
    // kAvgIterations divides the total by the number of iterations: 220 answers over 20 iterations
    // show as 11. A lower figure means that some queries went unanswered.
    state.counters["answers"] = benchmark::Counter(answered, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnterTuningQueries)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_ParseAnswers(benchmark::State& state)
{
    // Builds "SQL1000,1001," and so on up to "1063,": 64 values, with a comma after the last one
    // too.
    std::string sql = "SQL";
    for (int i = 0; i < 64; ++i)
        sql += std::to_string(1000 + i) + ",";
    // In each answer the first record follows the keyword with no separator, as in
    // "BPF0,400025000,1000;", and every record ends with a semicolon, the last included. Only the
    // SQL answer is a plain comma list.
    const std::string answers[] = {
        "BPF0,400025000,1000;1,411675000,1001;2,423325000,1002;3,434975000,1003;4,435025000,1004;"
        "5,446675000,1005;6,458325000,1006;7,469975000,1007;",
        sql,
        "DEV_LOW400025000,700,2048;411675000,701,2048;423325000,702,2048;434975000,703,2048;"
        "435025000,704,2048;446675000,705,2048;458325000,706,2048;469975000,707,2048;",
        "TX4FSKERR0,400025000,1,2,3,4,5;1,411675000,1,2,3,4,5;2,423325000,1,2,3,4,5;"
        "3,434975000,1,2,3,4,5;4,435025000,1,2,3,4,5;5,446675000,1,2,3,4,5;6,458325000,1,2,3,4,5;"
        "7,469975000,1,2,3,4,5;"};
    // The same tables take all the answers in every iteration, so only the first round parses into
    // fresh ones.
    RepeaterTestTables tables;
    for (auto _ : state)
        for (const std::string& answer : answers) {
            // One iteration parses all four answers, so the reported time is for the four
            // together.
            RepeaterTest::ParseAnswer(answer, tables);
            benchmark::DoNotOptimize(tables);
        }
}
BENCHMARK(BM_ParseAnswers);
BENCHMARK_MAIN();
